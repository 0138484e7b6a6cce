/*
 * Drives a mailbox-backed disk window: files are records tied to mail numbers of the current
 * account, listed under directory items in a tree. The constructor builds the controls and menus
 * and then wires them, so each handler finds its widgets already made. A structure read fills
 * three shared pieces of state: m_file_cache, m_mail_sizes and m_mail_count. Tree selection,
 * uploads, downloads and deletions all read or patch that state. Each network action runs as a job
 * held in its own slot through Start_Job, and the UI is locked from Begin_Transfer_Ui until the
 * job's Finished handler calls End_Transfer_Ui.
 */
#include "netdisk/Net_Disk_Window.h"

#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "netdisk/Disk_File_List.h"
#include "netdisk/Net_Disk_Pictures.h"
#include "netdisk/Transfer_Overlay.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/core/Running_Work.h"
#include "platform/core/Text.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Help_File.h"
#include "platform/gui/Picture_Button.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The first five tree items are always the system directories. Remove_Added_Directories and the
// directory deletion treat any index at or above this count as a user-added directory.
const int System_Directory_Count = 5;
// Time in milliseconds between a drop and the start of its upload; during this wait the cancel
// button can still stop the upload without starting a job.
const int Drop_Delay_Ms = 500;
// Picture numbers for Tree_Icon, in the order of Store_Mail::System_Directories(); for example the
// first system directory is drawn with picture 2.
const int System_Directory_Pictures[System_Directory_Count] = {2, 5, 6, 3, 4};

// Plain text format keeps names and server texts from being read as rich text markup.
QLabel *Plain_Label(QWidget *parent, const char *utf8_name, QRect place)
{
    auto *label = Controls::Make<QLabel>(parent, utf8_name, place.x(), place.y(), place.width(), place.height());
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The three pictures share the button's size and are states 0, 1 and 2 of Word_Button, so they
// line up exactly when the state changes.
Picture_Button *Word_Button(QWidget *parent, const char *utf8_name, QRect place)
{
    auto *button =
        Controls::Make<Picture_Button>(parent, utf8_name, place.x(), place.y(), place.width(), place.height());
    button->Set_Pictures(Net_Disk_Pictures::Word_Button(place.size(), 0),
                         Net_Disk_Pictures::Word_Button(place.size(), 1),
                         Net_Disk_Pictures::Word_Button(place.size(), 2));
    return button;
}

} // namespace

// Build_Controls must run before Connect_Handlers, which takes the overlay's cancel buttons and
// sets the file list's callbacks.
Net_Disk_Window::Net_Disk_Window(QWidget *parent)
    : Skinned_Window(parent)
{
    setWindowTitle(QStringLiteral("ZANTO 网络U盘  Ver 1.0.0"));
    Set_Skin(Net_Disk_Pictures::Background());
    Place_Title_Buttons(QRect(580, 4, 21, 21), QRect(607, 4, 21, 21));
    Build_Controls();
    Build_Menus();
    Connect_Handlers();
}

void Net_Disk_Window::Build_Controls()
{
    图形按钮1 = Word_Button(this, "图形按钮1", QRect(218, 66, 91, 26));
    图形按钮2 = Word_Button(this, "图形按钮2", QRect(328, 66, 90, 26));
    图形按钮3 = Word_Button(this, "图形按钮3", QRect(442, 66, 90, 26));
    图形按钮4 = Word_Button(this, "图形按钮4", QRect(555, 66, 90, 26));
    标签_目录名称2 = Plain_Label(this, "标签_目录名称2", QRect(21, 93, 642, 307));
    标签_目录名称1 = Plain_Label(this, "标签_目录名称1", QRect(219, 96, 440, 304));
    树型框_目录显示 = Controls::Make<QTreeWidget>(this, "树型框_目录显示", 21, 104, 198, 277);
    树型框_目录显示->setHeaderHidden(true);
    树型框_目录显示->setRootIsDecorated(false);
    // The five system items are created before anything else, so they sit at indexes 0 to 4.
    for (int i = 0; i < System_Directory_Count; ++i) {
        auto *item = new QTreeWidgetItem(树型框_目录显示);
        item->setText(0, Codec::To_Unicode(Store_Mail::System_Directories()[size_t(i)]));
        item->setIcon(0, Net_Disk_Pictures::Tree_Icon(System_Directory_Pictures[i]));
    }
    // The list is placed by setGeometry. Its area lies inside the two labels above it, and it is
    // created after them, so it draws on top.
    文件显示区 = new Disk_File_List(this);
    文件显示区->setGeometry(221, 98, 436, 252);
    标签_文件说明 = Plain_Label(this, "标签_文件说明", QRect(221, 350, 436, 15));
    Build_Buttons();
    标签_说明显示 = Plain_Label(this, "标签_说明显示", QRect(48, 405, 584, 24));
    // A translucent background lets the skin picture show behind the status text.
    标签_说明显示->setAttribute(Qt::WA_TranslucentBackground);
    // The overlay is created last, so it lies above the tree and the list in the same area;
    // Begin_Transfer_Ui shows it while a transfer runs.
    外型框_背景1 = new Transfer_Overlay(this);
    外型框_背景1->setGeometry(22, 94, 642, 308);
    // Only the name is set here; the timer is started and stopped through Controls::Set_Timer.
    时钟_拖放延时调用.setObjectName(QStringLiteral("时钟_拖放延时调用"));
}

