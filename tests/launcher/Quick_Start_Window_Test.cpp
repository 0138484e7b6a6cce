/*
 * Tests the catalog editor Quick_Start_Window and the Catalog_Editing helpers. Each test drives
 * the window's controls by object name and checks the catalog files, icon files, trees and
 * recorded message boxes. A Main_Window_Stand_In, installed as the Shell_Link shell, holds the two
 * main launcher trees, so the editor's effect on the main window (minimising, restoring,
 * refilling) can be seen. Open shows the window as the shell does and waits until both of its
 * trees are filled. Click waits again after each button, since edits refill the trees. Icons are
 * read off the event loop, so tests wait for Icon_Pending to clear before reading a board's
 * picture.
 */
#include "Window_Test.h"
#include "launcher/Quick_Start_Window.h"

#include "../support/Temp_Program.h"
#include "../support/Tree_Fill.h"
#include "Damaged_Catalogs.h"
#include "Hostile_Pictures.h"
#include "common/Catalog.h"
#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "launcher/Catalog_Editing.h"
#include "launcher/Catalog_Tree.h"
#include "launcher/Icon_Board.h"
#include "launcher/Launcher_Handlers.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"
#include "platform/icon_file/Icon_File.h"
#include "platform/picture/Picture.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <typeindex>

namespace {

// Stands in for the main window and the shell: its two launcher trees, refilled as the shell does.
class Main_Window_Stand_In : public Runtime_Window, public Shell_Link::Shell
{
public:
    // The two trees are made by their member initialisers before this body runs, even though they
    // are declared below it.
    Main_Window_Stand_In()
    {
        Catalog_Tree::Set_Up(quick_start, false);
        Catalog_Tree::Set_Up(common_tools, true);
        // Registers this object as the shell, so the editor's calls reach it; the destructor
        // uninstalls it with nullptr.
        Shell_Link::Install(this);
    }
    ~Main_Window_Stand_In() override { Shell_Link::Install(nullptr); }
    // Parented to the window, so it is deleted with it.
    QTreeWidget *quick_start = new QTreeWidget(this);
    QTreeWidget *common_tools = new QTreeWidget(this);

    // No tool window is ever opened or loaded here, and the main window always reports itself
    // loaded.
    bool Open_Tool(Shell_Link::Tool, const Shell_Link::Open_Request &) override { return false; }
    bool Tool_Loaded(Shell_Link::Tool) override { return false; }
    bool Main_Window_Loaded() override { return true; }
    // Restore and minimise only record the state, which tests read back with Is_Minimised.
    void Restore_Main_Window() override { Set_Minimised(false); }
    void Minimise_Main_Window() override { Set_Minimised(true); }
    void Reload_Launcher_Trees() override
    {
        // Refills from the quick-start path in the current state, which SetUp sets to quick_file.
        Launcher_Handlers::Reload_Main_Trees(quick_start, common_tools, State().Quick_Start_File_Path.Get());
    }
    void Set_Reminder_Timer(int) override { }
    void Set_Mini_Window_Busy(bool) override { }
};

class Quick_Start_Window_Test : public Window_Fixture<Quick_Start_Window>
{
protected:
    Temp_Program program;
    std::string quick_file = Common::Quick_Start_Catalog_Path();
    std::string tools_file = Common::Common_Tools_Catalog_Path();
    // Declared after program, so it is destroyed before the temporary program folder goes.
    Main_Window_Stand_In main_window;

    void SetUp() override
    {
        Dialog_Script::Enable();
        // The main window is shown before the state is reset, and the catalog path is set after
        // the reset, so the reset does not undo it.
        main_window.show();
        Reset_State();
        State().Quick_Start_File_Path.Set(quick_file);
        // A copy of two_icons.exe from the corpus. Tests expect its 16x16 and 32x32 pictures to be
        // blue at their centres.
        program.Write("bin/a.b.exe", Files::Read_File(Source_Directory() +
                                                      "/tests/platform/icon_file/icon_file_corpus/two_icons.exe"));
    }

    void TearDown() override
    {
        // The window closes while Dialog_Script is still on, so any box shown while closing is
        // recorded.
        Close();
        Dialog_Script::Enable(false);
    }

    // Mode 0 opens the quick-start editor and mode 1 opens the common-tools one, with its own
    // title and frame.
    void Open(int with_mode)
    {
        // as the shell loads it: the window knows what it edits before it is shown
        auto *window = new Quick_Start_Window();
        // Set before the window is shown, so it knows what it edits when it first fills.
        window->Keep_Opening({.catalog_mode = with_mode});
        // Registered under its type so Windows::Find and Close_Window can reach it.
        Windows::Remember(std::type_index(typeid(Quick_Start_Window)), window);
        Windows::Show(window, false);
        m_window = Windows::Find<Quick_Start_Window>();
        // An ASSERT here ends only this helper; the calling test goes on with m_window null.
        ASSERT_NE(m_window, nullptr);
        Wait_For_Trees();
    }

    /** The editor's trees hold their catalogs (they fill over several steps of the event loop). */
    void Wait_For_Trees()
    {
        // The category tree and the common-tools tree both fill over several event-loop steps, and
        // both are awaited.
        for (const char *tree : {"树型框_表显示", "树型框_常规启动"})
            ASSERT_TRUE(Wait_Until_Filled(Control<QTreeWidget>(tree))) << tree;
    }

    void Close()
    {
        Close_Window<Quick_Start_Window>();
        m_window = nullptr;
    }

