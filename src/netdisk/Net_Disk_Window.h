#pragma once

#include "common/Shell_Link.h"
#include "netdisk/Disk_Jobs.h"
#include "platform/gui/Skinned_Window.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

#include <string>
#include <string_view>
#include <vector>

class Disk_File_List;
class Picture_Button;
class QLabel;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTreeWidget;
class Transfer_Overlay;

// The network disk: the files kept as mails in the logged-in account's own mailbox, shown as a
// directory tree and a file list. The structure read, uploads, downloads and deletes are jobs that
// the window owns; each reports through signals and ends with the window.
class Net_Disk_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Net_Disk_Window)

public:
    /** Keeps how the window was opened, for its closing. */
    void Keep_Opening(const Shell_Link::Open_Request &request) { m_opening.Keep(request); }
    bool Opened_From_Menu() const { return m_opening.From_Menu(); }
    explicit Net_Disk_Window(QWidget *parent = nullptr);

    // Shared by the operations
    void Begin_Transfer_Ui(std::string_view title, int kind);
    void End_Transfer_Ui();
    void Fill_File_List(const std::string &directory);
    void On_Dir_Tree_Select();

    // Structure read
    void On_Refresh_Button_Click();
    void On_Cancel_Structure_Button_Click();

    // Upload and directory creation
    void On_Upload_Button_Click();
    void On_File_Dropped(const std::string &path);
    void On_Drop_Delay_Timer();
    void On_Cancel_Upload_Button_Click();
    void On_Create_Dir_Button_Click();
    void Upload_File(const std::string &path);
    /** True while a structure read runs (the close is refused meanwhile). */
    bool Structure_Read_Running() const;

    // Download
    void On_Download_Button_Click();
    void On_Cancel_Download_Button_Click();

    // Delete
    void On_Delete_File_Button_Click();
    void On_Delete_Dir_Button_Click();

    // Window
    void On_File_List_Click();
    void On_File_List_Double_Click();
    void On_Help_Button_Click();
    void On_Change_Account_Menu_Click();
    void On_Exit_Menu_Click();
    void On_Refresh_Files_Menu_Click();

    /** The text of the selected tree item ("" when none is selected). */
    std::string Selected_Directory() const;
    /** The name offered by the save dialog for a row's name: a plain file name, no folder part. */
    static std::string Save_Name_For(std::string_view row_name);

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;
    void On_Close_Button_Click() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Build_Controls();
    void Build_Buttons();
    void Build_Menus();
    void Connect_Handlers();
    QPushButton *Make_Button(const char *utf8_name, QRect place, const char *utf8_caption, const char *utf8_hint);

    /** The close test: false (after the box) while a structure read runs. */
    bool On_Query_Close();
    void Pop_Up_Menu(QMenu *menu, const Picture_Button *button);
    void Set_Status(std::string_view gbk);
    void Remove_Added_Directories();
    void Add_Directory(const std::string &name);

    /** Starts a job after connecting its status line; the window owns it until the next of its kind. */
    template <class Job>
    void Start_Job(std::unique_ptr<Job> &slot, std::unique_ptr<Job> job);
    void On_Structure_Read(const std::shared_ptr<const Disk_Structure> &structure);
    void On_Upload_Finished(Upload_Job::Outcome outcome, const std::string &error);
    void Report_Uncertain_Upload(const std::string &error);
    void On_Download_Progress(long long received, long long size);
    void On_Download_Finished(Download_Job::Outcome outcome, const std::shared_ptr<Pop3::Mail> &mail,
                              const std::string &error);
    /** The mail at a row's number is another one now: says so and what was done, reads the structure again. */
    void Refuse_Changed_Mailbox(const std::string &what_happened);
    void Start_Delete(std::vector<Disk_File_Record> queue, bool whole_directory);
    void On_Delete_Finished(Delete_Job::Outcome outcome, const std::vector<int> &deleted, const std::string &error);
    /** QUIT of a delete went unconfirmed: says so and reads the disk again, which shows what is left. */
    void Report_Unconfirmed_Delete(const std::string &error);
    std::optional<Disk_File_Record> Record_Of(int mail_number) const;

    // What the last structure read found, and what this window did since
    std::vector<Disk_File_Record> m_file_cache;
    std::vector<long long> m_mail_sizes;
    int m_mail_count = 0;
    bool m_delete_directory_mode = false;
    std::string m_dropped_file;
    std::string m_download_path;
    Pop3::Mail m_download_mail; // the mail retrieved last, kept until the next download

    std::unique_ptr<Structure_Read_Job> m_structure_job;
    std::unique_ptr<Upload_Job> m_upload_job;
    std::unique_ptr<Download_Job> m_download_job;
    std::unique_ptr<Delete_Job> m_delete_job;

    Picture_Button *图形按钮1;
    Picture_Button *图形按钮2;
    Picture_Button *图形按钮3;
    Picture_Button *图形按钮4;
    QLabel *标签_目录名称1;
    QLabel *标签_目录名称2;
    QTreeWidget *树型框_目录显示;
    Disk_File_List *文件显示区;
    QLabel *标签_文件说明;
    QPushButton *按钮_上传文件 = nullptr;
    QPushButton *按钮_下载文件 = nullptr;
    QPushButton *按钮_删除文件 = nullptr;
    QPushButton *按钮_刷新目录 = nullptr;
    QPushButton *按钮_刷新 = nullptr;
    QPushButton *按钮_创建目录 = nullptr;
    QPushButton *按钮_删除目录 = nullptr;
    QLabel *标签_说明显示;
    Transfer_Overlay *外型框_背景1;
    QTimer 时钟_拖放延时调用;
    QMenu *m_user_menu = nullptr;
    QMenu *m_dir_menu = nullptr;
    QMenu *m_file_menu = nullptr;

    Shell_Link::Opening m_opening;
};
