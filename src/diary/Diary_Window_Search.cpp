// Search, delete, backup and restore of the diary window.
#include "diary/Diary_Window.h"

#include "diary/Date_Tree.h"
#include "diary/Diary_Backup.h"
#include "diary/Diary_Panels.h"
#include "diary/Diary_Search.h"
#include "diary/Diary_Store.h"
#include "platform/cn_calendar/Cn_Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/gui/Dialogs.h"

#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace {

// save is true for a backup and false for a restore. The filter string pairs the description and
// the pattern with '|', and the extension is given without its dot.
Dialogs::File_Request Backup_File_Request(bool save, const char *title)
{
    Dialogs::File_Request request;
    request.save = save;
    request.title = G(title);
    request.filter = G("日记备份文件(*.DBAK)|*.DBAK");
    request.extension = "DBAK";
    return request;
}

// Called only for results other than Restored. Every result not listed here falls to the default
// text for an archive that could not be read in full.
const char *Restore_Failure_Text(Diary_Backup::Restore_Result result)
{
    switch (result) {
    case Diary_Backup::Restore_Result::Day_Too_Large:
        return "备份文件中有超过 8 MB 的日记文件,无法还原。原有的日记没有改动。";
    case Diary_Backup::Restore_Result::No_Days:
        return "备份文件中没有可以还原的日记。原有的日记没有改动。";
    case Diary_Backup::Restore_Result::Not_Written:
        return "日记无法写入日记库,还原没有完成。";
    default:
        return "无法完整读取这个日记备份文件。原有的日记没有改动。";
    }
}

} // namespace

// The list is cleared with its signals blocked, so emptying it does not fire itemSelectionChanged
// and load a day. The search runs Program::Process_Events as it goes, so the window can close
// meanwhile.
void Diary_Window::On_Search_Click()
{
    {
        QSignalBlocker quiet(列表框_搜索结果显示);
        列表框_搜索结果显示->clear();
    }
    QPointer<QListWidget> list = 列表框_搜索结果显示;
    std::vector<std::string> hits = Diary_Search::Search(编辑框_搜索关键字->text(), [] { Program::Process_Events(); });
    // The QPointer is null once the list widget has been destroyed during that event processing.
    if (!list)
        return; // the window was closed meanwhile
    if (hits.empty()) {
        Dialogs::Message_Box(G("搜索已经完毕!没有找到包含您查找的关键字的日记!"), Dialogs::Ok, G("没有找到"), this);
        return;
    }
    {
        // Results are filled in quietly for the same reason: no day is loaded until the user picks
        // one.
        QSignalBlocker quiet(列表框_搜索结果显示);
        for (const std::string &hit : hits)
            列表框_搜索结果显示->addItem(Codec::To_Unicode(hit));
    }
    按钮_隐藏搜索结果->show();
    列表框_搜索结果显示->show();
    树型框_日历显示->hide();
}

// The item text is read back as a date through Clock::From_Text. The box is set, pending events
// run, and the day is loaded; if the box then holds another date, it is set and loaded once more.
void Diary_Window::On_Search_Result_Selected()
{
    QListWidgetItem *item = 列表框_搜索结果显示->currentItem();
    if (!item)
        return;
    QDate date = Clock::From_Text(Codec::From_Unicode(item->text())).date();
    if (!date.isValid())
        return; // a folder name that reads as no date
    Set_Date_Box(date);
    Program::Process_Events();
    On_Date_Box_Changed();
    if (Date_Box() != date) {
        Set_Date_Box(date);
        On_Date_Box_Changed();
    }
}

void Diary_Window::On_Hide_Search_Results_Click()
{
    按钮_隐藏搜索结果->hide();
    列表框_搜索结果显示->hide();
    树型框_日历显示->show();
}

// The date a node stands for in the tree's year: a month node its first day.
QDate Diary_Window::Tree_Item_Date(QTreeWidgetItem *item) const
{
    // The year comes from the tree's marker, not the date box. A day node takes its month from its
    // parent node.
    int year = 树型框_日历显示->Year_Marker();
    if (Date_Tree::Is_Month(item))
        return QDate(year, Date_Tree::Number_Of(item), 1);
    return QDate(year, Date_Tree::Number_Of(item->parent()), Date_Tree::Number_Of(item));
}