    void Click(const char *name)
    {
        Control<QPushButton>(name)->click();
        // Edits refill the editor's trees, so every click waits until they hold the catalogs
        // again.
        Wait_For_Trees();
    }
    // Texts are kept in the encoding Codec converts from and to Unicode, so they compare with
    // catalog strings directly.
    void Type(const char *name, const std::string &gbk) { Control<QLineEdit>(name)->setText(Codec::To_Unicode(gbk)); }
    std::string Text(const char *name) { return Codec::From_Unicode(Control<QLineEdit>(name)->text()); }
    // The centre pixel of a 16x16 picture, which these tests fill with one colour.
    QRgb Board_Pixel(const char *name) { return Control<Icon_Board>(name)->Content().pixel(8, 8); }

    void Select_Category(int index)
    {
        auto *tree = Control<QTreeWidget>("树型框_表显示");
        tree->setCurrentItem(tree->topLevelItem(index));
    }

    /** Selects the item and waits until its icon is shown. */
    void Select_Item(int row)
    {
        // Choosing a row starts reading that item's icon onto the board 画板1.
        Control<QListWidget>("列表框1")->setCurrentRow(row);
        Wait_For_Icon("画板1");
    }

    /** Selects the tool and waits until its icon is shown. */
    void Select_Tool(QTreeWidgetItem *tool)
    {
        Control<QTreeWidget>("树型框_常规启动")->setCurrentItem(tool);
        Wait_For_Icon("画板_图标显示");
    }

    void Wait_For_Icon(const char *board)
    {
        // Waits up to 60 s until the board has no icon read pending.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Control<Icon_Board>(board)->Icon_Pending(); }, 60000)) << board;
    }

    /** Answers the file dialog of the browse button; the icon is read on, unless waited for. */
    void Browse_Only(const char *button, const std::optional<std::string> &answer)
    {
        // std::nullopt answers the dialog as if it were cancelled.
        Dialog_Script::Answer_Text(answer);
        Click(button);
        auto shown = Dialog_Script::Take_Shown();
        // Exactly one file dialog per browse, with the 请选择文件路径 title.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, G("请选择文件路径"));
    }

    /** Browses and waits until the icon is shown. */
    void Browse(const char *button, const std::optional<std::string> &answer)
    {
        Browse_Only(button, answer);
        // Waits on both boards, so one helper serves the browse buttons of either page.
        for (const char *board : {"画板1", "画板_图标显示"})
            Wait_For_Icon(board);
    }

    std::string Icon_Of(const std::string &category, const std::string &item, const std::string &file)
    {
        return Common::Get_Item_Icon_Path(category, item, file);
    }
};

TEST(Catalog_Editing, NamesAndTitles)
{
    struct Case
    {
        std::string path, title;
    };
    for (const Case &c :
         {Case {"/opt/a.b.exe", "a.b"}, Case {"/usr/bin/run", "run"}, Case {"C:\\Tools\\x.y\\run", "run"},
          Case {"D:\\My Tool.exe", "My Tool"}, Case {"/home/u/.profile", ""}, Case {"plain", "plain"}})
        EXPECT_EQ(Catalog_Editing::Title_From_Path(c.path), c.title) << c.path;
    // Each blank becomes an underscore, so two blanks give two underscores.
    EXPECT_EQ(Catalog_Editing::Item_Name("My Tool  2"), "My_Tool__2");
}

TEST(Catalog_Editing, ANewIconNeverTakesTheNameOfOneThatVanished)
{
    Temp_Program program;
    // New icon files go into ICON/, holding the given bytes.
    std::string first = Catalog_Editing::Write_New_Icon_File("first");
    EXPECT_EQ(first.rfind("ICON/", 0), 0u);
    EXPECT_EQ(program.Read(first), "first");
    // The deleted file's name may still be named by a catalog item, so it must not be used again.
    Files::Delete_File(program.Path(first)); // an item may still name it
    std::string second = Catalog_Editing::Write_New_Icon_File("second");
    EXPECT_NE(second, first);
    EXPECT_EQ(program.Read(second), "second");
}

TEST_F(Quick_Start_Window_Test, ClosingRefillsTheMainTreesUnlessTheMenuOpenedIt)
{
    // The same flow is run as opened from the page and as opened from the menu.
    for (bool from_menu : {false, true}) {
        SCOPED_TRACE(from_menu);
        main_window.Set_Minimised(false);
        // Cleared so that any refill on closing shows up as a category.
        main_window.quick_start->clear();
        Open(0);
        // The menu flag is set after the window has opened.
        m_window->Keep_Opening({.from_menu = from_menu});
        // Opening the editor minimises the main window.
        EXPECT_TRUE(main_window.Is_Minimised());
        EXPECT_EQ(m_window->windowTitle(), QStringLiteral("快速启动分类管理"));
        EXPECT_EQ(m_window->geometry(), QRect(50, 50, 689, 445));
        EXPECT_FALSE(Control<QFrame>("外形框_常用工具管理")->isVisible());
        Type("编辑框1", from_menu ? "Menu" : "Page");
        // Adds one category, named after the case.
        Click("按钮2");
        Close();
        ASSERT_TRUE(Wait_Until_Filled(main_window.quick_start));
        // Closing restores the main window unless the menu opened the editor.
        EXPECT_EQ(main_window.Is_Minimised(), from_menu);
        if (from_menu) {
            // Opened from the menu, closing does not refill, so the tree cleared above stays
            // empty.
            EXPECT_EQ(main_window.quick_start->topLevelItemCount(), 0);
        } else {
            ASSERT_EQ(main_window.quick_start->topLevelItemCount(), 1);
            // A refilled category opens expanded.
            EXPECT_TRUE(main_window.quick_start->topLevelItem(0)->isExpanded());
        }
    }
}

TEST_F(Quick_Start_Window_Test, CategoriesAreAddedAsTypedRenamedAndDeleted)
{
    Open(0);
    auto *tree = Control<QTreeWidget>("树型框_表显示");
    Type("编辑框1", "   ");
    Click("按钮2");
    // A name of blanks alone adds nothing, and the catalog file is not even created.
    EXPECT_FALSE(Files::Exists(quick_file)) << "a blank name adds nothing";
    Type("编辑框1", G("我的 软件"));
    Click("按钮2");
    Type("编辑框1", "Games");
    Click("按钮2");
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // A blank inside a name is kept in the category name.
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("我的 软件"));
    // Renaming with no category selected changes nothing.
    Click("按钮1"); // nothing selected: no rename
    Select_Category(1);
    // Selecting a category puts its name into 编辑框1.
    EXPECT_EQ(Text("编辑框1"), "Games");
    Type("编辑框1", "Play");
    Click("按钮1");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Play"));
    Select_Category(0);
    // Deletes the selected category 0, leaving the renamed one.
    Click("按钮4");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Play"));
}

