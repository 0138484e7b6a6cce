/*
 * Lets the user browse, add, change and delete mail accounts held in the table database: a tree of
 * mailboxes on the left and six edit boxes on the right. The table keeps one shared record
 * position. Fill_Account_Tree walks every record from the first to list its first field, selects
 * the row in m_select_after_fill, then, through On_Account_Tree_Select, goes to that record (row +
 * 1, since records count from 1) and loads it into the boxes. Add, modify and delete each write
 * through the table, set m_select_after_fill and refill the tree, so the tree always follows the
 * table. Closing closes the database and reruns the login window's creation step.
 */
#include "mail/Mail_Account_Window.h"

#include "mail/Account_Database.h"
#include "mail/Net_Disk_Login_Window.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"
#include "platform/table_database/Table_Database.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

namespace {

/** Picture 0 (an item) and picture 1 (the selected item) of the account tree. */
QIcon Account_Icon()
{
    // Draws a 16 by 16 transparent picture: a 13 by 9 rectangle and two lines meeting at (8, 8) as
    // the flap, outlined in a darker shade of the fill.
    auto envelope = [](QColor colour) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(colour.darker(150));
        painter.setBrush(colour);
        painter.drawRect(1, 3, 13, 9);
        painter.drawLine(1, 3, 8, 8);
        painter.drawLine(8, 8, 14, 3);
        return pixmap;
    };
    QIcon icon;
    // The Normal and Selected pictures let the tree change an item's picture with its selection,
    // with no code of its own.
    icon.addPixmap(envelope(QColor(0xE8, 0xE8, 0xE8)), QIcon::Normal);
    icon.addPixmap(envelope(QColor(0xFF, 0xD8, 0x4A)), QIcon::Selected);
    return icon;
}

// Puts a 22-high caption label at x and the edit box right after it. For example, x 214 with a
// caption width of 110 puts the box at 324. Only the edit is returned; the label belongs to
// parent.
QLineEdit *Edit_With_Caption(QWidget *parent, const char *name, const char *caption, int x, int y, int caption_width,
                             int edit_width)
{
    auto *label = Controls::Make<QLabel>(parent, "", x, y, caption_width, 22);
    label->setText(QString::fromUtf8(caption));
    return Controls::Make<QLineEdit>(parent, name, x + caption_width, y, edit_width, 22);
}

} // namespace

Mail_Account_Window::Mail_Account_Window(QWidget *parent)
    : Runtime_Window(parent, Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("ZANTO 网络帐号配置管理 - 请填写修改您的邮箱资料"));
    setFixedSize(538, 362);
    Build_Controls();
    connect(树型框_邮箱选择, &QTreeWidget::itemSelectionChanged, this, &Mail_Account_Window::On_Account_Tree_Select);
    connect(编辑框_邮箱输入, &QLineEdit::textChanged, this, &Mail_Account_Window::On_Mailbox_Edit_Changed);
    connect(按钮_添加帐号, &QPushButton::clicked, this, &Mail_Account_Window::On_New_Account_Click);
    connect(按钮_删除帐号, &QPushButton::clicked, this, &Mail_Account_Window::On_Delete_Account_Click);
    connect(按钮_帐号_添加, &QPushButton::clicked, this, &Mail_Account_Window::On_Add_Account_Click);
    connect(按钮_帐号_修改, &QPushButton::clicked, this, &Mail_Account_Window::On_Modify_Account_Click);
    connect(按钮_帐号_退出, &QPushButton::clicked, this, &Mail_Account_Window::On_Exit_Click);
}

void Mail_Account_Window::Build_Controls()
{
    标签_主标题 = Controls::Make<QLabel>(this, "标签_主标题", 12, 10, 190, 22);
    标签_主标题->setText(QStringLiteral("设置您的邮箱帐号"));
    // A hidden header and no root decoration make the tree a flat list of mailboxes.
    树型框_邮箱选择 = Controls::Make<QTreeWidget>(this, "树型框_邮箱选择", 12, 36, 190, 270);
    树型框_邮箱选择->setHeaderHidden(true);
    树型框_邮箱选择->setRootIsDecorated(false);
    按钮_添加帐号 = Controls::Make<QPushButton>(this, "按钮_添加帐号", 12, 316, 90, 30);
    按钮_添加帐号->setText(QStringLiteral("添加帐号"));
    按钮_删除帐号 = Controls::Make<QPushButton>(this, "按钮_删除帐号", 112, 316, 90, 30);
    按钮_删除帐号->setText(QStringLiteral("删除帐号"));

    编辑框_邮箱输入 = Edit_With_Caption(this, "编辑框_邮箱输入", "  请输入您的邮箱:", 214, 40, 110, 200);
    编辑框_登陆帐号 = Edit_With_Caption(this, "编辑框_登陆帐号", "  登陆帐号:", 214, 80, 110, 200);
    编辑框_发送服务器 = Edit_With_Caption(this, "编辑框_发送服务器", "  发送服务器:", 214, 120, 110, 120);
    // The port caption starts at 448, 4 pixels past the server box, which ends at 214 + 110 + 120
    // = 444.
    编辑框_发送端口 = Edit_With_Caption(this, "编辑框_发送端口", "端口:", 448, 120, 36, 44);
    编辑框_接收服务器 = Edit_With_Caption(this, "编辑框_接收服务器", "  接收服务器:", 214, 160, 110, 120);
    编辑框_接收端口 = Edit_With_Caption(this, "编辑框_接收端口", "端口:", 448, 160, 36, 44);

    // The add and modify buttons take the same rectangle; Set_Modify_Mode shows only one of them.
    按钮_帐号_添加 = Controls::Make<QPushButton>(this, "按钮_帐号_添加", 260, 230, 110, 34);
    按钮_帐号_添加->setText(QStringLiteral("添加帐号"));
    按钮_帐号_修改 = Controls::Make<QPushButton>(this, "按钮_帐号_修改", 260, 230, 110, 34);
    按钮_帐号_修改->setText(QStringLiteral("修改帐号"));
    按钮_帐号_退出 = Controls::Make<QPushButton>(this, "按钮_帐号_退出", 390, 230, 120, 34);
    按钮_帐号_退出->setText(QStringLiteral("退出帐号管理"));
}

