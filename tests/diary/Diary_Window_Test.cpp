#include "Window_Test.h"
#include "diary/Diary_Window.h"

#include "Recording_Shell.h"
#include "Temp_Program.h"
#include "common/Process_State.h"
#include "diary/Day_Read_Job.h"
#include "diary/Diary_Backup.h"
#include "diary/Diary_Store.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Running_Work.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"
#include "platform/rtf/Rtf.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

std::string Utf8(const QString &text) { return text.toStdString(); }

// A page as the editor writes it, followed by its weather mark.
std::string Page(const char *utf8_text, const char *mark = "1")
{
    QTextDocument document;
    document.setPlainText(QString::fromUtf8(utf8_text));
    return Rtf::Write(document) + mark;
}

// A small picture's bytes as hexadecimal digits, in the given format ("DIB": a BMP without its file header).
std::string Picture_Hex(const char *format)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, std::string_view(format) == "DIB" ? "BMP" : format);
    return (std::string_view(format) == "DIB" ? bytes.mid(14) : bytes).toHex().toStdString();
}

std::string Template_Rendering()
{
    QTextDocument document;
    Rtf::Read(Diary_Store::Template(), document);
    return Rtf::Write(document);
}

class Diary_Window_Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Dialog_Script::Enable();
        Clock::Set_Now(Clock::Make(2024, 5, 7, 10, 0, 0)); // a Tuesday
    }

    void TearDown() override
    {
        Close();
        Clock::Set_Now({});
        Dialog_Script::Enable(false);
    }

    Diary_Window *Load() { return window = Windows::Load<Diary_Window>(); }

    void Close()
    {
        Close_Window<Diary_Window>();
        window = nullptr;
    }

    void Click(const char *name) { Find_Control<QAbstractButton>(window, name)->click(); }
    std::string Text(const char *name) { return Utf8(Find_Control<QLabel>(window, name)->text()); }
    std::string Page_Text() { return Utf8(Find_Control<QTextEdit>(window, "日记编辑区")->toPlainText()); }
    std::string Weather_Hint() { return Utf8(Find_Control<QToolButton>(window, "按钮_天气")->toolTip()); }
    QDate Date_Box() { return Find_Control<QDateEdit>(window, "日期框")->date(); }

    // A date picked in the date box by the user.
    void Pick(const QDate &date) { Find_Control<QDateEdit>(window, "日期框")->setDate(date); }

    void Type_In_Page(const char *utf8_text)
    {
        QTextEdit *editor = Find_Control<QTextEdit>(window, "日记编辑区");
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText(QString::fromUtf8(utf8_text));
    }

    std::vector<std::string> Tree()
    {
        std::vector<std::string> nodes;
        auto *tree = Find_Control<QTreeWidget>(window, "树型框_日历显示");
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *month = tree->topLevelItem(i);
            nodes.push_back(Utf8(month->text(0)));
            for (int j = 0; j < month->childCount(); ++j)
                nodes.push_back("  " + Utf8(month->child(j)->text(0)));
        }
        return nodes;
    }

    std::string Selected_Node()
    {
        QTreeWidgetItem *item = Find_Control<QTreeWidget>(window, "树型框_日历显示")->currentItem();
        return item ? Utf8(item->text(0)) : "";
    }

    QTreeWidgetItem *Node(const char *month, const char *day = nullptr)
    {
        auto *tree = Find_Control<QTreeWidget>(window, "树型框_日历显示");
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *node = tree->topLevelItem(i);
            if (Utf8(node->text(0)) != month)
                continue;
            if (!day)
                return node;
            for (int j = 0; j < node->childCount(); ++j)
                if (Utf8(node->child(j)->text(0)) == day)
                    return node->child(j);
        }
        ADD_FAILURE() << "no node " << month << (day ? day : "");
        return nullptr;
    }

    void Mouse_Click(QTreeWidgetItem *item)
    {
        auto *tree = Find_Control<QTreeWidget>(window, "树型框_日历显示");
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }

    std::vector<Dialog_Script::Shown> Shown() { return Dialog_Script::Take_Shown(); }

    // Clicks 删除 with its question answered; the question asked, "" when none was.
    std::string Delete(Dialogs::Result answer)
    {
        Dialog_Script::Answer_Message(answer);
        Click("按钮_删除");
        auto shown = Shown();
        return shown.empty() ? "" : Codec::To_Utf8(shown.back().text);
    }

    std::string Day_File(const char *relative) { return program.Read(std::string("DIARY/") + relative); }

    Temp_Program program;
    Recording_Shell shell;
    Diary_Window *window = nullptr;
};

} // namespace

TEST_F(Diary_Window_Test, OpeningOnADayWithoutDiaryWritesAndShowsToday)
{
    Load();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Utf8(window->windowTitle()), "doraz");
    EXPECT_EQ(Day_File("2024/05/07.DIL"), Template_Rendering() + "1");
    EXPECT_EQ(window->Open_Diary_Path(), program.Directory() + "/DIARY/2024\\05\\07.DIL");
    EXPECT_EQ(Text("标签_日期标题显示"), "2024 年 5 月 7 日          星期二");
    EXPECT_EQ(Weather_Hint(), "晴天");
    EXPECT_EQ(Page_Text(), "\t");
    EXPECT_EQ(Date_Box(), QDate(2024, 5, 7));
    EXPECT_EQ(Tree().size(), 13u);
    EXPECT_EQ(Selected_Node(), "7 日");
    auto *years = Find_Control<QComboBox>(window, "组合框_最近年份显示");
    EXPECT_EQ(years->count(), 121);
    EXPECT_EQ(Utf8(years->itemText(0)), "1965");
    EXPECT_EQ(Utf8(years->currentText()), "2024");
    EXPECT_FALSE(Find_Control(window, "菜单_天气选择")->isVisible());
    EXPECT_FALSE(Find_Control(window, "菜单_日记备份")->isVisible());
    EXPECT_FALSE(Find_Control(window, "列表框_搜索结果显示")->isVisible());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(Diary_Window_Test, OpeningOnAWrittenDayShowsItWithItsMark)
{
    program.Write("DIARY/2024/05/07.DIL", Page("下雨了", "3"));
    program.Write("DIARY/2024/05/03.DIL", Page("third"));
    program.Write("DIARY/2024/05/17.DIL", Page("seventeenth"));
    Load();
    EXPECT_EQ(Page_Text(), "下雨了");
    EXPECT_EQ(Weather_Hint(), "雨天");
    EXPECT_EQ(window->Current_Weather_Code(), "3");
    EXPECT_EQ(Day_File("2024/05/07.DIL"), Page("下雨了", "3"));
    std::vector<std::string> tree = Tree();
    EXPECT_EQ(std::vector<std::string>(tree.begin() + 4, tree.begin() + 9),
              (std::vector<std::string> {"5 月", "  3 日", "  7 日", "  17 日", "6 月"}));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(Diary_Window_Test, AnUnknownMarkIsShownAsSunny)
{
    program.Write("DIARY/2024/05/07.DIL", Page("wind?", "9"));
    Load();
    EXPECT_EQ(Weather_Hint(), "晴天");
    EXPECT_EQ(window->Current_Weather_Code(), "1");
}

TEST_F(Diary_Window_Test, LeavingAChangedPageAsksWhetherToSave)
{
    program.Write("DIARY/2024/05/06.DIL", Page("monday"));
    Load();
    Type_In_Page("written today");
    Click("按钮_天气_雪");
    EXPECT_EQ(Weather_Hint(), "雪天");

    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Pick(QDate(2024, 5, 6));
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Codec::To_Utf8(shown[0].text), "您编写的日记还没有保存,现在保存吗?");
    EXPECT_EQ(Codec::To_Utf8(shown[0].title), "是否保存");
    EXPECT_EQ(shown[0].flags, Dialogs::Yes_No);
    std::string saved = Day_File("2024/05/07.DIL");
    EXPECT_TRUE(saved.ends_with("4"));
    EXPECT_NE(saved.find("written today"), std::string::npos);
    EXPECT_EQ(Page_Text(), "monday");
    EXPECT_EQ(Weather_Hint(), "晴天");

    Type_In_Page(" changed");
    Dialog_Script::Answer_Message(Dialogs::Result_No);
    Pick(QDate(2024, 5, 7));
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Day_File("2024/05/06.DIL"), Page("monday"));

    Pick(QDate(2024, 5, 6)); // nothing changed: nothing asked
    EXPECT_TRUE(Shown().empty());
}

