#include "netdisk/Net_Disk_Window.h"

#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "netdisk/Disk_File_List.h"
#include "netdisk/Disk_State.h"
#include "netdisk/Net_Disk_Pictures.h"
#include "netdisk/Transfer_Overlay.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Picture_Button.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const int System_Directory_Count = 5;
const int System_Directory_Pictures[System_Directory_Count] = {2, 5, 6, 3, 4};

QLabel *Plain_Label(QWidget *parent, const char *utf8_name, QRect place)
{
    auto *label = Controls::Make<QLabel>(parent, utf8_name, place.x(), place.y(), place.width(), place.height());
    label->setTextFormat(Qt::PlainText);
    return label;
}

Picture_Button *Word_Button(QWidget *parent, const char *utf8_name, QRect place)
{
    auto *button = Controls::Make<Picture_Button>(parent, utf8_name, place.x(), place.y(), place.width(),
                                                  place.height());
    button->Set_Pictures(Net_Disk_Pictures::Word_Button(place.size(), 0),
                         Net_Disk_Pictures::Word_Button(place.size(), 1),
                         Net_Disk_Pictures::Word_Button(place.size(), 2));
    return button;
}

} // namespace

Net_Disk_Window::Net_Disk_Window(QWidget *parent) : Skinned_Window(parent)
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
    for (int i = 0; i < System_Directory_Count; ++i) {
        auto *item = new QTreeWidgetItem(树型框_目录显示);
        item->setText(0, Codec::To_Unicode(Store_Mail::System_Directories()[size_t(i)]));
        item->setIcon(0, Net_Disk_Pictures::Tree_Icon(System_Directory_Pictures[i]));
    }
    文件显示区 = new Disk_File_List(this);
    文件显示区->setGeometry(221, 98, 436, 252);
    标签_文件说明 = Plain_Label(this, "标签_文件说明", QRect(221, 350, 436, 15));
    Build_Buttons();
    标签_说明显示 = Plain_Label(this, "标签_说明显示", QRect(48, 405, 584, 24));
    标签_说明显示->setAttribute(Qt::WA_TranslucentBackground);
    外型框_背景1 = new Transfer_Overlay(this);
    外型框_背景1->setGeometry(22, 94, 642, 308);
    时钟_拖放延时调用.setObjectName(QStringLiteral("时钟_拖放延时调用"));
}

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
    按钮_下载文件 = Make_Button("按钮_下载文件", QRect(332, 366, 107, 32), "下载文件",
                                "下载选定的文件  不能同时下载多个文件");
    按钮_删除文件 = Make_Button("按钮_删除文件", QRect(439, 366, 108, 32), "删除文件", "删除文件  可同时删除多个目录");
    按钮_刷新目录 = Make_Button("按钮_刷新目录", QRect(547, 366, 110, 32), "刷新目录", "刷新当前目录的文件显示");
    按钮_刷新 = Make_Button("按钮_刷新", QRect(22, 381, 66, 19), "刷 新", "刷新网络U盘结构信息");
    按钮_创建目录 = Make_Button("按钮_创建目录", QRect(89, 381, 66, 19), "创 建", "创建一个网络U盘目录");
    按钮_删除目录 = Make_Button("按钮_删除目录", QRect(156, 381, 63, 19), "删 除",
                                "删除目录  如果是本程序指定的系统目录(前面5项)将清空删除目录内容");
}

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

void Net_Disk_Window::On_Window_Created()
{
    Shape_From_Picture(this, Net_Disk_Pictures::Shape());
    Bring_To_Front();
    State().Delete_Directory_Mode = 0;
    Program::Process_Events();
    On_Refresh_Button_Click();
}

bool Net_Disk_Window::On_Query_Close()
{
    if (State().Structure_Idle != 0)
        return true;
    Dialogs::Message_Box(G("请您先结束U盘结构数据的更新然后退出!"), Dialogs::Ok, G("请先退出数据刷新!"), this);
    return false;
}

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

