#pragma once

#include "common/Shell_Link.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Skinned_Window.h"
#include "sysutils/Registry_Backup_Job.h"

#include <QDateTime>
#include <QTimer>

#include <string>

class Busy_Spinner;
class QLabel;
class QPushButton;

// Backs the desktop settings up into a compressed file and writes such a backup back. Opens
// interactive, or hidden for one unattended backup (Registry_Backup_Mode 32) or restore (64)
// that closes the window when done. Each operation is a job the window owns.
class Registry_Backup_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Registry_Backup_Window)

public:
    /** Keeps how the window was opened, for its closing. */
    void Keep_Opening(const Shell_Link::Open_Request &request) { m_opening.Keep(request); }
    bool Opened_From_Menu() const { return m_opening.From_Menu(); }
    explicit Registry_Backup_Window(QWidget *parent = nullptr);
    /** A running job is cancelled and waited for before the window goes. */
    ~Registry_Backup_Window() override;

    /** The backup file the save dialog offers: the date as "%y-%m-%d ", the time, ".rbak". */
    static std::string Default_Backup_Name(const QDateTime &now);

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;

private:
    void Build_Controls();
    void On_Backup_Click();
    void On_Restore_Click();
    /** Asks for the file and starts the job when confirmed; an unattended run of that mode closes when not. */
    void Start_When_Confirmed(Registry_Backup_Job::Kind kind, int unattended_mode);
    /** Shows the file dialog with the reminder timer stopped; true when confirmed. */
    bool Ask_For_File();
    void Start_Job(Registry_Backup_Job::Kind kind, int unattended_mode);
    void On_Job_Finished(Registry_Backup_Work::Outcome outcome, int unattended_mode);
    void On_Close_Timer();

    QPushButton *按钮_备份注册表;
    QPushButton *按钮_恢复注册表;
    Busy_Spinner *图片框_备份等待;
    QLabel *标签_说明;
    Dialogs::File_Request 通用对话框_注册表文件;
    QTimer 时钟_关闭调用;
    Registry_Backup_Job *m_job = nullptr; // the operation running, one at a time

    Shell_Link::Opening m_opening;
};