// Moving to a date without a page after the question keeps the page shown with the day its title
// names: not saved, it shows what its file holds; saved, it stays as saved. Typed on again, it is
// asked about and saved to that day.
TEST_F(Diary_Window_Test, AfterTheQuestionThePageShownStaysBoundToItsDay)
{
    program.Write("DIARY/2018/02/03.DIL", Page("february"));
    for (Dialogs::Result answer : {Dialogs::Result_No, Dialogs::Result_Yes}) {
        Load();
        Pick(QDate(2018, 2, 3));
        Type_In_Page(" draft");
        Dialog_Script::Answer_Message(answer);
        Pick(QDate(2018, 2, 9));
        EXPECT_EQ(Shown().size(), 1u);
        bool saved = answer == Dialogs::Result_Yes;
        EXPECT_EQ(Page_Text(), saved ? "february draft" : "february");
        EXPECT_EQ(Text("标签_日期标题显示"), "2018 年 2 月 3 日          星期六");
        EXPECT_EQ(Selected_Node(), "3 日"); // the day whose page is shown
        EXPECT_EQ(window->Open_Diary_Path(), program.Directory() + "/DIARY/2018\\02\\03.DIL");
        Type_In_Page(" again");
        Click("按钮_保存日记");
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(Day_File("2018/02/03.DIL"), Page(saved ? "february draft again" : "february again"));
        Type_In_Page("!");
        Dialog_Script::Answer_Message(Dialogs::Result_Yes);
        Pick(QDate(2018, 2, 10));
        EXPECT_EQ(Shown().size(), 1u);
        EXPECT_EQ(Day_File("2018/02/03.DIL"), Page(saved ? "february draft again!" : "february again!"));
        EXPECT_FALSE(Files::Exists(program.Path("DIARY/2018/02/09.DIL")));
        Close();
        program.Write("DIARY/2018/02/03.DIL", Page("february"));
    }
}

TEST_F(Diary_Window_Test, WritingADayAddsItAsTheMonthsLastNode)
{
    program.Write("DIARY/2024/05/20.DIL", Page("later day"));
    program.Write("DIARY/2025/01/02.DIL", Page("next year"));
    Load();
    Pick(QDate(2024, 5, 9));
    Click("按钮_编写日记");
    EXPECT_EQ(Day_File("2024/05/09.DIL"), Template_Rendering() + "1");
    std::vector<std::string> tree = Tree();
    EXPECT_EQ(std::vector<std::string>(tree.begin() + 4, tree.begin() + 9),
              (std::vector<std::string> {"5 月", "  20 日", "  7 日", "  9 日", "6 月"})); // today's came last too
    EXPECT_EQ(Selected_Node(), "9 日");
    EXPECT_EQ(Text("标签_日期标题显示"), "2024 年 5 月 9 日          星期四");

    Pick(QDate(2025, 1, 2)); // another year rebuilds the tree ...
    Pick(QDate(2024, 5, 7)); // ... and coming back sorts the days
    tree = Tree();
    EXPECT_EQ(std::vector<std::string>(tree.begin() + 4, tree.begin() + 8),
              (std::vector<std::string> {"5 月", "  7 日", "  9 日", "  20 日"}));
}

TEST_F(Diary_Window_Test, TheTreeFollowsTheMouseAndTheKeyboardMovesOnlyTheDate)
{
    program.Write("DIARY/2024/02/11.DIL", Page("february"));
    program.Write("DIARY/2024/02/14.DIL", Page("valentine"));
    Load();
    Mouse_Click(Node("2 月"));
    EXPECT_EQ(Date_Box(), QDate(2024, 2, 11));
    EXPECT_EQ(Page_Text(), "february");

    auto *tree = Find_Control<QTreeWidget>(window, "树型框_日历显示");
    tree->expandItem(Node("2 月"));
    tree->setCurrentItem(Node("2 月", "11 日"));
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(Date_Box(), QDate(2024, 2, 14));
    EXPECT_EQ(Page_Text(), "february");

    Mouse_Click(Node("3 月")); // no days: the date stays and the refresh selects it again
    EXPECT_EQ(Date_Box(), QDate(2024, 2, 14));
    EXPECT_EQ(Page_Text(), "valentine");
}

TEST_F(Diary_Window_Test, TheYearBoxListsTheDiarysYearsAndJumpsToTheirFirstDay)
{
    program.Write("DIARY/2020/01/01.DIL", Page("new year 2020"));
    Files::Create_Folder(program.Path("DIARY/notes"));
    Load();
    Click("按钮_写过日记年份");
    auto *years = Find_Control<QComboBox>(window, "组合框_最近年份显示");
    ASSERT_EQ(years->count(), 2);
    EXPECT_EQ(Utf8(years->itemText(0)), "2020");
    EXPECT_EQ(Utf8(years->currentText()), "2024");
    Q_EMIT years->activated(0);
    EXPECT_EQ(Date_Box(), QDate(2020, 1, 1));
    EXPECT_EQ(Page_Text(), "new year 2020");

    Click("按钮_所有年份");
    EXPECT_EQ(years->count(), 121);
    EXPECT_EQ(Date_Box(), QDate(2020, 1, 1)); // the date box is not moved
}

TEST_F(Diary_Window_Test, SearchListsTheDaysAndChoosingOneShowsIt)
{
    program.Write("DIARY/2024/04/02.DIL", Page("去公园散步"));
    program.Write("DIARY/2023/08/15.DIL", Page("Went to the PARK"));
    Load();
    Find_Control<QLineEdit>(window, "编辑框_搜索关键字")->setText(QStringLiteral("公园"));
    Click("按钮_搜索日记");
    auto *list = Find_Control<QListWidget>(window, "列表框_搜索结果显示");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(Utf8(list->item(0)->text()), "2024-04-02");
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(Find_Control(window, "按钮_隐藏搜索结果")->isVisible());
    EXPECT_FALSE(Find_Control(window, "树型框_日历显示")->isVisible());
    list->setCurrentRow(0);
    EXPECT_EQ(Date_Box(), QDate(2024, 4, 2));
    EXPECT_EQ(Page_Text(), "去公园散步");

    Find_Control<QLineEdit>(window, "编辑框_搜索关键字")->setText(QStringLiteral("park"));
    Click("按钮_搜索日记");
    EXPECT_EQ(list->count(), 1);
    Find_Control<QLineEdit>(window, "编辑框_搜索关键字")->setText(QString());
    Click("按钮_搜索日记");
    EXPECT_EQ(list->count(), 3);

    Find_Control<QLineEdit>(window, "编辑框_搜索关键字")->setText(QStringLiteral("ansicpg")); // markup is not text
    Click("按钮_搜索日记");
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Codec::To_Utf8(shown[0].text), "搜索已经完毕!没有找到包含您查找的关键字的日记!");
    EXPECT_EQ(Codec::To_Utf8(shown[0].title), "没有找到");
    EXPECT_EQ(shown[0].flags, Dialogs::Ok);

    Click("按钮_隐藏搜索结果");
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(Find_Control(window, "树型框_日历显示")->isVisible());
}