void Net_Disk_Window::On_Minimise_Button_Click()
{
    Set_Minimised(true);
}

void Net_Disk_Window::On_Window_Destroy()
{
    Shell_Link::Set_Mini_Window_Busy(false);
    if (Shell_Link::Tool_Loaded(Shell_Link::Tool::Login))
        return;
    Shell_Link::Close_Standard(State().Net_Disk_Opened_From_Menu);
}

void Net_Disk_Window::On_Change_Account_Menu_Click()
{
    State().Login_Target = 0;
    Shell_Link::Open_Tool(Shell_Link::Tool::Login);
    Destroy();
}

void Net_Disk_Window::On_Exit_Menu_Click()
{
    Destroy();
}

void Net_Disk_Window::Pop_Up_Menu(QMenu *menu, const Picture_Button *button)
{
    menu->popup(QPoint(x() + button->x() + 10, y() + button->y() + 图形按钮1->height()));
}

void Net_Disk_Window::On_Help_Button_Click()
{
    const std::string help = Program::Directory() + G("/使用说明.chm");
    if (!Desktop::Open_File(help) && Files::Exists(help))
        Dialogs::Message_Box(
            G("无法打开帮助：本机没有能显示 CHM 帮助文件的程序。请安装 CHM 阅读器（例如 xchm）后再试。"),
            Dialogs::Warning, G("无法打开帮助"), this);
}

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

std::string Net_Disk_Window::Selected_Directory() const
{
    const QList<QTreeWidgetItem *> selected = 树型框_目录显示->selectedItems();
    return selected.isEmpty() ? std::string() : Codec::From_Unicode(selected.first()->text(0));
}

void Net_Disk_Window::Fill_File_List(const std::string &directory)
{
    const QSignalBlocker blocker(文件显示区);
    文件显示区->Show_Files(Store_Mail::Files_Of(Disk_State::File_Cache(), directory,
                                                Mail_State::Current_Account().mailbox));
}

void Net_Disk_Window::On_Dir_Tree_Select()
{
    Fill_File_List(Selected_Directory());
    Controls::Set_Caption(标签_文件说明, G(" 欢迎使用ZANTO网络硬盘! 文件保存在您自己的邮箱里"));
}

void Net_Disk_Window::On_Refresh_Files_Menu_Click()
{
    On_Dir_Tree_Select();
}

void Net_Disk_Window::On_File_List_Click()
{
    const int number = Disk_File_List::Mail_Number(文件显示区->currentItem());
    const std::optional<Disk_File_Record> record = Disk_State::Record_Of(number);
    if (!record) {
        Controls::Set_Caption(标签_文件说明, G(" 资料未知!"));
        return;
    }
    const std::string date = Codec::From_Unicode(record->date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    Controls::Set_Caption(标签_文件说明, G(" 文件大小:") + std::to_string(record->size / 1024) + G("K  创建时间:") + date);
}

void Net_Disk_Window::On_File_List_Double_Click()
{
    if (文件显示区->currentItem())
        On_Download_Button_Click();
}

void Net_Disk_Window::Set_Status(std::string_view gbk)
{
    Controls::Set_Caption(标签_说明显示, gbk);
}

void Net_Disk_Window::Come_To_Front()
{
    Set_Minimised(true);
    Set_Minimised(false);
    Set_Always_On_Top(true);
    Set_Always_On_Top(false);
}

void Net_Disk_Window::Remove_Added_Directories()
{
    while (树型框_目录显示->topLevelItemCount() > System_Directory_Count)
        delete 树型框_目录显示->takeTopLevelItem(树型框_目录显示->topLevelItemCount() - 1);
}

void Net_Disk_Window::Add_Directory(const std::string &name)
{
    auto *item = new QTreeWidgetItem(树型框_目录显示);
    item->setText(0, Codec::To_Unicode(name));
    item->setIcon(0, Net_Disk_Pictures::Tree_Icon(0));
}
