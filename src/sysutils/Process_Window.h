#pragma once

#include "common/Shell_Link.h"
#include "platform/gui/Skinned_Window.h"

#include <cstdint>
#include <string>
#include <string_view>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

// The process manager: the running processes, ending several at once, running a file, and the
// modules and version strings of the selected process.
class Process_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Process_Window)

public:
    /** Keeps how the window was opened, for its closing. */
    void Keep_Opening(const Shell_Link::Open_Request &request) { m_opening.Keep(request); }
    bool Opened_From_Menu() const { return m_opening.From_Menu(); }
    explicit Process_Window(QWidget *parent = nullptr);

    /** Refills the process list (only it: the module and version lists keep what they show). */
    void Fill_Process_List();
    static std::string Pad_Hex8(std::string_view text);
    /** Refills list with the modules of the process. */
    static void Fill_Module_List(std::uint32_t process_id, QTreeWidget *list);
    /** Refills list with the version strings of the file (a bare name is looked for as Windows does). */
    static void Show_Version_Info(std::string_view file_name, QListWidget *list);

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;

private:
    void Build_Controls();
    void Build_Lists();
    void Build_Buttons();
    void On_Refresh_Button_Click();
    void On_End_Process_Click();
    /** Ends the process with the user's own rights; false when it could not be signalled. */
    static bool Terminate_Process(std::uint32_t process_id, std::uint64_t start_time);
    void On_Run_Button_Click();
    void On_Exit_Button_Click();
    void On_Process_List_Selection();

    QTreeWidget *超级列表框_进程信息;
    QListWidget *列表框_版本信息;
    QTreeWidget *超级列表框_进程模块信息;
    QPushButton *按钮_删除目录;
    QPushButton *按钮_结束进程;
    QPushButton *按钮_运行;
    QPushButton *按钮_删除目录2;
    QLabel *说明区域;
    QLabel *标签_图象标题;
    QLabel *标签_图象标题1;

    Shell_Link::Opening m_opening;
};