TEST_F(Diary_Window_Test, DeletingDaysMonthsAndTheEmptiedYear)
{
    program.Write("DIARY/2024/02/11.DIL", Page("a"));
    program.Write("DIARY/2024/02/14.DIL", Page("b"));
    program.Write("DIARY/2024/03/01.DIL", Page("c"));
    Load();
    Mouse_Click(Node("2 月", "14 日"));
    EXPECT_EQ(Delete(Dialogs::Result_No), "您真的要删除 2024年2月14日 的日记吗?");
    EXPECT_TRUE(Files::Exists(program.Path("DIARY/2024/02/14.DIL")));

    Delete(Dialogs::Result_Yes); // one of two days: only its file
    EXPECT_FALSE(Files::Exists(program.Path("DIARY/2024/02/14.DIL")));
    EXPECT_TRUE(Files::Exists(program.Path("DIARY/2024/02/11.DIL")));
    EXPECT_EQ(Page_Text(), "b"); // the page stays

    Mouse_Click(Node("2 月", "11 日"));
    Delete(Dialogs::Result_Yes); // the month's only day: the month folder
    EXPECT_FALSE(Files::Is_Folder(program.Path("DIARY/2024/02")));

    // A click on a month shows its first day and selects that; the keyboard leaves the month selected.
    Find_Control<QTreeWidget>(window, "树型框_日历显示")->setCurrentItem(Node("5 月"));
    EXPECT_EQ(Delete(Dialogs::Result_Yes), "您真的要删除 2024年5月 的日记吗?");
    EXPECT_FALSE(Files::Is_Folder(program.Path("DIARY/2024/05")));
    EXPECT_TRUE(Files::Is_Folder(program.Path("DIARY/2024"))); // March still has a day

    Mouse_Click(Node("3 月", "1 日"));
    Delete(Dialogs::Result_Yes);
    EXPECT_FALSE(Files::Exists(program.Path("DIARY/2024"))); // the year's last day
}

// Delete acts on the node selected, even when the date box was moved elsewhere since.
TEST_F(Diary_Window_Test, TheHighlightFollowsTheNodeThePageShows)
{
    program.Write("DIARY/2024/03/01.DIL", Page("first of march"));
    program.Write("DIARY/2024/03/09.DIL", Page("ninth of march"));
    Load();
    auto *tree = Find_Control<QTreeWidget>(window, "树型框_日历显示");
    const auto highlighted = [tree] {
        const QList<QTreeWidgetItem *> selected = tree->selectedItems();
        return selected.size() == 1 ? Utf8(selected[0]->text(0)) : std::to_string(selected.size()) + " highlighted";
    };
    Mouse_Click(Node("3 月"));
    EXPECT_EQ(Page_Text(), "first of march");
    EXPECT_EQ(highlighted(), "1 日");
    EXPECT_EQ(Selected_Node(), "1 日");
    EXPECT_EQ(Delete(Dialogs::Result_No), "您真的要删除 2024年3月1日 的日记吗?");

    Mouse_Click(Node("3 月", "9 日"));
    EXPECT_EQ(highlighted(), "9 日");
    Mouse_Click(Node("4 月")); // no days: the date stays and its node is highlighted again
    EXPECT_EQ(Page_Text(), "ninth of march");
    EXPECT_EQ(highlighted(), "9 日");
}

TEST_F(Diary_Window_Test, DeleteTakesTheSelectedNodesDay)
{
    program.Write("DIARY/2024/02/11.DIL", Page("only day of february"));
    program.Write("DIARY/2020/01/01.DIL", Page("2020"));
    program.Write("DIARY/2020/01/02.DIL", Page("2020 too"));
    Load();
    Mouse_Click(Node("2 月", "11 日"));
    Find_Control<QComboBox>(window, "组合框_最近年份显示")->lineEdit()->setText(QStringLiteral("2020"));
    Q_EMIT Find_Control<QComboBox>(window, "组合框_最近年份显示")->lineEdit()->textEdited(QStringLiteral("2020"));
    EXPECT_EQ(Date_Box(), QDate(2020, 1, 1));
    EXPECT_EQ(Delete(Dialogs::Result_Yes), "您真的要删除 2024年2月11日 的日记吗?");
    EXPECT_FALSE(Files::Exists(program.Path("DIARY/2024/02")));
    EXPECT_TRUE(Files::Exists(program.Path("DIARY/2020/01/01.DIL")));
    EXPECT_TRUE(Files::Exists(program.Path("DIARY/2020/01/02.DIL")));
}

TEST_F(Diary_Window_Test, BackupAndRestoreThroughTheirDialogs)
{
    program.Write("DIARY/2024/05/06.DIL", Page("monday", "2"));
    Load();
    Click("按钮_备份菜单");
    EXPECT_TRUE(Find_Control(window, "菜单_日记备份")->isVisible());
    std::string archive = program.Path("may.DBAK");
    Dialog_Script::Answer_Text(archive);
    Click("按钮_备份_月");
    EXPECT_FALSE(Find_Control(window, "菜单_日记备份")->isVisible());
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Codec::To_Utf8(shown[0].title), "请输入要保存日记备份的文件名");
    EXPECT_EQ(Codec::To_Utf8(shown[0].text), "日记备份文件(*.DBAK)|*.DBAK");
    ASSERT_TRUE(Files::Exists(archive));

    Dialog_Script::Answer_Text(std::nullopt);
    Click("按钮_还原"); // cancelling the dialog asks nothing
    EXPECT_EQ(Shown().size(), 1u);

    program.Write("DIARY/2024/06/01.DIL", Page("june"));
    program.Write("DIARY/2024/05/06.DIL", Page("overwritten"));
    Dialog_Script::Answer_Text(archive);
    Dialog_Script::Answer_Message(Dialogs::Result_Cancel);
    Click("按钮_还原");
    EXPECT_EQ(Codec::To_Utf8(Shown().back().text), "是否保存日记库中已经编写的原始日记?");
    EXPECT_EQ(Day_File("2024/05/06.DIL"), Page("overwritten"));

    Mouse_Click(Node("5 月", "6 日"));
    ASSERT_EQ(Delete(Dialogs::Result_Yes), "您真的要删除 2024年5月6日 的日记吗?");
    ASSERT_NE(Tree()[5], "  6 日");
    Dialog_Script::Answer_Text(archive);
    Dialog_Script::Answer_Message(Dialogs::Result_No);
    Click("按钮_还原");
    EXPECT_EQ(Day_File("2024/05/06.DIL"), Page("monday", "2"));
    EXPECT_FALSE(Files::Exists(program.Path("DIARY/2024/06")));
    EXPECT_EQ(Tree()[4], "5 月");
    EXPECT_EQ(Tree()[5], "  6 日"); // rebuilt although the year did not change
}