TEST_F(Quick_Start_Window_Test, AddingToADamagedCatalogKeepsItAndSaysWhere)
{
    // The root, one category, and an unfinished tag.
    const std::string damaged = "<" + G("所有分类") + "><" + G("游戏") + "><";
    Files::Write_File(quick_file, damaged);
    Open(0);
    // Delivers the damaged-file box, which is posted after the read.
    QCoreApplication::sendPostedEvents();
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u) << "loading says the catalog is damaged";
    EXPECT_EQ(shown[0].title, G("目录文件已损坏"));
    ASSERT_EQ(Control<QTreeWidget>("树型框_表显示")->topLevelItemCount(), 1) << "what could be read";
    Type("编辑框1", "Games");
    // The first change keeps the damaged original aside under a new name and says where.
    Click("按钮2");
    shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    // The first copy kept aside gets the suffix 1.
    const std::string kept = program.Path("MainUsedFiles.xml" + G(".已损坏1"));
    EXPECT_NE(shown[0].text.find(kept), std::string::npos) << Codec::To_Utf8(shown[0].text);
    // The kept copy is byte for byte what the user had.
    EXPECT_EQ(Files::Read_File(kept), damaged);
    ASSERT_EQ(Control<QTreeWidget>("树型框_表显示")->topLevelItemCount(), 2);
    // The category read from the damaged file stays first; the new one follows it.
    EXPECT_EQ(Control<QTreeWidget>("树型框_表显示")->topLevelItem(0)->text(0), QStringLiteral("游戏"));
    Type("编辑框1", "More");
    Click("按钮2");
    // The second change says nothing more.
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty()) << "told once";
}

TEST_F(Quick_Start_Window_Test, ACutCatalogShowsItsItemsAndItsFirstChangeKeepsItAside)
{
    // 95 % of a catalog of 10 categories with 1000 items each.
    const std::string cut = Damaged_Catalogs::Cut_At_Percent(Damaged_Catalogs::Catalog_Text(10, 1000), 95);
    Files::Write_File(quick_file, cut);
    Open(0);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(Dialog_Script::Take_Shown().size(), 1u);
    auto *tree = Control<QTreeWidget>("树型框_表显示");
    ASSERT_EQ(tree->topLevelItemCount(), 10);
    // The cut falls in the last category, Cat9. The nine full categories before it hold 9000
    // items, so Cat9 holds the whole items beyond those.
    Select_Category(9);
    const int items = Control<QListWidget>("列表框1")->count();
    EXPECT_EQ(items, Damaged_Catalogs::Whole_Items(cut) - 9000);
    Select_Item(0);
    // Items are numbered across categories, so Cat9 starts with Tool9000.
    EXPECT_EQ(Text("编辑框3"), "/bin/tool9000");
    // Deleting an item is the first change, so it keeps the cut file aside.
    Click("按钮10"); // delete the item
    EXPECT_EQ(Control<QListWidget>("列表框1")->count(), items - 1);
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Files::Read_File(program.Path("MainUsedFiles.xml" + G(".已损坏1"))), cut);
    // The state starts as Damaged, so reading Read afterwards shows that the outline read set it.
    Common::Catalog_State state = Common::Catalog_State::Damaged;
    Common::Read_Catalog_Outline(quick_file, false, &state);
    // The change rewrote the catalog whole.
    EXPECT_EQ(state, Common::Catalog_State::Read);
}

TEST_F(Quick_Start_Window_Test, ACatalogOverTheReadLimitRefusesEveryChangeAndSaysWhy)
{
    const std::string big = Damaged_Catalogs::Too_Large_Text();
    Files::Write_File(quick_file, big);
    // Both catalogs are over the read limit.
    Files::Create_Folder(program.Path("DATA"));
    Files::Write_File(tools_file, big);
    Open(1);
    QCoreApplication::sendPostedEvents();
    auto shown = Dialog_Script::Take_Shown();
    // One box for each catalog, in the order they are read.
    ASSERT_EQ(shown.size(), 2u) << "each catalog is too large";
    EXPECT_EQ(shown[0].title, G("目录文件太大"));
    Type("编辑框_常用工具_标题", "Tool");
    Type("编辑框_常用工具_路径", "/bin/true");
    // Adding a tool to the too-large common-tools catalog is refused.
    Click("按钮_常用工具_添加");
    shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, G("目录文件太大"));
    EXPECT_NE(shown[0].text.find(G("不能修改")), std::string::npos);
    // The refusal comes before any icon file is written, so the ICON folder is not even created.
    EXPECT_FALSE(Files::Is_Folder(program.Path("ICON"))) << "no icon file is written for a refused change";
    Close();
    // The quick-start editor refuses a new category the same way.
    Open(0);
    Type("编辑框1", "Games");
    Click("按钮2");
    shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(G("不能修改")), std::string::npos);
    for (const std::string &file : {quick_file, tools_file}) {
        // Each file keeps its size, so none was rewritten.
        EXPECT_EQ(Files::Size(file), static_cast<long long>(big.size())) << "never replaced";
        // Too large is not damaged, so no copy is kept aside.
        EXPECT_TRUE(Files::Find(file + G(".已损坏*")).empty()) << "never kept aside as damaged";
    }
}