// The database is opened before the tree is filled. A damaged database takes precedence over an
// empty one. With no records, Selected_Index is -1, so record 0 is loaded in modify mode;
// On_New_Account_Click then clears the boxes and switches to add mode.
void Mail_Account_Window::On_Window_Created()
{
    Account_Database::Ensure_And_Open();
    Fill_Account_Tree();
    if (Account_Database::Is_Damaged()) {
        Dialogs::Message_Box(Account_Database::Damaged_Text(), Dialogs::Warning, Account_Database::Damaged_Title(),
                             this);
    } else if (Table_Database::Record_Count() < 1) {
        Dialogs::Message_Box(G("您还没有添加帐号!请在右边输入您的邮箱!然后点[添加帐号]添加!"), Dialogs::Ok,
                             G("还没有帐号记录"), this);
        On_New_Account_Click();
    }
}

void Mail_Account_Window::Fill_Account_Tree()
{
    {
        // Blocking the tree's signals keeps clear and setCurrentItem from calling
        // On_Account_Tree_Select on each change; it is called once after the block ends.
        const QSignalBlocker blocker(树型框_邮箱选择);
        树型框_邮箱选择->clear();
        const QIcon icon = Account_Icon();
        // The loop reads the first field of the current record and skips one record, Record_Count
        // times from the first record.
        Table_Database::Go_First_Record();
        for (int i = 1, count = Table_Database::Record_Count(); i <= count; ++i) {
            auto *item = new QTreeWidgetItem(树型框_邮箱选择);
            item->setText(0, Codec::To_Unicode(Table_Database::Read_Field(Account_Database::Fields()[0].name)));
            item->setIcon(0, icon);
            Table_Database::Skip_Records(1);
        }
        const int count = 树型框_邮箱选择->topLevelItemCount();
        // Clamping keeps a stale row in range. For example, after the last of three accounts is
        // deleted, row 2 becomes row 1, the new last item.
        if (count > 0)
            树型框_邮箱选择->setCurrentItem(
                树型框_邮箱选择->topLevelItem(std::clamp(m_select_after_fill, 0, count - 1)));
    }
    On_Account_Tree_Select();
}

void Mail_Account_Window::On_Account_Tree_Select()
{
    // The tree row is 0-based and the record number 1-based; no selection gives record 0.
    Load_Account_Record(Selected_Index() + 1);
    Set_Modify_Mode(true);
}

// m_loaded_record remembers which record the boxes show, so Modify can return to it after
// something else has moved the shared position.
void Mail_Account_Window::Load_Account_Record(int n)
{
    Table_Database::Go_To_Record(n);
    m_loaded_record = n;
    const Mail_Account_Record record = Account_Database::Read_Current();
    // The mailbox is set first. Anything its change fires runs before the other five boxes take
    // the record's own values.
    Controls::Set_Caption(编辑框_邮箱输入, record.mailbox);
    Controls::Set_Caption(编辑框_登陆帐号, record.login);
    Controls::Set_Caption(编辑框_发送服务器, record.smtp_server);
    Controls::Set_Caption(编辑框_发送端口, record.smtp_port);
    Controls::Set_Caption(编辑框_接收服务器, record.pop3_server);
    Controls::Set_Caption(编辑框_接收端口, record.pop3_port);
}

void Mail_Account_Window::On_Mailbox_Edit_Changed()
{
    // Builds a record from the boxes in field order and lets Apply_Mailbox_Defaults fill it from
    // the mailbox text. The other five boxes are overwritten only when that returns true. Only the
    // mailbox box is connected here, so setting the others does not come back to this handler.
    Mail_Account_Record boxes {Controls::Caption(编辑框_邮箱输入),   Controls::Caption(编辑框_登陆帐号),
                               Controls::Caption(编辑框_发送服务器), Controls::Caption(编辑框_发送端口),
                               Controls::Caption(编辑框_接收服务器), Controls::Caption(编辑框_接收端口)};
    if (!Account_Database::Apply_Mailbox_Defaults(boxes.mailbox, boxes))
        return;
    Controls::Set_Caption(编辑框_登陆帐号, boxes.login);
    Controls::Set_Caption(编辑框_发送服务器, boxes.smtp_server);
    Controls::Set_Caption(编辑框_接收服务器, boxes.pop3_server);
    Controls::Set_Caption(编辑框_发送端口, boxes.smtp_port);
    Controls::Set_Caption(编辑框_接收端口, boxes.pop3_port);
}