// An archive that restores no day keeps the diary, whichever answer, and says why.
// Two windows (two copies of the program) on one diary: a save over a day the other saved since
// asks which to keep; 否 shows the day as the other saved it, 是 writes this page.
TEST_F(Diary_Window_Test, TwoWindowsOnOneDiaryNeverOverwriteEachOtherSilently)
{
    program.Write("DIARY/2024/05/07.DIL", Page("shared"));
    Load();
    auto *other = new Diary_Window;
    Windows::Show(other, false);
    auto type = [](Diary_Window *in, const char *text) {
        QTextEdit *editor = Find_Control<QTextEdit>(in, "日记编辑区");
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText(QString::fromUtf8(text));
    };
    auto save = [](Diary_Window *in) { Find_Control<QAbstractButton>(in, "按钮_保存日记")->click(); };

    type(window, " from A");
    save(window);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Day_File("2024/05/07.DIL"), Page("shared from A"));

    type(other, " from B");
    Dialog_Script::Answer_Message(Dialogs::Result_No);
    save(other);
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].flags, Dialogs::Yes_No);
    EXPECT_NE(Codec::To_Utf8(shown[0].text).find("被另一个程序修改过"), std::string::npos);
    EXPECT_EQ(Day_File("2024/05/07.DIL"), Page("shared from A"));
    EXPECT_EQ(Utf8(Find_Control<QTextEdit>(other, "日记编辑区")->toPlainText()), "shared from A");

    type(other, ", then B"); // read again: no question
    save(other);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Day_File("2024/05/07.DIL"), Page("shared from A, then B"));

    type(window, " again");
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Pick(QDate(2024, 5, 8)); // leaving asks to save, and the save asks which to keep
    EXPECT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Day_File("2024/05/07.DIL"), Page("shared from A again"));

    Files::Delete_File(program.Path("DIARY/2024/05/07.DIL")); // the other deleted the day
    type(window, " and more");
    Dialog_Script::Answer_Message(Dialogs::Result_No);
    save(window);
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_FALSE(Files::Exists(program.Path("DIARY/2024/05/07.DIL"))) << "no empty day is left";
    other->Destroy();
}