TEST_F(Quick_Start_Window_Test, BrowsingFillsPathTitleAndIconAndAddingStoresThem)
{
    Common::Xml_Add_Category("Tools", quick_file);
    Open(0);
    // With no category selected, adding an item does nothing.
    Click("按钮6"); // no category selected
    Select_Category(0);
    // A cancelled dialog leaves the path empty.
    Browse("按钮8", std::nullopt); // cancelled: nothing changes
    EXPECT_EQ(Text("编辑框3"), "");
    std::string exe = program.Path("bin/a.b.exe");
    Browse("按钮8", exe);
    EXPECT_EQ(Text("编辑框3"), exe);
    // The title comes from the file name without its last extension.
    EXPECT_EQ(Text("编辑框2"), "a.b");
    EXPECT_EQ(Board_Pixel("画板1"), qRgba(0, 0, 255, 255)) << "the program's 32x32 picture";
    Type("编辑框2", "My Tool");
    // Adds the item under the typed title, with the blank replaced: My_Tool.
    Click("按钮6");
    // The browsed path is stored unchanged as the command line.
    EXPECT_EQ(Common::Get_Item_Program_Path("Tools", "My_Tool", quick_file), exe);
    std::string icon = Icon_Of("Tools", "My_Tool", quick_file);
    QImage stored = Icon_File::Read(program.Read(icon), 16);
    ASSERT_FALSE(stored.isNull()) << icon;
    // In the ICO layout a 6-byte header is followed by the first entry, whose first byte is its
    // width; here it is 16.
    EXPECT_EQ(program.Read(icon).at(6), 16) << "a 16x16 picture";
    EXPECT_EQ(stored.pixel(8, 8), qRgba(0, 0, 255, 255));
    // The new item is listed as soon as it is added.
    EXPECT_EQ(Control<QListWidget>("列表框1")->count(), 1) << "listed at once";
    program.Write("bin/run", "#!/bin/sh\n");
    Browse("按钮8", program.Path("bin/run"));
    // A file without an extension is titled by its whole name.
    EXPECT_EQ(Text("编辑框2"), "run");
}

// A browsed file whose icon costs minutes to decode: the window goes on answering while the icon is
// read, shows it empty once the decode was ended, and 添加 pressed meanwhile saves once it came. A
// program browsed next gives the costly read up, and its own icon is shown and saved.
TEST_F(Quick_Start_Window_Test, ACostlyIconBrowsedLeavesTheWindowAnsweringAndIsSavedOnceItCame)
{
    const std::vector<Hostile_Pictures::Picture> pictures = Hostile_Pictures::All();
    const auto endless = std::find_if(pictures.begin(), pictures.end(), [](const Hostile_Pictures::Picture &picture) {
        return picture.outcome == Hostile_Pictures::Outcome::Ended;
    });
    ASSERT_NE(endless, pictures.end());
    program.Write("bin/endless", endless->bytes);
    // A .desktop file whose Icon= names the costly picture, so browsing it starts that icon's
    // read.
    program.Write("bin/costly.desktop", "[Desktop Entry]\nIcon=" + program.Path("bin/endless") + "\n");
    Common::Xml_Add_Category("Tools", quick_file);
    Open(0);
    Select_Category(0);
    auto *board = Control<Icon_Board>("画板1");
    auto *items = Control<QListWidget>("列表框1");
    int turns = 0;
    QTimer ticking;
    // Counts turns of the event loop while the icon is read, every 10 ms.
    ticking.callOnTimeout([&] { ++turns; });
    ticking.start(10);
    const int ended_before = Picture::Ended_Decodes();

    Browse_Only("按钮8", program.Path("bin/costly.desktop"));
    // The browse returned with the icon still being read.
    ASSERT_TRUE(board->Icon_Pending()) << "the browse waited for the icon";
    // The title comes from the .desktop file's name.
    EXPECT_EQ(Text("编辑框2"), "costly");
    // Adding while the icon is read is held back.
    Click("按钮6");
    EXPECT_EQ(items->count(), 0) << "added before its icon came";
    // Turns are counted from here, so only the turns during the wait count.
    turns = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !board->Icon_Pending(); }, 60000));
    EXPECT_GT(turns, 0) << "the event loop stood still while the icon was read";
    // The costly decode was ended rather than left running.
    EXPECT_GE(Picture::Ended_Decodes() - ended_before, 1);
    EXPECT_EQ(qAlpha(Board_Pixel("画板1")), 0) << "a picture whose decode was ended shows empty";
    // The held-back add goes through once the icon has come, even though it came empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return items->count() == 1; }, 60000)) << "added once its icon came";
    // The window is still the one that was opened.
    ASSERT_EQ(Windows::Find<Quick_Start_Window>(), m_window);

    Browse_Only("按钮8", program.Path("bin/costly.desktop"));
    ASSERT_TRUE(board->Icon_Pending());
    // A new browse during the costly read gives that read up; its own picture is shown and saved.
    Browse_Only("按钮8", program.Path("bin/a.b.exe")); // gives the costly read up
    Click("按钮6");
    // Both the new icon and the held-back add have completed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !board->Icon_Pending() && items->count() == 2; }, 60000));
    EXPECT_EQ(Board_Pixel("画板1"), qRgba(0, 0, 255, 255));
    const std::string icon = Icon_Of("Tools", "a.b", quick_file);
    // The saved icon is the program's blue picture, not the empty one.
    EXPECT_EQ(Icon_File::Read(program.Read(icon), 16).pixel(8, 8), qRgba(0, 0, 255, 255)) << icon;

    Browse_Only("按钮8", program.Path("bin/costly.desktop"));
    ASSERT_TRUE(board->Icon_Pending());
    // Closing during a pending read must let the window go.
    Close(); // gives the read up
    EXPECT_EQ(Windows::Find<Quick_Start_Window>(), nullptr);
}

