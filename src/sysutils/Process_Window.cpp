/*
 * Builds the process manager window and drives its three lists. The process list is filled from
 * Processes::List when the window is created and on refresh, and each row keeps the process id and
 * start time in roles of column 0. Moving the current row refills the module list from that id and
 * the version list from the file named in the row's first column. Ending reads those roles from
 * every selected row, ends each process, waits briefly for the ended ones and refills. The run
 * button opens a chosen file through the desktop, with its folder as the working folder.
 */
#include "sysutils/Process_Window.h"

#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Pictures.h"
#include "platform/processes/Processes.h"
#include "platform/version_info/Version_Info.h"
#include "sysutils/Process_Texts.h"
#include "sysutils/Version_Line_Delegate.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The skin is drawn one pixel wider than the skin that On_Window_Created cuts the window's shape
// from.
const QSize Window_Size(691, 446);
const QSize Shape_Size(690, 446);
// The longest wait, in milliseconds, for ended processes to go before the list is refilled.
constexpr int Ended_Wait_Ms = 1000;
// Holds the start time beside the id (Qt::UserRole) so that Processes::End can tell the listed
// process from one that later got its id.
constexpr int Start_Time_Role = Qt::UserRole + 1;

struct Column
{
    const char *title; // UTF-8
    int width;
    int hex_digits = 0; // a hexadecimal column is never narrower than this many digits
};

// Sets header titles from UTF-8. several_rows allows extended (Ctrl/Shift) selection; otherwise
// only one row can be selected.
void Set_Up_Report_List(QTreeWidget *list, const std::vector<Column> &columns, bool several_rows)
{
    QStringList titles;
    for (const Column &column : columns)
        titles << QString::fromUtf8(column.title);
    list->setHeaderLabels(titles);
    // An id or address cut short says nothing: ids have eight digits, 64-bit addresses twelve.
    for (int i = 0; i < int(columns.size()); ++i) {
        const Column &column = columns[size_t(i)];
        // For example, with hex_digits 8 this is the width of "00000000" in the list's font plus
        // 14 pixels of margin, and the section gets the larger of that and the given width.
        const int hex_width = list->fontMetrics().horizontalAdvance(QString(column.hex_digits, u'0')) + 14;
        list->header()->resizeSection(i, column.hex_digits > 0 ? std::max(column.width, hex_width) : column.width);
    }
    // The lists are flat: no root decoration, rows of one height, and focus drawn across the whole
    // row.
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(several_rows ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QTreeWidgetItem *Row(const std::vector<std::string> &cells)
{
    // The item has no parent until a list adds it and takes it over; cells are converted from GBK
    // in column order.
    auto *item = new QTreeWidgetItem;
    for (int i = 0; i < int(cells.size()); ++i)
        item->setText(i, Codec::To_Unicode(cells[size_t(i)]));
    return item;
}

/** The decoration at the top left: the tool's name on the program's colour. */
QPixmap Title_Picture(QSize size)
{
    // Transparent: the caption in the title band shows through.
    return Pictures::Drawn(size, [size](QPainter &painter) {
        painter.setBrush(Pictures::Accent());
        painter.setPen(Qt::NoPen);
        // The band is inset 8 pixels at the sides and bottom and 28 at the top, which leaves the
        // title band clear.
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(8, 28, -8, -8), 10, 10);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPointSize(13);
        font.setBold(true);
        painter.setFont(font);
        // Two lines centred in the area below y 20, inside the band.
        painter.drawText(QRect(QPoint(0, 20), size), Qt::AlignCenter, QStringLiteral("进程\n管理"));
    });
}

/** The frame behind the process list. */
QPixmap Frame_Picture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Pictures::Body());
    QPainter painter(&picture);
    painter.setPen(QPen(Pictures::Accent(), 2));
    // A 2-pixel pen centred on a rectangle inset by 1 keeps the whole border inside the picture.
    painter.drawRect(QRect(QPoint(1, 1), size - QSize(2, 2)));
    // The title strip is 17 pixels high inside the border, and the caption is drawn on it next.
    painter.fillRect(QRect(2, 2, size.width() - 4, 17), Pictures::Accent());
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 2, size.width() - 16, 17), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("进程信息"));
    return picture;
}

} // namespace