// A backup that cannot be written (its folder is a file, the disk is full, the folder is
// read-only) says so and why, and leaves no archive, whole or partial.
TEST_F(Diary_Window_Test, ABackupThatCannotBeWrittenSaysWhyAndLeavesNoArchive)
{
    std::mt19937 random(7);
    for (int day = 1; day <= 20; ++day) { // 60 KiB that do not compress
        std::string bytes(3000, '\0');
        for (char &byte : bytes)
            byte = static_cast<char>(random());
        program.Write("DIARY/2024/04/" + std::string(day < 10 ? "0" : "") + std::to_string(day) + ".DIL", bytes);
    }
    program.Write("blocked", "a file where a folder is named");
    Files::Create_Folder(program.Path("read-only"));
    ::chmod(Files::Native_Path(program.Path("read-only")).c_str(), 0500);
    Load();
    struct Case
    {
        const char *label;
        std::string folder;
        rlim_t file_size_limit;
    };
    std::vector<Case> cases {{"folder is a file", program.Path("blocked"), RLIM_INFINITY},
                             {"full disk", program.Path("full"), 16 << 10}};
    if (::geteuid() != 0) // root writes into a read-only folder
        cases.push_back({"read-only folder", program.Path("read-only"), RLIM_INFINITY});
    Files::Create_Folder(program.Path("full"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        struct rlimit limit
        {
        }, kept {};
        ::getrlimit(RLIMIT_FSIZE, &kept);
        limit = kept;
        limit.rlim_cur = std::min(c.file_size_limit, kept.rlim_max);
        auto *old_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Click("按钮_备份菜单");
        Dialog_Script::Answer_Text(c.folder + "/all.DBAK");
        Click("按钮_备份_全部");
        ::setrlimit(RLIMIT_FSIZE, &kept);
        std::signal(SIGXFSZ, old_handler);
        auto shown = Shown();
        ASSERT_EQ(shown.size(), 2u); // the file dialog, then the failure
        EXPECT_EQ(shown[1].flags, Dialogs::Warning);
        EXPECT_TRUE(Codec::To_Utf8(shown[1].text).starts_with("日记备份失败,没有生成备份文件。原因:"))
            << Codec::To_Utf8(shown[1].text);
        if (Files::Is_Folder(c.folder)) {
            EXPECT_TRUE(Files::Find(c.folder + "/*").empty());
        }
    }
    EXPECT_TRUE(Files::Find(program.Path("DIARY_BAK*"), Files::Entry_Kind::Folders).empty());
    ::chmod(Files::Native_Path(program.Path("read-only")).c_str(), 0700);
}

TEST_F(Diary_Window_Test, ARestoreOfNothingKeepsTheDiaryAndSaysWhy)
{
    program.Write("DIARY/2024/05/06.DIL", Page("monday", "2"));
    Load();
    Shown();
    program.Write("empty.DBAK", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    for (Dialogs::Result answer : {Dialogs::Result_No, Dialogs::Result_Yes}) {
        Dialog_Script::Answer_Text(program.Path("empty.DBAK"));
        Dialog_Script::Answer_Message(answer);
        Click("按钮_还原");
        auto shown = Shown();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(Codec::To_Utf8(shown[2].text), "备份文件中没有可以还原的日记。原有的日记没有改动。");
        EXPECT_EQ(Day_File("2024/05/06.DIL"), Page("monday", "2"));
    }
}

// Day files as other editors wrote them, today's page each. Opened and closed, none changes by a
// byte. One the editor writes back whole takes typing and keeps the rest of its text; one holding
// what the editor cannot write back opens read-only, says why, and is never written.
TEST_F(Diary_Window_Test, DayFilesStayWholeThroughTheWindow)
{
    const std::string head =
        "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
        "\\viewkind4\\uc1\\pard\\f0\\fs18 before\\par ";
    struct Case
    {
        const char *label;
        const char *name; // in DIARY/2024/05
        std::string bytes;
        const char *notice; // "" when the page can be typed on
    };
    const Case cases[] = {
        {"text only", "07.DIL", head + "after\\par}\r\n1", ""},
        {"another editor's page", "07.DIL", "{\\rtf1\\ansi{\\info{\\author x}}{\\*\\generator g;}before\\par after}3",
         ""},
        {"lower-case name", "07.dil", head + "after\\par}\r\n1", ""},
        {"png", "07.DIL", head + "{\\pict\\pngblip\\picw4\\pich4 " + Picture_Hex("PNG") + "}after\\par}\r\n1", ""},
        {"jpeg", "07.DIL", head + "{\\*\\shppict{\\pict\\jpegblip " + Picture_Hex("JPEG") + "}}after\\par}\r\n1", ""},
        {"dib", "07.DIL", head + "{\\pict\\dibitmap0\\picwgoal60 " + Picture_Hex("DIB") + "}after\\par}\r\n1", ""},
        {"damaged png", "07.DIL", head + "{\\pict\\pngblip 89504e47}after\\par}\r\n1", "图片"},
        {"metafile", "07.DIL", head + "{\\pict\\wmetafile8 0100}after\\par}\r\n1", "图片"},
        {"table", "07.DIL", head + "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\pard after\\par}\r\n1",
         ""},
        {"nested table", "07.DIL",
         head + "\\trowd\\cellx1000\\intbl\\itap2 a\\nestcell{\\*\\nesttableprops\\nestrow}\\cell\\row\\pard "
                "after\\par}\r\n1",
         "表格"},
        {"ole object", "07.DIL", head + "{\\object\\objemb{\\*\\objdata 0105}}after\\par}\r\n1", "OLE 对象"},
        {"field", "07.DIL", head + "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}after\\par}\r\n1", "域"},
        {"list", "07.DIL", head + "{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody}after\\par}\r\n1", "列表"},
        {"footnote", "07.DIL", head + "after{\\footnote note}\\par}\r\n1", "脚注"},
        {"header", "07.DIL", head + "{\\header top}after\\par}\r\n1", "页眉页脚"},
        {"text after a NUL", "07.DIL", head + "after\\par}\r\n1" + std::string(1, '\0') + "hidden", "空字符"},
        {"over the limit", "07.DIL", head + std::string(std::size_t(9) << 20, 'a') + "}1", "超过了 8 MB"},
        {"not rtf", "07.DIL", "plain notes, not rtf", "不是日记编辑区的格式"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        std::string file = std::string("2024/05/") + c.name;
        program.Write("DIARY/" + file, c.bytes);
        Load();
        Close();
        EXPECT_EQ(Day_File(file.c_str()), c.bytes);

        Load();
        auto *editor = Find_Control<QTextEdit>(window, "日记编辑区");
        auto *notice = Find_Control<QLabel>(window, "标签_只读说明");
        bool locked = *c.notice != '\0';
        EXPECT_EQ(editor->isReadOnly(), locked);
        EXPECT_EQ(notice->isVisible(), locked);
        EXPECT_NE(Utf8(notice->text()).find(c.notice), std::string::npos) << Utf8(notice->text());
        QTest::keyClicks(editor, QStringLiteral("typed"));
        Click("按钮_保存日记");
        Pick(QDate(2024, 5, 8)); // no question: nothing to lose, or nothing typed
        EXPECT_TRUE(Shown().empty());
        std::string saved = Day_File(file.c_str());
        if (locked) {
            EXPECT_EQ(saved, c.bytes);
        } else {
            EXPECT_NE(saved.find("typed"), std::string::npos);
            EXPECT_NE(saved.find("before"), std::string::npos);
            EXPECT_NE(saved.find("after"), std::string::npos);
            if (c.bytes.find("\\trowd") != std::string::npos) {
                EXPECT_NE(saved.find("\\trowd\\cellx1000\\cellx2000"), std::string::npos)
                    << "the table is written back";
                EXPECT_NE(saved.find("a\\cell"), std::string::npos);
            }
            for (const char *format : {"PNG", "JPEG", "DIB"}) {
                std::string hex = Picture_Hex(format);
                if (c.bytes.find(hex) != std::string::npos) {
                    std::string digits = saved;
                    std::erase_if(digits, [](char ch) { return ch == '\r' || ch == '\n'; });
                    EXPECT_NE(digits.find(hex), std::string::npos) << "the picture is written back";
                }
            }
        }
        EXPECT_FALSE(Files::Exists(program.Path("DIARY/2024/05/07.DIL")) && std::string(c.name) != "07.DIL");
        Close();
        Files::Remove_Tree(program.Path("DIARY"));
    }
}

TEST_F(Diary_Window_Test, ClosingFollowsTheContract)
{
    Load();
    Type_In_Page("lost");
    Close();
    EXPECT_EQ(shell.restored, 1);
    EXPECT_EQ(Day_File("2024/05/07.DIL"), Template_Rendering() + "1");

    Load()->Keep_Opening({.from_menu = true});
    Close();
    EXPECT_EQ(shell.restored, 1);
}

TEST_F(Diary_Window_Test, HintsToolsAndTheEditorsMenu)
{
    Load();
    const std::pair<const char *, const char *> hints[] = {
        {"按钮_搜索日记", "[日记搜索] - 搜索包含指定关键字的日记! 为空则显示所有编写的日记!"},
        {"编辑框_搜索关键字", "[日记搜索] - 搜索包含指定关键字的日记! 为空则显示所有编写的日记!"},
        {"列表框_搜索结果显示", "显示的是包含您要搜索关键字的日记!选择即可查看!"},
        {"按钮_写过日记年份", "显示所有含有用户编写过日记的年份!"},
        {"按钮_所有年份", "显示前60年和后60年的年份并指向今年!"},
        {"组合框_最近年份显示", "直接跳到指定的年份,以便快速的查看和管理日记!"},
        {"日期框", "[用户选择的日期] - 指向一个日期,日记编辑区将显示此日的日记,此用户可以在指向的日期编写/删除日记!"},
        {"日记按钮_回到今天", "您选择的日期将回到今天!"},
        {"按钮_编写日记", "[写日记] - 在用户选择的日期编写日记!"},
        {"按钮_删除", "[删除日记] - 删除日记选择区您所选择的日期或者月份的日记!"},
        {"树型框_日历显示", "[日记选择区] - 您可以在指定的月份通过[写日记]按钮来创建日记!"},
        {"日记编辑区", "[日记编辑区] - 您编写日记的地方! 写完记得保存呕!"},
        {"按钮_保存日记", "[保存日记] - 保存您的日记!!"},
        {"按钮_撤消", "撤消到上一次操作的内容"},
        {"按钮_剪切", "剪辑用户选择的文本!"},
        {"按钮_复制", "复制用户选择的文本!"},
        {"按钮_粘贴", "粘贴剪辑板中的文本到用户选择的位置!"},
        {"组合框_字号大小", "[设置字号] - 设置您选择区域的字体大小!"},
        {"按钮_天气", "查看和选择指定日期的天气情况!"},
        {"按钮_备份菜单", "[备份日记] - 备份您的日记!"},
        {"按钮_还原", "[备份日记] - 还原备份的日记!"},
    };
    for (auto [name, hint] : hints) {
        QWidget *control = Find_Control(window, name);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
            control = area->viewport(); // the mouse moves over a scrolled area's viewport
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), control->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(control, &move);
        EXPECT_EQ(Text("标签_说明显示"), std::string(" ::: ") + hint) << name;
    }
    // The result list appears under a pointer that does not move: it gets an enter and no move.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(Find_Control<QListWidget>(window, "列表框_搜索结果显示")->viewport(), &enter);
    EXPECT_EQ(Text("标签_说明显示"), std::string(" ::: ") + "显示的是包含您要搜索关键字的日记!选择即可查看!");

    auto *menu = Find_Control<QMenu>(window, "日记编辑菜单");
    std::vector<std::string> items;
    for (QAction *action : menu->actions())
        items.push_back(action->isSeparator() ? "-" : Utf8(action->text()));
    EXPECT_EQ(items, (std::vector<std::string> {"保存日记", "-", "撤消", "剪切", "复制", "粘贴", "-", "正常", "粗体",
                                                "斜体", "下划线", "-", "居左", "居中", "居右"}));

    QTextEdit *editor = Find_Control<QTextEdit>(window, "日记编辑区");
    editor->selectAll();
    QTest::mouseClick(Find_Control(window, "标签_颜色_红"), Qt::LeftButton);
    EXPECT_EQ(editor->textCursor().charFormat().foreground().color(), QColor(255, 0, 0));
    menu->actions().at(8)->trigger(); // 粗体
    EXPECT_EQ(editor->textCursor().charFormat().fontWeight(), QFont::Bold);
    menu->actions().at(0)->trigger(); // 保存日记
    EXPECT_NE(Day_File("2024/05/07.DIL"), Template_Rendering() + "1");
}

// Pressing a tool or a swatch never drags the window; pressing the background does.
TEST_F(Diary_Window_Test, OnlyTheBackgroundDragsTheWindow)
{
    Load();
    QPoint start = window->pos();
    auto drag = [&](QWidget *from, QPoint at) {
        QTest::mouseMove(from, at);
        QTest::mousePress(from, Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(40, 30)),
                         from->mapToGlobal(QPointF(at + QPoint(40, 30))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QTest::mouseRelease(from, Qt::LeftButton, {}, at + QPoint(40, 30));
    };
    QMouseEvent over_panel(QEvent::MouseMove, QPointF(1, 1), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Find_Control(window, "外形框_背景1"), &over_panel);
    drag(Find_Control(window, "标签_颜色_蓝"), QPoint(8, 8));
    EXPECT_EQ(window->pos(), start);

    QMouseEvent over_window(QEvent::MouseMove, QPointF(10, 480), QPointF(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &over_window);
    drag(window, QPoint(10, 480));
    EXPECT_NE(window->pos(), start);
}

TEST_F(Diary_Window_Test, ExpandingAMonthShowsItsFirstDay)
{
    program.Write("DIARY/2024/09/21.DIL", Page("autumn"));
    program.Write("DIARY/2024/09/05.DIL", Page("september"));
    Load();
    auto *tree = Find_Control<QTreeWidget>(window, "树型框_日历显示");
    tree->setCurrentItem(Node("9 月"));
    QTest::keyClick(tree, Qt::Key_Right);
    EXPECT_TRUE(Node("9 月")->isExpanded());
    EXPECT_EQ(Date_Box(), QDate(2024, 9, 5));
    EXPECT_EQ(Page_Text(), "september");
    EXPECT_EQ(Selected_Node(), "5 日");
}

// Whatever moves the view, the highlight, the one month expanded and the year row name the day
// whose page is shown.
TEST_F(Diary_Window_Test, TheTreeAndTheYearRowNameThePageShown)
{
    program.Write("DIARY/2024/02/01.DIL", Page("first of february"));
    program.Write("DIARY/2024/02/11.DIL", Page("eleventh of february"));
    program.Write("DIARY/2020/03/05.DIL", Page("march 2020"));
    program.Write("DIARY/2023/08/15.DIL", Page("summer Picnic"));
    Load();
    auto *years = Find_Control<QComboBox>(window, "组合框_最近年份显示");
    const auto view = [&] {
        auto *tree = Find_Control<QTreeWidget>(window, "树型框_日历显示");
        std::string expanded;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->isExpanded())
                expanded += (expanded.empty() ? "" : ",") + Utf8(tree->topLevelItem(i)->text(0));
        const QList<QTreeWidgetItem *> selected = tree->selectedItems();
        std::string highlighted = selected.size() == 1 ? Utf8(selected[0]->text(0)) : "none";
        return Page_Text() + " | " + highlighted + " in " + expanded + " | " + Utf8(years->currentText());
    };
    EXPECT_EQ(view(), "\t | 7 日 in 5 月 | 2024");

    Mouse_Click(Node("2 月"));
    EXPECT_EQ(view(), "first of february | 1 日 in 2 月 | 2024");
    EXPECT_EQ(Delete(Dialogs::Result_No), "您真的要删除 2024年2月1日 的日记吗?");

    Pick(QDate(2024, 3, 9)); // no page: the view stays
    EXPECT_EQ(view(), "first of february | 1 日 in 2 月 | 2024");
    EXPECT_EQ(Date_Box(), QDate(2024, 3, 9));

    Q_EMIT years->activated(years->findText(QStringLiteral("2022"))); // a year without pages
    EXPECT_EQ(view(), "first of february | 1 日 in 2 月 | 2024");
    EXPECT_EQ(Delete(Dialogs::Result_No), "您真的要删除 2024年2月1日 的日记吗?");

    Q_EMIT years->activated(years->findText(QStringLiteral("2020"))); // no page on 1 January: its first
    EXPECT_EQ(view(), "march 2020 | 5 日 in 3 月 | 2020");
    EXPECT_EQ(Date_Box(), QDate(2020, 3, 5));

    Find_Control<QLineEdit>(window, "编辑框_搜索关键字")->setText(QStringLiteral("picnic"));
    Click("按钮_搜索日记");
    Find_Control<QListWidget>(window, "列表框_搜索结果显示")->setCurrentRow(0);
    Click("按钮_隐藏搜索结果");
    EXPECT_EQ(view(), "summer Picnic | 15 日 in 8 月 | 2023");
}

// Listing the years points the list at this year or at the last year of the diary (today is written); the box still
// names the year of the page shown.
TEST_F(Diary_Window_Test, ListingTheYearsKeepsTheYearOfThePageShown)
{
    program.Write("DIARY/2020/03/05.DIL", Page("march 2020"));
    program.Write("DIARY/2023/08/15.DIL", Page("summer"));
    Load();
    auto *years = Find_Control<QComboBox>(window, "组合框_最近年份显示");
    Pick(QDate(2020, 3, 5));
    const std::pair<const char *, const char *> buttons[] = {{"按钮_写过日记年份", "2024"}, {"按钮_所有年份", "2024"}};
    for (auto [button, pointed] : buttons) {
        Click(button);
        EXPECT_EQ(Utf8(years->currentText()), "2020") << button;
        EXPECT_EQ(Utf8(years->itemText(years->currentIndex())), pointed) << button;
    }
    EXPECT_EQ(Page_Text(), "march 2020");
}

// The tree names days of the year it shows, whatever year the date box was moved to meanwhile.
TEST_F(Diary_Window_Test, ATreeClickOpensTheTreesDayAfterTheDateBoxMovedToAnotherYear)
{
    program.Write("DIARY/2024/02/01.DIL", Page("first of february"));
    program.Write("DIARY/2022/02/01.DIL", Page("two years before"));
    Load();
    Pick(QDate(2022, 3, 9)); // no page: the tree stays on 2024
    Mouse_Click(Node("2 月"));
    EXPECT_EQ(Page_Text(), "first of february");
    EXPECT_EQ(Date_Box(), QDate(2024, 2, 1));
    Pick(QDate(2022, 3, 9));
    Mouse_Click(Node("5 月", "7 日"));
    EXPECT_EQ(Page_Text(), "\t");
    EXPECT_EQ(Date_Box(), QDate(2024, 5, 7));
}

TEST_F(Diary_Window_Test, AHugeDayFileOpensQuicklyAndStaysAsItWas)
{
    std::string huge = "{\\rtf1 " + std::string(50u << 20, 'a') + "}1";
    program.Write("DIARY/2024/05/07.DIL", huge);
    Load();
    EXPECT_EQ(Page_Text(), "");
    EXPECT_EQ(Weather_Hint(), "晴天");
    EXPECT_TRUE(Find_Control<QLabel>(window, "标签_只读说明")->isVisible());
    EXPECT_EQ(Files::Size(program.Path("DIARY/2024/05/07.DIL")), static_cast<long long>(huge.size()));
    EXPECT_TRUE(Shown().empty());
}

// A page as another editor wrote it differs from the editor's rendering: no change, no question,
// however often the date moves; one change asks once.
TEST_F(Diary_Window_Test, TheQuestionComesOnceForEachChange)
{
    program.Write("DIARY/2024/05/07.DIL", "{\\rtf1\\ansi hello}1");
    program.Write("DIARY/2024/05/08.DIL", "{\\rtf1\\ansi next}1");
    Load();
    for (int day : {8, 7, 8, 7})
        Pick(QDate(2024, 5, day));
    EXPECT_TRUE(Shown().empty());
    Type_In_Page(" world");
    Dialog_Script::Answer_Message(Dialogs::Result_No);
    Pick(QDate(2024, 5, 8));
    Pick(QDate(2024, 5, 7));
    Pick(QDate(2024, 5, 8));
    EXPECT_EQ(Shown().size(), 1u);
}

// A page larger than a day file is read at is never written: the old file stays, the user is told.
TEST_F(Diary_Window_Test, APageLargerThanADayIsReadIsNotSaved)
{
    program.Write("DIARY/2024/05/07.DIL", Page("small"));
    Load();
    QString line = QString(1023, QLatin1Char('a')) + QLatin1Char('\n');
    Find_Control<QTextEdit>(window, "日记编辑区")->insertPlainText(line.repeated(9 << 10)); // 9 MiB in short paragraphs
    Click("按钮_保存日记");
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].flags, Dialogs::Warning);
    EXPECT_EQ(Day_File("2024/05/07.DIL"), Page("small"));
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Pick(QDate(2024, 5, 8)); // yes to the question: refused again, and said so
    shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].flags, Dialogs::Warning);
    EXPECT_EQ(Day_File("2024/05/07.DIL"), Page("small"));
}