// An item whose icon file costs minutes to decode: selecting it leaves the window answering while
// the icon is read and shows it empty once the decode was ended. An item selected next gives a
// costly read up and shows its own icon; 修改 pressed meanwhile saves once the icon came.
TEST_F(Quick_Start_Window_Test, ACostlyIconSelectedLeavesTheWindowAnswering)
{
    const std::vector<Hostile_Pictures::Picture> pictures = Hostile_Pictures::All();
    const auto endless = std::find_if(pictures.begin(), pictures.end(), [](const Hostile_Pictures::Picture &picture) {
        return picture.outcome == Hostile_Pictures::Outcome::Ended;
    });
    ASSERT_NE(endless, pictures.end());
    program.Write("ICON/endless.ico", endless->bytes);
    // A solid blue 16x16 icon for the plain item.
    QImage blue(16, 16, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    program.Write("ICON/blue.ico", Icon_File::Write(blue, 16).value());
    Common::Xml_Add_Category("Tools", quick_file);
    // Costly is row 0 and Plain is row 1.
    Common::Xml_Add_Item("Tools", "Costly", "ICON/endless.ico", "/bin/costly", quick_file);
    Common::Xml_Add_Item("Tools", "Plain", "ICON/blue.ico", "/bin/plain", quick_file);
    Open(0);
    Select_Category(0);
    auto *board = Control<Icon_Board>("画板1");
    auto *items = Control<QListWidget>("列表框1");
    int turns = 0;
    QTimer ticking;
    ticking.callOnTimeout([&] { ++turns; });
    ticking.start(10);
    const int ended_before = Picture::Ended_Decodes();

    items->setCurrentRow(0);
    // Selecting the row returned with the icon still being read.
    ASSERT_TRUE(board->Icon_Pending()) << "the selection waited for the icon";
    EXPECT_EQ(Text("编辑框3"), "/bin/costly");
    turns = 0;
    Wait_For_Icon("画板1");
    EXPECT_GT(turns, 0) << "the event loop stood still while the icon was read";
    EXPECT_GE(Picture::Ended_Decodes() - ended_before, 1);
    EXPECT_EQ(qAlpha(Board_Pixel("画板1")), 0) << "a picture whose decode was ended shows empty";
    // Selecting the plain item next shows its blue icon.
    Select_Item(1);
    EXPECT_EQ(Board_Pixel("画板1"), qRgba(0, 0, 255, 255));

    items->setCurrentRow(0);
    ASSERT_TRUE(board->Icon_Pending());
    // Selecting row 1 gives row 0's costly read up.
    items->setCurrentRow(1); // gives the costly read up
    Type("编辑框2", "Renamed");
    // The modify is held back until Plain's icon has come.
    Click("按钮7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !board->Icon_Pending() && items->count() == 2; }, 60000));
    EXPECT_EQ(Board_Pixel("画板1"), qRgba(0, 0, 255, 255));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Only row 1 is renamed, and row 0 keeps its place and name.
            return Common::Catalog_Item_Names("Tools", quick_file) == std::vector<std::string> {"Costly", "Renamed"};
        },
        60000))
        << "modified once its icon came";
    // A title change keeps the item's icon file.
    EXPECT_EQ(Icon_Of("Tools", "Renamed", quick_file), "ICON/blue.ico");

    items->setCurrentRow(0);
    // Another costly read is started so that closing happens during it.
    ASSERT_TRUE(board->Icon_Pending());
    Close(); // gives the read up
    EXPECT_EQ(Windows::Find<Quick_Start_Window>(), nullptr);
}