// The caption and the tooltip are both taken as UTF-8.
QPushButton *Net_Disk_Window::Make_Button(const char *utf8_name, QRect place, const char *utf8_caption,
                                          const char *utf8_hint)
{
    auto *button = Controls::Make<QPushButton>(this, utf8_name, place.x(), place.y(), place.width(), place.height());
    button->setText(QString::fromUtf8(utf8_caption));
    button->setToolTip(QString::fromUtf8(utf8_hint));
    return button;
}

void Net_Disk_Window::Build_Buttons()
{
    按钮_上传文件 = Make_Button("按钮_上传文件", QRect(221, 366, 111, 32), "上传文件",
                                "上传文件到网络U盘  您也可以直接通过拖放文件到文件区域上传");
    按钮_下载文件 =
        Make_Button("按钮_下载文件", QRect(332, 366, 107, 32), "下载文件", "下载选定的文件  不能同时下载多个文件");
    按钮_删除文件 = Make_Button("按钮_删除文件", QRect(439, 366, 108, 32), "删除文件", "删除文件  可同时删除多个目录");
    按钮_刷新目录 = Make_Button("按钮_刷新目录", QRect(547, 366, 110, 32), "刷新目录", "刷新当前目录的文件显示");
    按钮_刷新 = Make_Button("按钮_刷新", QRect(22, 381, 66, 19), "刷 新", "刷新网络U盘结构信息");
    按钮_创建目录 = Make_Button("按钮_创建目录", QRect(89, 381, 66, 19), "创 建", "创建一个网络U盘目录");
    按钮_删除目录 = Make_Button("按钮_删除目录", QRect(156, 381, 63, 19), "删 除",
                                "删除目录  如果是本程序指定的系统目录(前面5项)将清空删除目录内容");
}

// Menu actions call the same handlers as the buttons, so each action works the same from either
// place.
void Net_Disk_Window::Build_Menus()
{
    m_user_menu = new QMenu(QStringLiteral("&U.用户登陆 "), this);
    m_user_menu->addAction(QStringLiteral("更改帐号(&M)"), this, &Net_Disk_Window::On_Change_Account_Menu_Click);
    m_user_menu->addSeparator();
    m_user_menu->addAction(QStringLiteral("退    出(&X)"), this, &Net_Disk_Window::On_Exit_Menu_Click);
    m_dir_menu = new QMenu(QStringLiteral("&P.目录管理 "), this);
    m_dir_menu->addAction(QStringLiteral("刷    新(&R)"), this, &Net_Disk_Window::On_Refresh_Button_Click);
    m_dir_menu->addSeparator();
    m_dir_menu->addAction(QStringLiteral("创建目录(&N)"), this, &Net_Disk_Window::On_Create_Dir_Button_Click);
    m_dir_menu->addAction(QStringLiteral("删除目录(&T)"), this, &Net_Disk_Window::On_Delete_Dir_Button_Click);
    m_file_menu = new QMenu(QStringLiteral("    &F.文件管理    "), this);
    m_file_menu->addAction(QStringLiteral("刷新目录文件(&L)"), this, &Net_Disk_Window::On_Refresh_Files_Menu_Click);
    m_file_menu->addSeparator();
    m_file_menu->addAction(QStringLiteral("上传文件(&F)"), this, &Net_Disk_Window::On_Upload_Button_Click);
    m_file_menu->addAction(QStringLiteral("下载文件(&D)"), this, &Net_Disk_Window::On_Download_Button_Click);
    m_file_menu->addAction(QStringLiteral("删除文件(&K)"), this, &Net_Disk_Window::On_Delete_File_Button_Click);
}