void Mail_Account_Window::On_New_Account_Click()
{
    // Clears all six boxes and switches to add mode; the tree and the table are left unchanged.
    for (QLineEdit *box :
         {编辑框_接收端口, 编辑框_发送端口, 编辑框_登陆帐号, 编辑框_邮箱输入, 编辑框_接收服务器, 编辑框_发送服务器})
        box->clear();
    Set_Modify_Mode(false);
}

void Mail_Account_Window::On_Add_Account_Click()
{
    // A value that is too long stops the add before anything is written. A failed append shows the
    // warning and leaves the tree as it was.
    const std::vector<std::string> values = Box_Values();
    if (Refuses_Too_Long(values))
        return;
    if (!Table_Database::Append_Record(values)) {
        Show_Not_Saved();
        return;
    }
    // For example, 4 records after the append makes row 3 the new account.
    m_select_after_fill = Table_Database::Record_Count() - 1; // the new account
    Fill_Account_Tree();
}

std::vector<std::string> Mail_Account_Window::Box_Values() const
{
    // The order must match the table's fields: Append_Record and Replace_Record take the values as
    // given.
    return {Controls::Caption(编辑框_邮箱输入),   Controls::Caption(编辑框_登陆帐号),
            Controls::Caption(编辑框_发送服务器), Controls::Caption(编辑框_发送端口),
            Controls::Caption(编辑框_接收服务器), Controls::Caption(编辑框_接收端口)};
}

bool Mail_Account_Window::Refuses_Too_Long(const std::vector<std::string> &values)
{
    // An empty refusal text means every value fits its field.
    const std::string refusal = Account_Database::Too_Long_Text(values);
    if (!refusal.empty())
        Dialogs::Message_Box(refusal, Dialogs::Warning, G("内容太长"), this);
    return !refusal.empty();
}

void Mail_Account_Window::Show_Not_Saved()
{
    Dialogs::Message_Box(Account_Database::Not_Saved_Text(), Dialogs::Warning, Account_Database::Damaged_Title(), this);
}

void Mail_Account_Window::On_Modify_Account_Click()
{
    // The login window may have moved the shared position: replace the record the boxes show.
    const std::vector<std::string> values = Box_Values();
    if (Refuses_Too_Long(values))
        return;
    // The record is reached through m_loaded_record, not the current position. The tree is
    // refilled and that row (m_loaded_record - 1) reselected whether or not the replace succeeded.
    Table_Database::Go_To_Record(m_loaded_record);
    if (!Table_Database::Replace_Record(values))
        Show_Not_Saved();
    m_select_after_fill = m_loaded_record - 1;
    Fill_Account_Tree();
}

void Mail_Account_Window::On_Delete_Account_Click()
{
    // Nothing is deleted without a selected row and a Yes to the question naming its mailbox.
    const int selected = Selected_Index();
    if (selected < 0)
        return;
    const std::string mailbox = Codec::From_Unicode(树型框_邮箱选择->topLevelItem(selected)->text(0));
    if (Dialogs::Message_Box(G("您真的决定删除") + mailbox + G("的帐号吗?"), Dialogs::Yes_No, G("删除帐号?"), this) !=
        Dialogs::Result_Yes)
        return;
    // Record = row + 1. The record is marked deleted and then purged; either one failing shows the
    // warning.
    Table_Database::Go_To_Record(selected + 1);
    if (!Table_Database::Delete_Record() || !Table_Database::Purge_Deleted_Records())
        Show_Not_Saved();
    Program::Process_Events();
    // The same row index is kept; Fill_Account_Tree clamps it when the deleted row was the last.
    m_select_after_fill = selected;
    Fill_Account_Tree();
}

void Mail_Account_Window::On_Exit_Click() { Destroy(); }

void Mail_Account_Window::On_Window_Destroy()
{
    // After the database is closed, an open login window has its creation step run again.
    Table_Database::Close_Database(Account_Database::Path());
    if (auto *login = Windows::Find<Net_Disk_Login_Window>())
        login->On_Window_Created();
}

void Mail_Account_Window::Set_Modify_Mode(bool modify)
{
    按钮_帐号_修改->setVisible(modify);
    按钮_帐号_添加->setVisible(!modify);
}

int Mail_Account_Window::Selected_Index() const
{
    const QList<QTreeWidgetItem *> selected = 树型框_邮箱选择->selectedItems();
    // Returns -1 with no selection; otherwise the index of the first selected top-level item.
    return selected.isEmpty() ? -1 : 树型框_邮箱选择->indexOfTopLevelItem(selected.front());
}