// A tool whose icon file costs minutes to decode: 修改 pressed while it is read saves once it came.
TEST_F(Quick_Start_Window_Test, ATitleModifiedWhileACostlyToolIconIsReadIsSavedOnceItCame)
{
    const std::vector<Hostile_Pictures::Picture> pictures = Hostile_Pictures::All();
    const auto endless = std::find_if(pictures.begin(), pictures.end(), [](const Hostile_Pictures::Picture &picture) {
        return picture.outcome == Hostile_Pictures::Outcome::Ended;
    });
    ASSERT_NE(endless, pictures.end());
    program.Write("ICON/endless.ico", endless->bytes);
    Files::Create_Folder(program.Path("DATA"));
    Common::Xml_Add_Category(Common::Common_Tools_Category(), tools_file);
    Common::Xml_Add_Item(Common::Common_Tools_Category(), "Costly", "ICON/endless.ico", "/bin/costly", tools_file);
    Open(1);
    auto *tree = Control<QTreeWidget>("树型框_常规启动");
    auto *board = Control<Icon_Board>("画板_图标显示");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // Expanded so the tool row can be selected.
    tree->expandItem(tree->topLevelItem(0));
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    ASSERT_TRUE(board->Icon_Pending()) << "the selection waited for the icon";
    EXPECT_EQ(Text("编辑框_常用工具_路径"), "/bin/costly");
    Type("编辑框_常用工具_标题", "Renamed");
    // Clicked directly, without Click's wait for the trees, so the catalog is read right after the
    // press.
    Control<QPushButton>("按钮_常用工具_修改")->click();
    // The rename has not reached the file yet.
    EXPECT_EQ(Common::Catalog_Item_Names(Common::Common_Tools_Category(), tools_file),
              std::vector<std::string> {"Costly"})
        << "modified before its icon came";
    Wait_For_Icon("画板_图标显示");
    // The ended decode shows empty, and the held-back modify then goes through.
    EXPECT_EQ(qAlpha(Board_Pixel("画板_图标显示")), 0) << "a picture whose decode was ended shows empty";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Common::Catalog_Item_Names(Common::Common_Tools_Category(), tools_file) ==
                   std::vector<std::string> {"Renamed"};
        },
        60000))
        << "modified once its icon came";
    // The modified tool keeps its original icon file.
    EXPECT_EQ(Icon_Of(Common::Common_Tools_Category(), "Renamed", tools_file), "ICON/endless.ico");
}

TEST_F(Quick_Start_Window_Test, ModifyingTheTitleKeepsTheIconAndThePathReplacesIt)
{
    program.Write("ICON/old.ico", Icon_File::Write(QImage(16, 16, QImage::Format_ARGB32), 16).value());
    Common::Xml_Add_Category("C", quick_file);
    Common::Xml_Add_Item("C", "Old", "ICON/old.ico", "/bin/true", quick_file);
    Open(0);
    Select_Category(0);
    Select_Item(0);
    EXPECT_EQ(Text("编辑框3"), "/bin/true");
    Type("编辑框2", "New Name");
    // Changing only the title keeps the icon path and the icon file.
    Click("按钮7");
    EXPECT_EQ(Common::Catalog_Item_Names("C", quick_file), std::vector<std::string> {"New_Name"});
    EXPECT_EQ(Icon_Of("C", "New_Name", quick_file), "ICON/old.ico");
    EXPECT_TRUE(Files::Exists(program.Path("ICON/old.ico")));
    Select_Item(0);
    // Browsing a program replaces the command line and the picture.
    Browse("按钮8", program.Path("bin/a.b.exe"));
    Type("编辑框2", "New Name");
    // Modifying with a new picture writes a new icon file and deletes the old one.
    Click("按钮7");
    EXPECT_EQ(Common::Get_Item_Program_Path("C", "New_Name", quick_file), program.Path("bin/a.b.exe"));
    std::string icon = Icon_Of("C", "New_Name", quick_file);
    EXPECT_NE(icon, "ICON/old.ico");
    EXPECT_TRUE(Files::Exists(program.Path(icon)));
    EXPECT_FALSE(Files::Exists(program.Path("ICON/old.ico")));
}

TEST_F(Quick_Start_Window_Test, ModifyingThePathOfAnItemWhoseIconFileVanishedKeepsTheNewIcon)
{
    Common::Xml_Add_Category("C", quick_file);
    Common::Xml_Add_Item("C", "T", Catalog_Editing::Write_New_Icon_File("old"), "/bin/old", quick_file);
    // The item still names its icon, but the file is gone.
    Files::Delete_File(program.Path(Icon_Of("C", "T", quick_file)));
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The item is reached by its place (0). The new picture must be saved even though the old file
    // cannot be found.
    Catalog_Editing::Modify_Item("C", "T", 0, "T", "/bin/new", Icon_File::Write(red, 16).value(), quick_file);
    std::string icon = Icon_Of("C", "T", quick_file);
    EXPECT_EQ(Icon_File::Read(program.Read(icon), 16).pixel(8, 8), qRgba(255, 0, 0, 255)) << icon;
}

TEST_F(Quick_Start_Window_Test, AddingAfterSelectingCopiesItsIconAndDeletingRemovesIt)
{
    QImage green(16, 16, QImage::Format_ARGB32);
    green.fill(Qt::green);
    program.Write("ICON/green.ico", Icon_File::Write(green, 16).value());
    Common::Xml_Add_Category("C", quick_file);
    Common::Xml_Add_Item("C", "First", "ICON/green.ico", "/bin/true", quick_file);
    Open(0);
    Select_Category(0);
    Select_Item(0);
    // Selecting the item shows its green icon.
    EXPECT_EQ(Board_Pixel("画板1"), qRgba(0, 255, 0, 255));
    Type("编辑框2", "Second");
    // Adding after a selection copies the shown icon into a new file instead of sharing the first
    // item's file.
    Click("按钮6");
    std::string copy = Icon_Of("C", "Second", quick_file);
    ASSERT_NE(copy, "ICON/green.ico");
    EXPECT_EQ(Icon_File::Read(program.Read(copy), 16).pixel(4, 4), qRgba(0, 255, 0, 255));
    Click("按钮9");
    Select_Item(1);
    // Deletes row 1, the new item Second.
    Click("按钮10");
    EXPECT_EQ(Control<QListWidget>("列表框1")->count(), 1);
    // Deleting removes only the copy; the first item's icon file stays.
    EXPECT_FALSE(Files::Exists(program.Path(copy)));
    EXPECT_TRUE(Files::Exists(program.Path("ICON/green.ico")));
}