// The day's folders went with a restore that did not keep the diary: saving writes them anew, and
// the restore asked about the changed page first.
TEST_F(Diary_Window_Test, ASaveAfterARestoreThatTookTheDayWritesItAnew)
{
    program.Write("DIARY/2023/01/01.DIL", Page("new year 2023"));
    std::string archive = program.Path("2023.DBAK");
    ASSERT_TRUE(Diary_Backup::Backup_Diaries(Diary_Backup::Day, QDate(2023, 1, 1), archive));
    Load();
    Shown();
    Type_In_Page("before the restore");
    Dialog_Script::Answer_Text(archive);
    Dialog_Script::Answer_Message(Dialogs::Result_No); // do not keep the diary
    Dialog_Script::Answer_Message(Dialogs::Result_No); // nor save the page
    Click("按钮_还原");
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(Codec::To_Utf8(shown[2].text), "您编写的日记还没有保存,现在保存吗?");
    EXPECT_FALSE(Files::Exists(program.Path("DIARY/2024")));
    EXPECT_EQ(Page_Text(), "\tbefore the restore");
    EXPECT_EQ(Tree().size(), 12u); // read again: 2024 has no page left
    EXPECT_EQ(program.Read("DIARY/2023/01/01.DIL"), Page("new year 2023"));

    Type_In_Page(", after it");
    Click("按钮_保存日记");
    EXPECT_TRUE(Shown().empty());
    QTextDocument saved;
    Rtf::Read(Day_File("2024/05/07.DIL"), saved);
    EXPECT_EQ(Utf8(saved.toPlainText()), "\tbefore the restore, after it");
    EXPECT_FALSE(Find_Control<QTextEdit>(window, "日记编辑区")->document()->isModified());
}