// 按钮_刷新目录 only refills the list from the cache and never contacts the server. 按钮_刷新 rereads the
// whole structure.
void Net_Disk_Window::Connect_Handlers()
{
    connect(图形按钮1, &QAbstractButton::clicked, this, [this] { Pop_Up_Menu(m_user_menu, 图形按钮1); });
    connect(图形按钮2, &QAbstractButton::clicked, this, [this] { Pop_Up_Menu(m_dir_menu, 图形按钮2); });
    connect(图形按钮3, &QAbstractButton::clicked, this, [this] { Pop_Up_Menu(m_file_menu, 图形按钮3); });
    connect(图形按钮4, &QAbstractButton::clicked, this, &Net_Disk_Window::On_Help_Button_Click);
    connect(按钮_上传文件, &QPushButton::clicked, this, &Net_Disk_Window::On_Upload_Button_Click);
    connect(按钮_下载文件, &QPushButton::clicked, this, &Net_Disk_Window::On_Download_Button_Click);
    connect(按钮_删除文件, &QPushButton::clicked, this, &Net_Disk_Window::On_Delete_File_Button_Click);
    connect(按钮_刷新目录, &QPushButton::clicked, this, &Net_Disk_Window::On_Dir_Tree_Select);
    connect(按钮_刷新, &QPushButton::clicked, this, &Net_Disk_Window::On_Refresh_Button_Click);
    connect(按钮_创建目录, &QPushButton::clicked, this, &Net_Disk_Window::On_Create_Dir_Button_Click);
    connect(按钮_删除目录, &QPushButton::clicked, this, &Net_Disk_Window::On_Delete_Dir_Button_Click);
    connect(外型框_背景1->Cancel_Structure_Button(), &QPushButton::clicked, this,
            &Net_Disk_Window::On_Cancel_Structure_Button_Click);
    connect(外型框_背景1->Cancel_Download_Button(), &QPushButton::clicked, this,
            &Net_Disk_Window::On_Cancel_Download_Button_Click);
    connect(外型框_背景1->Cancel_Upload_Button(), &QPushButton::clicked, this,
            &Net_Disk_Window::On_Cancel_Upload_Button_Click);
    connect(树型框_目录显示, &QTreeWidget::itemSelectionChanged, this, &Net_Disk_Window::On_Dir_Tree_Select);
    树型框_目录显示->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(树型框_目录显示, &QTreeWidget::customContextMenuRequested, this,
            [this](QPoint at) { m_dir_menu->popup(树型框_目录显示->viewport()->mapToGlobal(at)); });
    文件显示区->on_right_button_down = [this](QPoint at) { m_file_menu->popup(at); };
    文件显示区->on_file_dropped = [this](const std::string &path) { On_File_Dropped(path); };
    connect(文件显示区, &QListWidget::currentItemChanged, this, &Net_Disk_Window::On_File_List_Click);
    connect(文件显示区, &QListWidget::itemDoubleClicked, this, &Net_Disk_Window::On_File_List_Double_Click);
    connect(&时钟_拖放延时调用, &QTimer::timeout, this, &Net_Disk_Window::On_Drop_Delay_Timer);
}

// Events are processed before the structure read so the shaped window is painted before the read's
// overlay comes up.
void Net_Disk_Window::On_Window_Created()
{
    Shape_From_Picture(this, Net_Disk_Pictures::Shape());
    Bring_To_Front();
    m_delete_directory_mode = false;
    Program::Process_Events();
    On_Refresh_Button_Click();
}

// Only a running structure read blocks closing; running uploads, downloads and deletions do not.
bool Net_Disk_Window::On_Query_Close()
{
    if (!Structure_Read_Running())
        return true;
    Dialogs::Message_Box(G("请您先结束U盘结构数据的更新然后退出!"), Dialogs::Ok, G("请先退出数据刷新!"), this);
    return false;
}

// Both the system close and the skin's close button go through On_Query_Close.
void Net_Disk_Window::closeEvent(QCloseEvent *event)
{
    if (On_Query_Close())
        Skinned_Window::closeEvent(event);
    else
        event->ignore();
}

void Net_Disk_Window::On_Close_Button_Click()
{
    if (On_Query_Close())
        Destroy();
}

// The busy mark is cleared before the early return, so it is cleared on both paths.
void Net_Disk_Window::On_Window_Destroy()
{
    Shell_Link::Set_Mini_Window_Busy(false);
    if (Shell_Link::Tool_Loaded(Shell_Link::Tool::Login))
        return;
    Shell_Link::Close_Standard(m_opening);
}

// The login tool is asked to open before this window is destroyed.
void Net_Disk_Window::On_Change_Account_Menu_Click()
{
    State().Login_Target = 0;
    Shell_Link::Open_Request request;
    request.target_from_menu = m_opening.From_Menu(); // the network disk it opens again closes as this one
    Shell_Link::Open_Tool(Shell_Link::Tool::Login, request);
    Destroy();
}

void Net_Disk_Window::On_Exit_Menu_Click() { Destroy(); }

// The point is the window position plus the button position, 10 pixels in and one button height
// down. For example, with the window at (100, 50), 图形按钮2 at (328, 66) pops its menu at (438, 142).
// The height of 图形按钮1 serves all four buttons because each is 26 high.
void Net_Disk_Window::Pop_Up_Menu(QMenu *menu, const Picture_Button *button)
{
    menu->popup(QPoint(x() + button->x() + 10, y() + button->y() + 图形按钮1->height()));
}

void Net_Disk_Window::On_Help_Button_Click()
{
    Help_File::Open(Program::Directory() + G("/使用说明.chm"),
                    G("无法打开帮助：本机没有能显示 CHM 帮助文件的程序。请安装 CHM 阅读器（例如 xchm）后再试。"), this);
}

// Locks the tree and hides the list behind the overlay for one transfer. Every caller must later
// reach End_Transfer_Ui, which undoes each step. Processing events lets the overlay paint before
// the work begins.
void Net_Disk_Window::Begin_Transfer_Ui(std::string_view title, int kind)
{
    Shell_Link::Set_Mini_Window_Busy(true);
    树型框_目录显示->setEnabled(false);
    文件显示区->setEnabled(false);
    文件显示区->hide();
    外型框_背景1->Begin(Codec::To_Unicode(title), kind);
    Program::Process_Events();
}

void Net_Disk_Window::End_Transfer_Ui()
{
    树型框_目录显示->setEnabled(true);
    文件显示区->setEnabled(true);
    文件显示区->show();
    外型框_背景1->End();
    Shell_Link::Set_Mini_Window_Busy(false);
}

// Gives an empty name when nothing is selected, and otherwise the first selected item's text.
std::string Net_Disk_Window::Selected_Directory() const
{
    const QList<QTreeWidgetItem *> selected = 树型框_目录显示->selectedItems();
    return selected.isEmpty() ? std::string() : Codec::From_Unicode(selected.first()->text(0));
}