TEST_F(Quick_Start_Window_Test, TheFirstCommonToolCreatesItsCatalog)
{
    // The DATA folder must exist for the common-tools catalog to be created.
    Files::Create_Folder(program.Path("DATA"));
    Open(1);
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("常用工具管理"));
    EXPECT_TRUE(Control<QFrame>("外形框_常用工具管理")->isVisible());
    auto *tree = Control<QTreeWidget>("树型框_常规启动");
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    Browse("按钮_打开路径", program.Path("bin/a.b.exe"));
    EXPECT_EQ(Text("编辑框_常用工具_标题"), "a.b");
    // The first add creates the catalog with its 常用工具 category.
    Click("按钮_常用工具_添加");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("常用工具"));
    // The category opens expanded.
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("a.b"));
    std::string icon = Icon_Of(Common::Common_Tools_Category(), "a.b", tools_file);
    EXPECT_EQ(Icon_File::Read(program.Read(icon), 32).pixel(20, 20), qRgba(0, 0, 255, 255));
    // Common tools are stored as 32x32 pictures, where quick-start items are stored as 16x16.
    EXPECT_EQ(program.Read(icon).at(6), 32) << "a 32x32 picture";

    Select_Tool(tree->topLevelItem(0)->child(0));
    Type("编辑框_常用工具_标题", "Renamed Tool");
    Click("按钮_常用工具_修改");
    // A blank in the title becomes an underscore in the name.
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("Renamed_Tool"));
    // Renaming keeps the tool's icon file.
    EXPECT_EQ(Icon_Of(Common::Common_Tools_Category(), "Renamed_Tool", tools_file), icon);
    Select_Tool(tree->topLevelItem(0)->child(0));
    Click("按钮_常用工具_删除");
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
    // Deleting the tool deletes its icon file.
    EXPECT_FALSE(Files::Exists(program.Path(icon)));
}

TEST_F(Quick_Start_Window_Test, AToolGoesIntoACommonToolsCatalogThatHadNoCategory)
{
    // Empty and broken files are rewritten by the first add with the root alone.
    for (const std::string &content :
         {std::string(), std::string("<?xml version=\"1.0\"?><broken"), "<" + G("所有分类") + "/>"}) {
        SCOPED_TRACE(content);
        // This path is tools_file; the three cases are an empty file, broken XML, and a root with
        // no category.
        program.Write("DATA/Start_Up_Main.XML", content);
        Open(1);
        // Two adds, so the second must find the category that the first created.
        for (const char *title : {"One", "Two"}) {
            Type("编辑框_常用工具_标题", title);
            Type("编辑框_常用工具_路径", "/bin/true");
            Click("按钮_常用工具_添加");
        }
        EXPECT_EQ(Common::Catalog_Item_Names(Common::Common_Tools_Category(), tools_file),
                  (std::vector<std::string> {"One", "Two"}));
        // Closed between cases so each case opens on its own file.
        Close();
    }
}

// Older catalogs may hold two items of one name: the editor reaches each by its place, refuses a
// name already used, and deletes nothing the user did not select.
TEST_F(Quick_Start_Window_Test, ItemsAreReachedByTheirPlaceAndUsedNamesAreRefused)
{
    const std::string root = G("所有分类"), path = G("路径"), icon = G("图标");
    // Builds one item's XML text, so the file can hold duplicate names, which the editing calls do
    // not write.
    auto item = [&](const std::string &name, const std::string &command, const std::string &icon_name) {
        return "<" + name + "><" + path + ">" + command + "</" + path + "><" + icon + ">" + icon_name + "</" + icon +
               "></" + name + ">";
    };
    // Category C holds A, B and a second A in that order; D is empty.
    program.Write("MainUsedFiles.xml", "<" + root + "><C>" + item("A", "/bin/a", "ICON/a.ico") +
                                           item("B", "/bin/b", "ICON/b.ico") + item("A", "/bin/a2", "ICON/a2.ico") +
                                           "</C><D/></" + root + ">");
    for (const char *icon_file : {"ICON/a.ico", "ICON/b.ico", "ICON/a2.ico"})
        program.Write(icon_file, Icon_File::Write(QImage(16, 16, QImage::Format_ARGB32), 16).value());
    // Returns the ICON folder's file names, such as "a.ico".
    auto icons = [&] { return Files::Find(program.Path("ICON/*")); };
    Open(0);
    Select_Category(0);
    // Row 2 is the second A.
    Select_Item(2);
    EXPECT_EQ(Text("编辑框3"), "/bin/a2") << "the second A shows its own command line";

    struct Refused
    {
        const char *what;
        std::function<void()> act;
        const char *title;
    };
    // Each act must be refused with the given title and change neither the catalog nor the icon
    // files.
    const Refused refused[] = {
        {"an item renamed to a name used",
         [&] {
             // Renaming B (row 1) to A, with a new command line.
             Select_Item(1);
             Type("编辑框2", "A");
             Type("编辑框3", "/bin/new");
             Click("按钮7");
         },
         "名称重复"},
        {"an item added under a name used",
         [&] {
             // Adding an item under the existing name B.
             Type("编辑框2", "B");
             Click("按钮6");
         },
         "名称重复"},
        {"a category added under a name used",
         [&] {
             Type("编辑框1", "D");
             Click("按钮2");
         },
         "名称重复"},
        {"a category renamed to a name used",
         [&] {
             // Renaming category C to the existing D.
             Select_Category(0);
             Type("编辑框1", "D");
             Click("按钮1");
         },
         "名称重复"},
    };
    const std::string before = Files::Read_File(quick_file);
    const auto icons_before = icons();
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.what);
        r.act();
        const auto shown = Dialog_Script::Take_Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(Codec::To_Utf8(shown[0].title), r.title);
        EXPECT_EQ(Files::Read_File(quick_file), before);
        EXPECT_EQ(icons(), icons_before) << "no icon file is left behind and none deleted";
    }

    Select_Category(0);
    Select_Item(2);
    // Deletes only row 2, the second A; the first A and its icon stay.
    Click("按钮10");
    EXPECT_EQ(Common::Catalog_Item_Names("C", quick_file), (std::vector<std::string> {"A", "B"}));
    EXPECT_EQ(Common::Get_Item_Program_Path("C", "A", quick_file), "/bin/a");
    // Only the deleted item's a2.ico is removed.
    EXPECT_EQ(icons(), (std::vector<std::string> {"a.ico", "b.ico"}));
    EXPECT_EQ(Control<QListWidget>("列表框1")->count(), 2);

    // The main window runs the item the user chose, not the first of its name.
    Close();
    // Both items are named A; only the second creates ran when run.
    program.Write("MainUsedFiles.xml", "<" + root + "><C>" + item("A", "touch " + program.Path("first"), "") +
                                           item("A", "touch " + program.Path("ran"), "") + "</C></" + root + ">");
    main_window.Reload_Launcher_Trees();
    ASSERT_TRUE(Wait_Until_Filled(main_window.quick_start));
    // Selects the second A by its place.
    main_window.quick_start->setCurrentItem(main_window.quick_start->topLevelItem(0)->child(1));
    Launcher_Handlers::On_Quick_Start_Run(main_window.quick_start, quick_file);
    // Polls every 100 ms for up to 60 s.
    for (int i = 0; i < 600 && !Files::Exists(program.Path("ran")); ++i)
        QTest::qWait(100);
    EXPECT_TRUE(Files::Exists(program.Path("ran")));
    // The first A never ran.
    EXPECT_FALSE(Files::Exists(program.Path("first")));
}