// A save that writes the shown day's file anew gives the day its node, highlighted.
TEST_F(Diary_Window_Test, ASaveThatWritesTheDayAnewGivesItItsNode)
{
    program.Write("DIARY/2024/05/01.DIL", Page("first of may"));
    std::string archive = program.Path("may.DBAK");
    ASSERT_TRUE(Diary_Backup::Backup_Diaries(Diary_Backup::Month, QDate(2024, 5, 1), archive));
    Load();
    Type_In_Page("today");
    Click("按钮_保存日记");
    Dialog_Script::Answer_Text(archive);
    Dialog_Script::Answer_Message(Dialogs::Result_No); // the diary replaced: today has no page
    Click("按钮_还原");
    EXPECT_EQ(Tree()[5], "  1 日");
    EXPECT_EQ(Tree()[6], "6 月");
    Type_In_Page(" again");
    Click("按钮_保存日记");
    Shown();
    EXPECT_EQ(Tree()[6], "  7 日");
    EXPECT_EQ(Tree()[7], "6 月");
    EXPECT_EQ(Selected_Node(), "7 日");
    Pick(QDate(2024, 5, 1));
    Pick(QDate(2024, 5, 7));
    EXPECT_EQ(Page_Text(), "\ttoday again");
    EXPECT_EQ(Tree()[7], "6 月");
}

// Saved before the restore, the page is then read again from the restored diary.
TEST_F(Diary_Window_Test, ARestoreSavesTheChangedPageFirstAndShowsTheRestoredOne)
{
    program.Write("DIARY/2024/05/07.DIL", Page("from the archive", "4"));
    std::string archive = program.Path("today.DBAK");
    ASSERT_TRUE(Diary_Backup::Backup_Diaries(Diary_Backup::Day, QDate(2024, 5, 7), archive));
    program.Write("DIARY/2024/05/07.DIL", Page("written since"));
    Load();
    Type_In_Page(" and changed");
    Dialog_Script::Answer_Text(archive);
    Dialog_Script::Answer_Message(Dialogs::Result_Yes); // keep the diary
    Dialog_Script::Answer_Message(Dialogs::Result_Yes); // save the page first
    Click("按钮_还原");
    EXPECT_EQ(Shown().size(), 3u);
    EXPECT_EQ(Page_Text(), "from the archive");
    EXPECT_EQ(Weather_Hint(), "雪天");
    EXPECT_EQ(Day_File("2024/05/07.DIL"), Page("from the archive", "4"));
    Pick(QDate(2024, 5, 6)); // nothing changed since it was read: no question
    EXPECT_TRUE(Shown().empty());
}

// The day shown is read again from the restored diary also where the date box has moved to a
// day without a page: a save afterwards never writes the page it had before over the restored one.
TEST_F(Diary_Window_Test, ARestoreReadsTheDayShownAgainWhereTheDateBoxMovedOn)
{
    for (Dialogs::Result keep : {Dialogs::Result_Yes, Dialogs::Result_No}) {
        program.Write("DIARY/2024/02/01.DIL", Page("as restored", "2"));
        std::string archive = program.Path("february.DBAK");
        ASSERT_TRUE(Diary_Backup::Backup_Diaries(Diary_Backup::Day, QDate(2024, 2, 1), archive));
        program.Write("DIARY/2024/02/01.DIL", Page("as it was"));
        Load();
        Pick(QDate(2024, 2, 1));
        Pick(QDate(2024, 3, 9)); // no page: the first of February stays shown
        Shown();
        Dialog_Script::Answer_Text(archive);
        Dialog_Script::Answer_Message(keep);
        Click("按钮_还原");
        EXPECT_EQ(Shown().size(), 2u);
        EXPECT_EQ(Page_Text(), "as restored");
        EXPECT_EQ(Weather_Hint(), "阴天");
        Type_In_Page(" and more");
        Click("按钮_保存日记");
        EXPECT_EQ(Day_File("2024/02/01.DIL"), Page("as restored and more", "2")) << keep;
        Close();
    }
}