Process_Window::Process_Window(QWidget *parent)
    : Skinned_Window(parent)
{
    setWindowTitle(QStringLiteral("进程管理专家-可同时结束多进程"));
    // The skin is drawn with the window title, so the title must be set first.
    Set_Skin(Pictures::Window_Skin(Window_Size, windowTitle()));
    Place_Title_Buttons(QRect(596, 2, 21, 21), QRect(623, 2, 21, 21));
    // The buttons and list that are connected next are made here, so this call must come first.
    Build_Controls();
    connect(按钮_删除目录, &QPushButton::clicked, this, &Process_Window::On_Refresh_Button_Click);
    connect(按钮_结束进程, &QPushButton::clicked, this, &Process_Window::On_End_Process_Click);
    connect(按钮_运行, &QPushButton::clicked, this, &Process_Window::On_Run_Button_Click);
    connect(按钮_删除目录2, &QPushButton::clicked, this, &Process_Window::On_Exit_Button_Click);
    // Follows the current row, not the selection: with extended selection, the current row decides
    // which modules and version strings are shown.
    connect(超级列表框_进程信息, &QTreeWidget::currentItemChanged, this, &Process_Window::On_Process_List_Selection);
}

void Process_Window::Build_Controls()
{
    // Each picture is drawn at its label's size, so the geometry set by Make comes first.
    标签_图象标题 = Controls::Make<QLabel>(this, "标签_图象标题", 4, 4, 121, 116);
    标签_图象标题->setPixmap(Title_Picture(标签_图象标题->size()));
    标签_图象标题1 = Controls::Make<QLabel>(this, "标签_图象标题1", 179, 72, 478, 146);
    标签_图象标题1->setPixmap(Frame_Picture(标签_图象标题1->size()));
    Build_Lists();
    Build_Buttons();
    说明区域 = Controls::Make<QLabel>(this, "说明区域", 55, 409, 569, 16);
    说明区域->setTextFormat(Qt::PlainText);
    // The translucent background lets the skin show behind the welcome line.
    说明区域->setAttribute(Qt::WA_TranslucentBackground);
    说明区域->setText(
        QStringLiteral("::: 欢迎使用ZANTO进程管理专家! 您只要按住[Ctrl]然后选择要结束的进程,可以同时结束多进程!"));
}

void Process_Window::Build_Lists()
{
    超级列表框_进程信息 = Controls::Make<QTreeWidget>(this, "超级列表框_进程信息", 183, 93, 469, 121);
    // The two id columns are kept wide enough for 8 hexadecimal digits; several rows can be
    // selected at once for ending.
    Set_Up_Report_List(
        超级列表框_进程信息,
        {{"进程名称", 170}, {"进程ID", 60, 8}, {"优先级", 50}, {"线程数", 50}, {"引用数", 50}, {"父进程ID", 60, 8}},
        true);
    列表框_版本信息 = Controls::Make<QListWidget>(this, "列表框_版本信息", 180, 217, 477, 96);
    // The delegate's parent is the list, so the list deletes it.
    列表框_版本信息->setItemDelegate(new Version_Line_Delegate(列表框_版本信息));
    超级列表框_进程模块信息 = Controls::Make<QTreeWidget>(this, "超级列表框_进程模块信息", 25, 312, 632, 92);
    // The module id keeps 8 digits and the base address 12; only one module row can be selected.
    Set_Up_Report_List(超级列表框_进程模块信息,
                       {{"模块名称", 100},
                        {"模块路径", 200},
                        {"模块ID", 60, 8},
                        {"模块基址", 60, 12},
                        {"模块大小", 75},
                        {"引用数", 60},
                        {"全局引用数", 75}},
                       false);
}

void Process_Window::Build_Buttons()
{
    const QFont font(QStringLiteral("宋体"));
    // All four buttons share one font, x position and width; only y, height, caption and icon
    // differ.
    auto button = [&](const char *name, int y, int height, const char *caption, QStyle::StandardPixmap icon) {
        auto *made = Controls::Make<QPushButton>(this, name, 30, y, 142, height);
        made->setText(QString::fromUtf8(caption));
        made->setIcon(style()->standardIcon(icon));
        made->setFont(font);
        return made;
    };
    按钮_删除目录 = button("按钮_删除目录", 123, 47, "刷新进程信息", QStyle::SP_BrowserReload);
    按钮_结束进程 = button("按钮_结束进程", 172, 44, "结束进程", QStyle::SP_DialogCancelButton);
    按钮_运行 = button("按钮_运行", 218, 44, "新建任务(运行)", QStyle::SP_MediaPlay);
    按钮_删除目录2 = button("按钮_删除目录2", 264, 43, "退    出", QStyle::SP_DialogCloseButton);
}

void Process_Window::On_Window_Created()
{
    // The window's shape is cut from a skin of Shape_Size, then the first fill runs and the window
    // is raised.
    Shape_From_Picture(this, Pictures::Window_Skin(Shape_Size, windowTitle()));
    Fill_Process_List();
    Bring_To_Front();
}