// Blocking signals keeps the list's own item changes from firing On_File_List_Click during the
// refill.
void Net_Disk_Window::Fill_File_List(const std::string &directory)
{
    const QSignalBlocker blocker(文件显示区);
    文件显示区->Show_Files(Store_Mail::Files_Of(m_file_cache, directory, Mail_State::Current_Account().mailbox));
}

void Net_Disk_Window::On_Dir_Tree_Select()
{
    Fill_File_List(Selected_Directory());
    Controls::Set_Caption(标签_文件说明, G(" 欢迎使用ZANTO网络硬盘! 文件保存在您自己的邮箱里"));
}

void Net_Disk_Window::On_Refresh_Files_Menu_Click() { On_Dir_Tree_Select(); }

// Sizes are shown in whole kilobytes by integer division: 1500 bytes show as 1K and 800 bytes as
// 0K.
void Net_Disk_Window::On_File_List_Click()
{
    const int number = Disk_File_List::Mail_Number(文件显示区->currentItem());
    const std::optional<Disk_File_Record> record = Record_Of(number);
    if (!record) {
        Controls::Set_Caption(标签_文件说明, G(" 资料未知!"));
        return;
    }
    const std::string date = Codec::From_Unicode(record->date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    Controls::Set_Caption(标签_文件说明,
                          G(" 文件大小:") + std::to_string(record->size / 1024) + G("K  创建时间:") + date);
}

void Net_Disk_Window::On_File_List_Double_Click()
{
    if (文件显示区->currentItem())
        On_Download_Button_Click();
}

void Net_Disk_Window::Set_Status(std::string_view gbk) { Controls::Set_Caption(标签_说明显示, gbk); }

// Drops items from the end until five remain; with 8 items it deletes indexes 7, 6 and 5.
void Net_Disk_Window::Remove_Added_Directories()
{
    while (树型框_目录显示->topLevelItemCount() > System_Directory_Count)
        delete 树型框_目录显示->takeTopLevelItem(树型框_目录显示->topLevelItemCount() - 1);
}

// User directories use picture 0; the system directories get their pictures in Build_Controls.
void Net_Disk_Window::Add_Directory(const std::string &name)
{
    auto *item = new QTreeWidgetItem(树型框_目录显示);
    item->setText(0, Codec::To_Unicode(name));
    item->setIcon(0, Net_Disk_Pictures::Tree_Icon(0));
}

// Linear search that returns a copy of the first record with this mail number.
std::optional<Disk_File_Record> Net_Disk_Window::Record_Of(int mail_number) const
{
    for (const Disk_File_Record &record : m_file_cache)
        if (record.mail_number == mail_number)
            return record;
    return std::nullopt;
}

// Every job kind goes through this, so each one gets the status link and the quitting check.
template <class Job>
void Net_Disk_Window::Start_Job(std::unique_ptr<Job> &slot, std::unique_ptr<Job> job)
{
    if (Running_Work::Quitting())
        return;            // nothing new starts while quitting waits for the work to end
    slot = std::move(job); // the job it replaces is cancelled and its thread joined: at most a moment
    // Status_Changed is connected as Disk_Job's signal, so this works for any of the job types.
    connect(slot.get(), &Disk_Job::Status_Changed, this, [this](const std::string &text) { Set_Status(text); });
    slot->Start();
}

// Structure read

bool Net_Disk_Window::Structure_Read_Running() const { return m_structure_job && m_structure_job->Running(); }

// A second click while a read runs does nothing, because replacing the job would cancel the read
// in progress.
void Net_Disk_Window::On_Refresh_Button_Click()
{
    if (Structure_Read_Running())
        return;
    Begin_Transfer_Ui(G("正在取网络U盘的结构数据"), Transfer_Overlay::Structure);
    auto job = std::make_unique<Structure_Read_Job>(Mail_State::Current_Account());
    connect(job.get(), &Structure_Read_Job::Progress, 外型框_背景1->Structure_Bar(), &QProgressBar::setValue);
    connect(job.get(), &Structure_Read_Job::Finished, this, &Net_Disk_Window::On_Structure_Read);
    Start_Job(m_structure_job, std::move(job));
}

void Net_Disk_Window::On_Cancel_Structure_Button_Click()
{
    if (m_structure_job)
        m_structure_job->Cancel();
}

// A read cancelled before any status came back keeps the old cache. A failed login keeps it too.
// Once logged in, the counts and records are copied even when no status was read.
void Net_Disk_Window::On_Structure_Read(const std::shared_ptr<const Disk_Structure> &structure)
{
    if (structure->cancelled && !structure->status_read) { // the tree and the list keep what they showed
        End_Transfer_Ui();
        return Set_Status(G(" ::: 您取消了网络U盘结构数据的读取!"));
    }
    if (!structure->logged_in) {
        End_Transfer_Ui();
        Dialogs::Beep();
        Dialogs::Message_Box(G(" ! 连接不到远程邮件接收服务器!\r\n请检测您的网络连接或者您的邮箱接收服务器设置!\r\n"
                               "错误信息:") +
                                 structure->error,
                             Dialogs::Warning, G("连接失败"), this);
        return;
    }
    m_mail_count = structure->mail_count;
    m_mail_sizes = structure->sizes;
    m_file_cache = structure->records;
    if (!structure->status_read) {
        Dialogs::Beep();
        Bring_To_Front();
        Set_Status(G(" ::: 获取网络U盘信息出错,请检测您的网络连接或您的邮箱设置!"));
        End_Transfer_Ui();
        return;
    }
    // Added directories are rebuilt from the new records; a name that matches a system item is not
    // added twice.
    Remove_Added_Directories();
    for (const std::string &directory : Store_Mail::Directories(m_file_cache))
        if (树型框_目录显示->findItems(Codec::To_Unicode(directory), Qt::MatchExactly).isEmpty())
            Add_Directory(directory);
    End_Transfer_Ui();
    // When the selected item was removed with the added directories, the first system directory is
    // selected instead. Signals are blocked there, so the list is filled by the explicit call
    // below.
    if (树型框_目录显示->selectedItems().isEmpty()) {
        const QSignalBlocker quiet(树型框_目录显示); // a selection set here raises no event
        树型框_目录显示->setCurrentItem(树型框_目录显示->topLevelItem(0));
    }
    On_Dir_Tree_Select();
    // A full read, a cancelled partial read and an error each get their own status line.
    if (structure->read_through)
        Set_Status(G(" ::: 获取网络U盘数据成功!"));
    else if (structure->cancelled)
        Set_Status(G(" ::: 您取消了网络U盘结构数据的读取,列表只显示取消之前读到的文件!"));
    else
        Set_Status(G(" ::: 获取网络U盘信息出错,请检测您的网络连接或您的邮箱设置! 错误信息:") + structure->error);
    Bring_To_Front();
}

// Upload and directory creation

void Net_Disk_Window::On_Upload_Button_Click()
{
    // The filter joins a description and a pattern with a bar.
    Dialogs::File_Request request;
    request.title = G("请选择要上传的文件");
    request.filter = G("所有文件(*.*)|*");
    if (!Dialogs::File_Dialog(request, this))
        return;
    Begin_Transfer_Ui(G("正在上传文件到网络U盘"), Transfer_Overlay::Upload);
    Upload_File(request.file_name);
}

// The overlay appears at once, but the upload waits for the timer, which gives the cancel button a
// window to stop it.
void Net_Disk_Window::On_File_Dropped(const std::string &path)
{
    Begin_Transfer_Ui(G("正在上传文件到网络U盘"), Transfer_Overlay::Upload);
    m_dropped_file = path;
    Controls::Set_Timer(时钟_拖放延时调用, Drop_Delay_Ms);
}

// Zero is how this file ends the wait, so the timer fires once per drop.
void Net_Disk_Window::On_Drop_Delay_Timer()
{
    Controls::Set_Timer(时钟_拖放延时调用, 0);
    Upload_File(m_dropped_file);
}

// A server that answers slowly may hold an upload for long: the user can end it.
void Net_Disk_Window::On_Cancel_Upload_Button_Click()
{
    if (时钟_拖放延时调用.isActive()) { // a dropped file not yet on its way
        Controls::Set_Timer(时钟_拖放延时调用, 0);
        End_Transfer_Ui();
        Set_Status(G(" ::: 文件上传已取消!"));
    } else if (m_upload_job && m_upload_job->Running()) {
        m_upload_job->Cancel();
    }
}

// A blank or whitespace-only name is refused. The duplicate check compares the typed name exactly,
// with no trimming, against every tree item. The new item is selected quietly, and Upload_File("")
// then uploads the directory's marker into it.
void Net_Disk_Window::On_Create_Dir_Button_Click()
{
    const std::optional<std::string> typed =
        Dialogs::Input_Box(G("请输入要创建的目录的名称:"), G("新建目录"), "", this);
    if (!typed || Text::Trim(*typed).empty())
        return;
    for (int i = 0; i < 树型框_目录显示->topLevelItemCount(); ++i)
        if (Codec::From_Unicode(树型框_目录显示->topLevelItem(i)->text(0)) == *typed) {
            Dialogs::Message_Box(G("创建失败:您输入的目录名已经存在!"), Dialogs::Warning, G("创建目录失败!"), this);
            return;
        }
    Add_Directory(*typed);
    {
        const QSignalBlocker quiet(树型框_目录显示);
        树型框_目录显示->setCurrentItem(树型框_目录显示->topLevelItem(树型框_目录显示->topLevelItemCount() - 1));
    }
    Upload_File("");
}

// An empty path means directory creation: the shown name is "." and the duplicate check is
// skipped. A duplicate ends the transfer UI that the caller began.
void Net_Disk_Window::Upload_File(const std::string &path)
{
    if (m_upload_job && m_upload_job->Running())
        return; // one upload at a time: its frame is still shown
    const std::string name = path.empty() ? std::string(".") : Store_Mail::File_Name(path);
    if (!path.empty()) {
        const std::string trimmed = Text::Trim(name);
        for (const Disk_File_Record &record : m_file_cache)
            if (record.directory == Selected_Directory() && Text::Trim(record.name) == trimmed) {
                End_Transfer_Ui();
                Dialogs::Message_Box(G("此文件已经存在,不能再次上传!"), Dialogs::Warning, G("文件已经存在!"), this);
                return;
            }
    }
    // The name shown in the overlay is the file name, not the full path.
    Controls::Set_Caption(外型框_背景1->Upload_File_Text(), G("  当前上传的文件:") + name);
    auto job = std::make_unique<Upload_Job>(Mail_State::Current_Account(), path, Selected_Directory());
    connect(job.get(), &Upload_Job::Finished, this, &Net_Disk_Window::On_Upload_Finished);
    Start_Job(m_upload_job, std::move(job));
}

// Uncertain is handled first, because it needs a reread. Any other result that is not Sent and
// follows a cancel request counts as cancelled, whatever the job reports.
void Net_Disk_Window::On_Upload_Finished(Upload_Job::Outcome outcome, const std::string &error)
{
    End_Transfer_Ui();
    if (outcome == Upload_Job::Outcome::Uncertain)
        return Report_Uncertain_Upload(error);
    if (outcome != Upload_Job::Outcome::Sent &&
        m_upload_job->Cancel_Requested()) { // cancelled, or ended by quitting: a status text, no box
        Set_Status(G(" ::: 文件上传已取消!"));
    } else if (outcome == Upload_Job::Outcome::Login_Failed) {
        Dialogs::Beep();
        Set_Status(G("! 连接不到远程邮件发送服务器!请检测您的网络连接或者您的邮箱发送服务器设置!"));
    } else if (outcome == Upload_Job::Outcome::Refused) {
        Dialogs::Message_Box(G("文件上传到 网络U盘 失败!\r\n失败信息:") + error, Dialogs::Warning, G("上传失败"), this);
    } else {
        // A directory marker is stored under the name ".", and the record takes the current
        // m_mail_count.
        m_file_cache.push_back(Store_Mail::Record_From_Upload(m_upload_job->Path().empty() ? "." : m_upload_job->Path(),
                                                              m_upload_job->Directory(), m_mail_count));
        if (m_upload_job->Path().empty()) {
            Set_Status(G(" ::: 目录创建成功!"));
            Dialogs::Message_Box(G("成功创建目录到网络U盘!"), Dialogs::Ok, G("创建成功"), this);
        } else {
            Dialogs::Message_Box(
                G("文件上传到 网络U盘 成功!\r\n\r\n    ※注意:你只有点左边目录区的[刷新]后才可以删除刚才上传的文件,"
                  "\r\n因为邮件序列发生改变!"),
                Dialogs::Warning, G("上传成功"), this);
        }
        Set_Status(G(" ::: 欢迎使用ZANTO,希望得到大家的支持! - 您的文件安心存放在自己的邮箱里"));
    }
    // The list is refilled on every path except the uncertain one, so a new record shows at once.
    On_Dir_Tree_Select();
}

// The whole file had gone out when the upload was cut: the server may have it. The disk is read
// again now, or at the next opening when this was quitting (no box then).
void Net_Disk_Window::Report_Uncertain_Upload(const std::string &error)
{
    // When quitting, only the status is set; otherwise a box is shown and the structure is read
    // again.
    const std::string text = G("上传被中断,但文件数据已经全部发出,服务器可能已经收到此文件!");
    Set_Status(G(" ::: ") + text + G("请在网络U盘重新读取后查看文件是否已经在列表中。"));
    if (Running_Work::Quitting())
        return;
    Dialogs::Message_Box(text + G("\r\n错误信息:") + error +
                             G("\r\n\r\n现在重新读取网络U盘结构,请查看文件是否已经在列表中。"),
                         Dialogs::Warning, G("上传结果不明"), this);
    On_Refresh_Button_Click();
}

// Download

std::string Net_Disk_Window::Save_Name_For(std::string_view row_name)
{
    // Control characters below 0x20 are removed, so "a\tb.txt" becomes "ab.txt". A bare "." or
    // ".." gives an empty suggestion.
    std::string name = Store_Mail::File_Name(row_name);
    std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return name == "." || name == ".." ? std::string() : name;
}

// More than one selected row gives a box. No current row, a running download or an unknown record
// all return without a word.
void Net_Disk_Window::On_Download_Button_Click()
{
    if (文件显示区->selectedItems().size() > 1) {
        Dialogs::Message_Box(G("不能同时下载多项!"), Dialogs::Warning, G("提示"), this);
        return;
    }
    const QListWidgetItem *row = 文件显示区->currentItem();
    if (!row || (m_download_job && m_download_job->Running()))
        return;
    const std::optional<Disk_File_Record> record = Record_Of(Disk_File_List::Mail_Number(row));
    if (!record)
        return;
    Dialogs::File_Request request;
    request.save = true;
    request.title = G("请输入要保存的文件名");
    request.filter = G("所有文件(*.*)|*");
    request.file_name = Save_Name_For(record->name);
    if (!Dialogs::File_Dialog(request, this))
        return;
    m_download_path = request.file_name;
    Begin_Transfer_Ui(G("正在下载网络U盘上的文件"), Transfer_Overlay::Download);
    外型框_背景1->Download_Bar()->setValue(0);
    // Mail numbers start at 1, so mail 3 reads m_mail_sizes[2]. A number past the end gives size
    // 0, and the progress bar then stays at 0.
    const size_t i = size_t(record->mail_number) - 1;
    const long long size = i < m_mail_sizes.size() ? m_mail_sizes[i] : 0;
    auto job = std::make_unique<Download_Job>(Mail_State::Current_Account(), *record, size);
    connect(job.get(), &Download_Job::Progress, this, &Net_Disk_Window::On_Download_Progress);
    connect(job.get(), &Download_Job::Finished, this, &Net_Disk_Window::On_Download_Finished);
    Start_Job(m_download_job, std::move(job));
}

void Net_Disk_Window::On_Cancel_Download_Button_Click()
{
    if (m_download_job)
        m_download_job->Cancel(); // its session ends now, which stops the retrieve
}

// The percent is clamped to 100 and is 0 while the size is unknown. For example, 51200 of 204800
// bytes shows 25% and "50K/200K".
void Net_Disk_Window::On_Download_Progress(long long received, long long size)
{
    外型框_背景1->Download_Bar()->setValue(size > 0 ? int(std::min(100LL, received * 100 / size)) : 0);
    Controls::Set_Caption(外型框_背景1->Download_Bytes(),
                          std::to_string(received / 1024) + "K/" + std::to_string(size / 1024) + "K");
}

// The default case is success: the first attachment's data is written to the chosen path, and the
// user may open it at once.
void Net_Disk_Window::On_Download_Finished(Download_Job::Outcome outcome, const std::shared_ptr<Pop3::Mail> &mail,
                                           const std::string &error)
{
    End_Transfer_Ui();
    if (m_download_job->Cancel_Requested()) // decided here, on the thread of the cancel button
        outcome = Download_Job::Outcome::Cancelled;
    switch (outcome) {
    case Download_Job::Outcome::Login_Failed:
        return Set_Status(
            G(" ::: 连接邮件接收服务器失败! 请尝试点击[刷新]后重新下载(问题可能出在邮件服务器的设置) 错误信息:") +
            error);
    case Download_Job::Outcome::Cancelled:
        return Set_Status(G(" ::: 您取消了网络U盘文件下载!"));
    case Download_Job::Outcome::Mail_Changed:
        return Refuse_Changed_Mailbox(G("为了不下载错误的邮件,操作已取消。"));
    case Download_Job::Outcome::Failed:
        return Set_Status(G(" ::: 网络U盘文件下载失败!出现意外中断! 错误信息:") + error);
    case Download_Job::Outcome::Not_Store_Mail:
        return Set_Status(G(" ::: 网络U盘文件下载失败!可能是邮件序号发生改变,请点击左边的[刷新],再下载改文件!"));
    case Download_Job::Outcome::No_File:
        return Set_Status(
            G(" ::: 不能成功下载文件! 文件中不具有真实文件或者U盘序号(邮件接收)号错误,您可以尝试[刷新]命令后下载!"));
    default:
        break;
    }
    m_download_mail = std::move(*mail);
    if (!Files::Write_File_No_Follow(m_download_path, m_download_mail.Attachments.front().Data))
        return Set_Status(G(" ::: 文件保存失败!请检查保存的位置是否可以写入!"));
    const int answer = Dialogs::Message_Box(
        G("文件下载文件成功!您是否现在就打开此文件/程序?\r\n\r\n  * 选[是]将直接运行此程序\r\n  * 选[否]将不运行"),
        Dialogs::Yes_No, G("下载成功"), this);
    if (answer == Dialogs::Result_Yes)
        Desktop::Open_File(m_download_path);
    Set_Status(G(" ::: 下载远程文件成功!"));
}

// Every caller gets the same box and a full structure reread, so the mail numbers are fresh before
// the user tries again.
void Net_Disk_Window::Refuse_Changed_Mailbox(const std::string &what_happened)
{
    Dialogs::Message_Box(G("邮箱中的邮件已经改变(在别处被删除或收到了新邮件),此文件已不在原来的序号上。") +
                             what_happened + G("\r\n\r\n现在重新读取网络U盘结构,请在刷新后重新选择文件!"),
                         Dialogs::Warning, G("邮件已经改变"), this);
    On_Refresh_Button_Click();
}

// Delete

void Net_Disk_Window::On_Delete_File_Button_Click()
{
    // The selection is confirmed first. Rows whose records are unknown are left out of the queue.
    if (!文件显示区->currentItem() || (m_delete_job && m_delete_job->Running()))
        return;
    if (Dialogs::Message_Box(G("您真的要删除当前选择的文件吗?"), Dialogs::Yes_No, G("是否删除?"), this) !=
        Dialogs::Result_Yes)
        return;
    std::vector<Disk_File_Record> queue;
    for (const int number : 文件显示区->Selected_Mail_Numbers())
        if (const std::optional<Disk_File_Record> record = Record_Of(number))
            queue.push_back(*record);
    Start_Delete(std::move(queue), false);
}

// Trimmed record directories are compared with the untrimmed item text. Records numbered 0 are
// skipped.
void Net_Disk_Window::On_Delete_Dir_Button_Click()
{
    const QList<QTreeWidgetItem *> selected = 树型框_目录显示->selectedItems();
    if (selected.isEmpty() || (m_delete_job && m_delete_job->Running()))
        return;
    const std::string directory = Codec::From_Unicode(selected.first()->text(0));
    if (Dialogs::Message_Box(G("您真的要删除 ") + directory + G(" 目录吗?"), Dialogs::Yes_No, G("是否删除?"), this) !=
        Dialogs::Result_Yes)
        return;
    std::vector<Disk_File_Record> queue;
    for (const Disk_File_Record &record : m_file_cache)
        if (Text::Trim(record.directory) == directory && record.mail_number > 0) // 0: deleted already
            queue.push_back(record);
    Start_Delete(std::move(queue), true);
}

// Only the tree and the list are locked; no overlay is shown for deletions. whole_directory is
// read back when the job finishes.
void Net_Disk_Window::Start_Delete(std::vector<Disk_File_Record> queue, bool whole_directory)
{
    m_delete_directory_mode = whole_directory;
    树型框_目录显示->setEnabled(false);
    文件显示区->setEnabled(false);
    auto job = std::make_unique<Delete_Job>(Mail_State::Current_Account(), std::move(queue));
    connect(job.get(), &Delete_Job::Finished, this, &Net_Disk_Window::On_Delete_Finished);
    Start_Job(m_delete_job, std::move(job));
}

// Names are gathered before renumbering, because Record_Of looks records up by their old numbers.
void Net_Disk_Window::On_Delete_Finished(Delete_Job::Outcome outcome, const std::vector<int> &deleted,
                                         const std::string &error)
{
    树型框_目录显示->setEnabled(true);
    文件显示区->setEnabled(true);
    std::string deleted_names; // what the server deleted, for a report that says not all were
    for (const int n : deleted)
        if (const std::optional<Disk_File_Record> record = Record_Of(n))
            deleted_names += (deleted_names.empty() ? "" : ", ") + record->name;
    // The server renumbers its mails after the deletions: later records move down, deleted ones
    // keep their place named "." with no number.
    for (auto n = deleted.rbegin(); n != deleted.rend(); ++n) {
        for (Disk_File_Record &record : m_file_cache)
            if (record.mail_number == *n) {
                record.name.assign(1, '.'); // a literal here trips a false GCC 12 warning
                record.mail_number = 0;
            } else if (record.mail_number > *n) {
                --record.mail_number;
            }
        // A size entry is removed only when the number falls within the list.
        if (size_t(*n) <= m_mail_sizes.size())
            m_mail_sizes.erase(m_mail_sizes.begin() + (*n - 1));
        --m_mail_count;
    }
    // Deletions that did happen are shown even when the outcome was a failure; the switch below
    // then replaces the status.
    if (!deleted.empty()) {
        Set_Status(G(" ::: 文件删除成功!"));
        On_Dir_Tree_Select();
    }
    switch (outcome) {
    case Delete_Job::Outcome::Unreachable:
        return Set_Status(G(" ::: 连接不到远程服务器,请检测您的网络连接和连接帐号信息! 错误信息:") + error);
    case Delete_Job::Outcome::Receiving_Unreachable:
        return Set_Status(G(" ::: 连接邮件接收服务器失败,没有删除任何文件! 错误信息:") + error);
    case Delete_Job::Outcome::Cancelled:
        return Set_Status(G(" ::: 删除已取消,文件仍然保留在网络U盘中!"));
    case Delete_Job::Outcome::Kept:
        return Set_Status(G(" ::: 文件删除失败!服务器没有确认删除,文件仍然保留在网络U盘中! 错误信息:") + error);
    case Delete_Job::Outcome::Unknown:
        return Report_Unconfirmed_Delete(error);
    case Delete_Job::Outcome::Refused:
        return Set_Status(G(" ::: 文件删除失败!出现意外中断! 错误信息:") + error +
                          G(" 您可以尝试点击[刷新]后继续删除!") +
                          (deleted_names.empty() ? "" : G(" (已经删除的文件:") + deleted_names + G(")")));
    case Delete_Job::Outcome::Mail_Changed:
        return Refuse_Changed_Mailbox(deleted_names.empty()
                                          ? G("为了不删除错误的邮件,这次选择的文件都没有删除。")
                                          : G("已经删除的文件:") + deleted_names + G(";其余选择的文件没有删除。"));
    default:
        break;
    }
    // Only an added directory's tree item is removed. A system directory stays, emptied.
    if (!m_delete_directory_mode || deleted.empty())
        return; // a directory without records keeps its tree item
    const QList<QTreeWidgetItem *> selected = 树型框_目录显示->selectedItems();
    if (!selected.isEmpty() && 树型框_目录显示->indexOfTopLevelItem(selected.first()) >= System_Directory_Count)
        delete 树型框_目录显示->takeTopLevelItem(树型框_目录显示->indexOfTopLevelItem(selected.first()));
    m_delete_directory_mode = false;
    Set_Status(G(" ::: 目录成功被删除!"));
}

// A box and a reread follow unless a cancel was requested.
void Net_Disk_Window::Report_Unconfirmed_Delete(const std::string &error)
{
    const std::string text = G("服务器没有确认删除,无法确定文件是否已经删除! 错误信息:") + error;
    Set_Status(G(" ::: ") + text);
    if (m_delete_job->Cancel_Requested())
        return; // ended by quitting: nothing more
    Dialogs::Message_Box(text + G("\r\n\r\n现在重新读取网络U盘结构,列表将显示网络U盘中实际保留的文件。"),
                         Dialogs::Warning, G("删除结果不明"), this);
    On_Refresh_Button_Click();
}