// A day node is alone in its month when the item before it is a month node and the item after it
// is either absent or another month. For example, a month holding only day 5 sits between that
// month's node and the next month's node.
bool Diary_Window::Is_Only_Day_Of_Month(QTreeWidgetItem *day) const
{
    QTreeWidgetItem *next = 树型框_日历显示->Next_Item(day);
    return Date_Tree::Is_Month(树型框_日历显示->Previous_Item(day)) && (!next || Date_Tree::Is_Month(next));
}

// Deleting a month removes its whole folder. Deleting a day removes its file, or the month folder
// when it is the month's only day, so no empty month folder is left.
void Diary_Window::On_Delete_Click()
{
    QTreeWidgetItem *item = 树型框_日历显示->currentItem();
    if (!item)
        return;
    QDate date = Tree_Item_Date(item);
    if (!date.isValid())
        return;
    bool month = Date_Tree::Is_Month(item);
    std::string key = Diary_Store::Format_Date_Key(date, true);
    // The month folder is the diary folder plus the date key without its last two characters.
    std::string month_folder = Diary_Store::Diary_Folder() + "/" + key.substr(0, key.size() - 2);
    std::string description = CnCalendar::Format(date, G(month ? "%y年%m月" : "%y年%m月%d日"));
    if (Dialogs::Message_Box(G("您真的要删除 ") + description + G(" 的日记吗?"), Dialogs::Yes_No, G("删除日记"),
                             this) != Dialogs::Result_Yes)
        return;
    if (month) {
        Diary_Backup::Remove_Folder_Tree(month_folder);
        delete item;
        // The marker is set to 1, a year the date box (range from 1000) never holds, so
        // Fill_Date_Tree_For_Year's equality test cannot skip the refill.
        树型框_日历显示->Set_Year_Marker(1);
        On_Date_Box_Changed();
    } else {
        std::string path = Diary_Store::Day_File_Path(date);
        if (Is_Only_Day_Of_Month(item)) {
            Diary_Backup::Remove_Folder_Tree(month_folder);
        } else {
            // The read-only flag is cleared first, so Files::Delete_File is not stopped by it.
            Files::Set_Read_Only(path, false);
            Files::Delete_File(path);
        }
        delete item;
    }
    // When the tree counts 12 items after the deletion, the year's folder is removed as well.
    if (树型框_日历显示->Item_Count() == 12)
        Diary_Backup::Remove_Folder_Tree(Diary_Store::Diary_Folder() + "/" + CnCalendar::Format(date, "%y"));
}

void Diary_Window::On_Backup_Menu_Click() { 菜单_日记备份->setVisible(!菜单_日记备份->isVisible()); }

void Diary_Window::Hide_Backup_Panel() { 菜单_日记备份->hide(); }

void Diary_Window::On_Backup_Click(int mode)
{
    // The panel is hidden before the dialog opens. A cancelled dialog leaves without writing
    // anything, and the backup covers the given mode around the date in the box.
    Hide_Backup_Panel();
    Dialogs::File_Request request = Backup_File_Request(true, "请输入要保存日记备份的文件名");
    if (!Dialogs::File_Dialog(request, this))
        return;
    Diary_Backup::Backup_Diaries(mode, Date_Box(), request.file_name);
}

void Diary_Window::On_Restore_Click()
{
    Dialogs::File_Request request = Backup_File_Request(false, "请选择要还原的日记备份文件");
    if (!Dialogs::File_Dialog(request, this))
        return;
    // Yes keeps the diaries already in the store and No replaces them. Cancel, or closing the box,
    // stops before the archive is touched.
    int answer = Dialogs::Message_Box(G("是否保存日记库中已经编写的原始日记?"), Dialogs::Yes_No_Cancel,
                                      G("保存原始日记?"), this);
    if (answer != Dialogs::Result_Yes && answer != Dialogs::Result_No)
        return;
    Diary_Backup::Restore_Result result = Diary_Backup::Extract_Backup_Archive(
        request.file_name,
        answer == Dialogs::Result_Yes ? Diary_Backup::Restore::Keep_Diaries : Diary_Backup::Restore::Replace_Diaries);
    // Marker 0 forces the tree to be refilled, and the reload runs whatever the result, so the
    // tree and page follow the store after any partial write.
    树型框_日历显示->Set_Year_Marker(0);
    On_Date_Box_Changed();
    if (result != Diary_Backup::Restore_Result::Restored)
        Dialogs::Message_Box(G(Restore_Failure_Text(result)), Dialogs::Warning, G("还原日记"), this);
}