// Another copy of the program changes the catalog while the editor shows it: an edit whose target
// is gone says so, leaves no icon file behind, and the editor shows what the file now holds.
TEST_F(Quick_Start_Window_Test, EditsAgainstAStaleViewSaySoAndLeaveNoIcon)
{
    Common::Xml_Add_Category("C", quick_file);
    Common::Xml_Add_Item("C", "T", "", "/bin/t", quick_file);
    Open(0);
    Select_Category(0);
    Select_Item(0);
    ASSERT_EQ(Text("编辑框3"), "/bin/t");

    // The catalog is changed outside the editor, which still shows T.
    ASSERT_EQ(Common::Xml_Modify_Item("C", "T", "Renamed", "", "", quick_file), Common::Catalog_Edit::Done);
    Type("编辑框3", "/bin/x");
    // Modifying the stale T is refused with 目录已改变.
    Click("按钮7");
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Codec::To_Utf8(shown[0].title), "目录已改变");
    // The outside rename stays, with its command line unchanged.
    EXPECT_EQ(Common::Get_Item_Program_Path("C", "Renamed", quick_file), "/bin/t");
    // The refused modify leaves no icon file behind.
    EXPECT_TRUE(Files::Find(program.Path("ICON/*")).empty());
    ASSERT_EQ(Control<QListWidget>("列表框1")->count(), 1);
    // The editor now shows what the file holds.
    EXPECT_EQ(Control<QListWidget>("列表框1")->item(0)->text(), QStringLiteral("Renamed"));

    // The whole category is deleted outside the editor.
    ASSERT_EQ(Common::Xml_Delete_Category("C", quick_file), Common::Catalog_Edit::Done);
    Type("编辑框2", "New");
    // Adding under the vanished category is refused the same way.
    Click("按钮6");
    shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Codec::To_Utf8(shown[0].title), "目录已改变");
    EXPECT_TRUE(Files::Find(program.Path("ICON/*")).empty()) << "no unused icon file";
    EXPECT_EQ(Control<QTreeWidget>("树型框_表显示")->topLevelItemCount(), 0);
    EXPECT_EQ(Control<QListWidget>("列表框1")->count(), 0);
}

// A command line or a name longer than an edit box holds is shown cut but never stored cut.
TEST_F(Quick_Start_Window_Test, TextsLongerThanTheBoxesAreNeverStoredCut)
{
    // 40005 characters, more than an edit box shows.
    const std::string long_line = "/bin/" + std::string(40000, 'x');
    const std::string long_name = "N" + std::string(40000, 'n');
    // The category name is as long as the command line.
    Common::Xml_Add_Category(long_name, quick_file);
    Common::Xml_Add_Item(long_name, "T", "", long_line, quick_file);
    Open(0);
    Select_Category(0);
    Select_Item(0);
    Type("编辑框2", "Renamed");
    // Only the title changes; the command line must stay whole even if the box shows it cut.
    Click("按钮7");
    EXPECT_EQ(Common::Get_Item_Program_Path(long_name, "Renamed", quick_file), long_line);
    Select_Category(0);
    // The category name shown in the box is typed back unchanged.
    Type("编辑框1", Text("编辑框1") + "");
    Click("按钮1");
    // The item is still found under the full long name, so the rename did not store a cut name.
    EXPECT_EQ(Common::Catalog_Item_Names(long_name, quick_file), (std::vector<std::string> {"Renamed"}));
    // No box was shown by either change.
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty());
}

} // namespace