// A write that fails keeps the page changed and says why; leaving the day to save it stays there.
TEST_F(Diary_Window_Test, AFailedSaveKeepsThePageAndSaysWhy)
{
    program.Write("DIARY/2024/05/06.DIL", Page("monday"));
    Load();
    Type_In_Page("keep me");
    Files::Remove_Tree(program.Path("DIARY/2024/05"));
    program.Write("DIARY/2024/05", "a file where the month folder was");
    Click("按钮_保存日记");
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].flags, Dialogs::Warning);
    EXPECT_TRUE(Codec::To_Utf8(shown[0].text).starts_with("日记没有保存。原因:cannot create the folder "))
        << Codec::To_Utf8(shown[0].text);
    EXPECT_TRUE(Find_Control<QTextEdit>(window, "日记编辑区")->document()->isModified());

    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Pick(QDate(2024, 5, 8));
    EXPECT_EQ(Shown().size(), 2u); // the question, then why it was not saved
    EXPECT_EQ(Date_Box(), QDate(2024, 5, 7));
    EXPECT_EQ(Page_Text(), "\tkeep me");

    Files::Delete_File(program.Path("DIARY/2024/05"));
    Dialog_Script::Answer_Message(Dialogs::Result_Yes); // its file went: keep the page
    Click("按钮_保存日记");
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_NE(Day_File("2024/05/07.DIL").find("keep me"), std::string::npos);
}

// A search hit or 回到今天, whose refresh runs twice, asks once when the changed page cannot be
// saved: the page stays.
TEST_F(Diary_Window_Test, NavigationThatRefreshesTwiceAsksOnceWhenThePageCannotBeSaved)
{
    for (bool search : {true, false}) {
        program.Write("DIARY/2023/08/15.DIL", Page("summer picnic"));
        program.Write("DIARY/2024/04/02.DIL", Page("april"));
        Load();
        Pick(QDate(2024, 4, 2));
        Type_In_Page(" keep me");
        Files::Remove_Tree(program.Path("DIARY/2024/04"));
        program.Write("DIARY/2024/04", "a file where the month folder was");
        Shown();
        Dialog_Script::Answer_Message(Dialogs::Result_Yes);
        Dialog_Script::Answer_Message(Dialogs::Result_Yes);
        if (search) {
            Find_Control<QLineEdit>(window, "编辑框_搜索关键字")->setText(QStringLiteral("picnic"));
            Click("按钮_搜索日记");
            Find_Control<QListWidget>(window, "列表框_搜索结果显示")->setCurrentRow(0);
        } else {
            Click("日记按钮_回到今天");
        }
        EXPECT_EQ(Shown().size(), 2u) << search; // the question, then why it was not saved
        EXPECT_EQ(Page_Text(), "april keep me") << search;
        EXPECT_EQ(Date_Box(), QDate(2024, 4, 2)) << search;
        Close();
        Files::Delete_File(program.Path("DIARY/2024/04"));
    }
}

// A new day's page that cannot be written is said once; the blank page is no change to ask about.
TEST_F(Diary_Window_Test, ANewPageThatCannotBeWrittenIsSaidOnce)
{
    program.Write("DIARY", "a file where the diary folder goes");
    Load();
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Codec::To_Utf8(shown[0].title), "写日记");
    EXPECT_EQ(window->Open_Diary_Path(), program.Directory() + "/DIARY/2024\\05\\07.DIL");
    Pick(QDate(2024, 5, 8));
    EXPECT_TRUE(Shown().empty());

    Files::Delete_File(program.Path("DIARY"));
    Pick(QDate(2024, 5, 7));
    Type_In_Page("written at last");
    Click("按钮_保存日记");
    EXPECT_TRUE(Shown().empty());
    EXPECT_NE(Day_File("2024/05/07.DIL").find("written at last"), std::string::npos);
}

// A diary that a killed restore left aside where a diary folder is there again is kept, and said.
TEST_F(Diary_Window_Test, ADiaryKeptAsideByTheCleanupIsTold)
{
    program.Write("DIARY_RESTORE.1.x0x0x0/OLD/2024/05/01.DIL", Page("old first of may"));
    program.Write("DIARY/2024/05/07.DIL", Page("written since"));
    Load();
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    std::string kept = program.Directory() + "/" + G("DIARY_原有日记1");
    EXPECT_EQ(Codec::To_Utf8(shown[0].text),
              "上次还原日记时程序被中断,原有的日记无法放回原处,已保留在文件夹 " + Codec::To_Utf8(kept) + " 中。");
    EXPECT_EQ(Files::Read_File(kept + "/2024/05/01.DIL"), Page("old first of may"));
    EXPECT_FALSE(Files::Exists(program.Path("DIARY_RESTORE.1.x0x0x0")));
}

// A large page is read off the UI thread: meanwhile the editor shows nothing and is bound to no
// file; a page read for a day the user has left since is dropped.
TEST_F(Diary_Window_Test, ALargePageIsReadInTheBackground)
{
    QString lines;
    for (int line = 0; line < 20000; ++line)
        lines += QStringLiteral("line %1\n").arg(line);
    lines.chop(1);
    std::string large = Page(lines.toUtf8().constData(), "3");
    ASSERT_GT(static_cast<long long>(large.size()), Day_Read_Job::Background_Bytes);
    program.Write("DIARY/2024/05/08.DIL", large);
    program.Write("DIARY/2024/05/06.DIL", Page("monday"));
    Load();
    auto *editor = Find_Control<QTextEdit>(window, "日记编辑区");
    // Every read ended and what it handed over taken (the hand-over is queued before the end).
    const auto read_all = [] {
        bool ended = Running_Work::Wait_All(60000, [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); });
        QCoreApplication::sendPostedEvents();
        return ended;
    };

    Pick(QDate(2024, 5, 8));
    EXPECT_EQ(window->Open_Diary_Path(), "");
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_EQ(Text("标签_日期标题显示"), "2024 年 5 月 8 日          星期三");
    EXPECT_EQ(Selected_Node(), "8 日");
    ASSERT_TRUE(read_all());
    EXPECT_EQ(window->Open_Diary_Path(), program.Directory() + "/DIARY/2024\\05\\08.DIL");
    EXPECT_FALSE(editor->isReadOnly());
    EXPECT_EQ(editor->toPlainText(), lines);
    EXPECT_EQ(Weather_Hint(), "雨天");
    Type_In_Page(" more");
    Click("按钮_保存日记");
    EXPECT_TRUE(Day_File("2024/05/08.DIL").ends_with("3"));
    EXPECT_NE(Day_File("2024/05/08.DIL").find("line 19999 more"), std::string::npos);

    Pick(QDate(2024, 5, 7));
    Pick(QDate(2024, 5, 8));
    Pick(QDate(2024, 5, 6)); // before the large page has come
    ASSERT_TRUE(read_all());
    EXPECT_EQ(Page_Text(), "monday");
    EXPECT_EQ(window->Open_Diary_Path(), program.Directory() + "/DIARY/2024\\05\\06.DIL");
    EXPECT_TRUE(Shown().empty());
}