void Process_Window::Fill_Process_List()
{
    // Filling moves no current row: the module and version lists keep what they show.
    const QSignalBlocker blocker(超级列表框_进程信息);
    // clear deletes the old items. New rows are gathered and added in one call.
    超级列表框_进程信息->clear();
    QList<QTreeWidgetItem *> rows;
    for (const Processes::Process_Record &process : Processes::List()) {
        QTreeWidgetItem *row = Row({process.Name, Process_Texts::Hex8(process.Id),
                                    std::to_string(process.Priority_Base), std::to_string(process.Threads),
                                    std::to_string(process.Usage), Process_Texts::Hex8(process.Parent_Id)});
        // Ending and selection read the id and start time back from here, not from the hexadecimal
        // text shown.
        row->setData(0, Qt::UserRole, process.Id);
        row->setData(0, Start_Time_Role, QVariant::fromValue<qulonglong>(process.Start_Time));
        rows.append(row);
    }
    超级列表框_进程信息->addTopLevelItems(rows);
}

std::string Process_Window::Pad_Hex8(std::string_view text) { return Process_Texts::Pad_Hex8(text); }

void Process_Window::On_Refresh_Button_Click() { Fill_Process_List(); }

void Process_Window::On_End_Process_Click()
{
    // The pairs are read before anything ends, because the refill afterwards deletes these items.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> listed;
    for (int i = 0; i < 超级列表框_进程信息->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = 超级列表框_进程信息->topLevelItem(i);
        if (row->isSelected())
            listed.emplace_back(row->data(0, Qt::UserRole).toUInt(), row->data(0, Start_Time_Role).toULongLong());
    }
    std::vector<std::uint32_t> signalled;
    for (const auto &[id, start_time] : listed) {
        // Only the ids that End accepted are waited for.
        if (Terminate_Process(id, start_time))
            signalled.push_back(id);
    }
    // A killed process goes a moment later; the refreshed list should not show it any more.
    Processes::Wait_Ended(signalled, Ended_Wait_Ms);
    Program::Process_Events();
    Fill_Process_List();
}

// A process the user may not end stays, and so does one that is no longer the process listed
// (its id went to a newer one); nothing is reported, the list is filled again.
bool Process_Window::Terminate_Process(std::uint32_t process_id, std::uint64_t start_time)
{
    return Processes::End(process_id, start_time);
}

void Process_Window::On_Run_Button_Click()
{
    Dialogs::File_Request request;
    request.title = G("请选择要打开的程序/文件");
    request.filter = G("所有文件(*.*)|*.*");
    // A cancelled dialog or an empty name runs nothing.
    if (!Dialogs::File_Dialog(request, this) || request.file_name.empty())
        return;
    // The working folder keeps its trailing separator; a bare file name gives an empty folder.
    Program::Open_Through_Desktop(request.file_name, Process_Texts::Folder_Of(request.file_name));
}

void Process_Window::On_Exit_Button_Click() { Destroy(); }

// Closes m_opening in the way kept earlier by Keep_Opening.
void Process_Window::On_Window_Destroy() { Shell_Link::Close_Standard(m_opening); }

void Process_Window::On_Process_List_Selection()
{
    QTreeWidgetItem *row = 超级列表框_进程信息->currentItem();
    // With no current row, for example right after a clear, both detail lists keep what they show.
    if (!row)
        return;
    Fill_Module_List(row->data(0, Qt::UserRole).toUInt(), 超级列表框_进程模块信息);
    // The row's name is converted back to GBK and looked up as a file.
    Show_Version_Info(Codec::From_Unicode(row->text(0)), 列表框_版本信息);
}

void Process_Window::Fill_Module_List(std::uint32_t process_id, QTreeWidget *list)
{
    list->clear();
    QList<QTreeWidgetItem *> rows;
    for (const Processes::Module_Record &module : Processes::Modules(process_id)) {
        rows.append(Row({module.Name, module.Path, Process_Texts::Hex8(module.Module_Id),
                         Process_Texts::Hex8(module.Base_Address), Process_Texts::Module_Size(module.Base_Size),
                         std::to_string(module.Process_Usage), std::to_string(module.Global_Usage)}));
    }
    list->addTopLevelItems(rows);
}

void Process_Window::Show_Version_Info(std::string_view file_name, QListWidget *list)
{
    list->clear();
    std::string path = Version_Info::Find_File(file_name).value_or("");
    // If no file is found, the list stays empty.
    if (path.empty())
        return;
    const Version_Info::Resource resource = Version_Info::Read(path).value_or(Version_Info::Resource {});
    // Without a translation, no version line is listed.
    if (!resource.Has_Translation)
        return;
    for (const Process_Texts::Version_Label &row : Process_Texts::Version_Labels()) {
        std::string value = Version_Info::Value(resource, row.string_name);
        // Only values that are not empty get a line, in the order of Version_Labels.
        if (!value.empty())
            list->addItem(Codec::To_Unicode(Process_Texts::Version_Line(row.label, value)));
    }
}
