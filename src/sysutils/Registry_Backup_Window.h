#pragma once

#include "platform/gui/Dialogs.h"
#include "platform/gui/Skinned_Window.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <string>
#include <string_view>

class Busy_Spinner;
class QLabel;
class QPushButton;

// Backs the desktop settings up into a compressed file and writes such a backup back. Opens
// interactive, or hidden for one unattended backup (Registry_Backup_Mode 32) or restore (64)
// that closes the window when done. The work runs in a worker thread per operation.
class Registry_Backup_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Registry_Backup_Window)

public:
    explicit Registry_Backup_Window(QWidget *parent = nullptr);

    /** The backup file the save dialog offers: the date as "%y-%m-%d ", the time, ".rbak". */
    static std::string Default_Backup_Name(const QDateTime &now);

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;
    void On_Close_Button_Click() override;
    void On_Minimise_Button_Click() override;

private:
    /** A worker thread's body: the window to report to and the backup file. */
    using Worker = void (*)(QPointer<QObject>, std::string);

    void Build_Controls();
    void On_Backup_Click();
    void On_Restore_Click();
    /** Asks for the file and starts work when confirmed; an unattended run of that mode closes when not. */
    void Start_When_Confirmed(Worker work, int unattended_mode);
    /** Shows the file dialog with the reminder timer stopped; true when confirmed. */
    bool Ask_For_File();
    void Start_Worker(Worker work);
    void On_Close_Timer();
    void On_Minimize_Click();

    // The worker threads and the steps they hand to the UI thread (dropped once the window is gone).
    static void Backup_Thread(QPointer<QObject> window, std::string file);
    static void Restore_Thread(QPointer<QObject> window, std::string file);
    static void On_Window(const QPointer<QObject> &window, void (*step)(Registry_Backup_Window &));
    static void Set_Status(const QPointer<QObject> &window, std::string_view text);
    static void Begin_Work(const QPointer<QObject> &window, int unattended_mode);
    static void End_Work(const QPointer<QObject> &window, int unattended_mode);

    QPushButton *按钮_备份注册表;
    QPushButton *按钮_恢复注册表;
    Busy_Spinner *图片框_备份等待;
    QLabel *标签_说明;
    Dialogs::File_Request 通用对话框_注册表文件;
    QTimer 时钟_关闭调用;
};
