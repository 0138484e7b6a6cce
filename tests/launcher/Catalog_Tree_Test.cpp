/*
 * Tests the launcher's catalog trees end to end. Each test writes catalogs into a temporary
 * program folder, loads them into a QTreeWidget, and checks the filled tree, its pictures, the
 * message boxes it shows and the programs its items run. SetUp prepares both fixture trees, quick
 * start with false and common tools with true, and turns Dialog_Script on so boxes are recorded
 * rather than shown; TearDown turns it off. Pictures are decoded off the UI thread, so Shown asks
 * for an icon, waits until the tree has no decode pending, then reads it. Large catalogs fill over
 * several event-loop steps, so tests that need the whole tree wait until it is filled.
 */
#include "launcher/Catalog_Tree.h"

#include "launcher/Catalog_Read_Job.h"

#include "../support/Process_Memory.h"
#include "../support/Temp_Program.h"
#include "../support/Tree_Fill.h"
#include "Damaged_Catalogs.h"
#include "Hostile_Pictures.h"
#include "Picture_Helper_Process.h"
#include "common/Catalog.h"
#include "launcher/Launcher_Handlers.h"
#include "launcher/Launcher_Pictures.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/core/Running_Work.h"
#include "platform/gui/Dialogs.h"
#include "platform/icon_file/Icon_File.h"
#include "platform/picture/Picture.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

namespace {

/** The item's picture as drawn once its icon file has been decoded (off the UI thread). */
QImage Shown(const QTreeWidgetItem *item, QIcon::Mode mode, int size)
{
    // The first icon() call starts the decode. What it returns is discarded and the icon is asked
    // for again after the wait.
    item->icon(0); // asks for the picture
    // Waits up to 60 s for every pending decode of the item's tree. On timeout the test fails, but
    // whatever icon is shown by then is still returned.
    EXPECT_TRUE(QTest::qWaitFor([item] { return !Catalog_Tree::Decoding_Pictures(item->treeWidget()); }, 60000));
    // Converting to ARGB32 lets pixels compare with qRgb values, and whole images with each other,
    // whatever the pixmap's own format.
    return item->icon(0).pixmap(size, size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A solid 32x32 picture. Add_Item writes it as an icon file so a test can recognise each item by
// the colour at its centre.
QImage Filled(QColor colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

/** A catalog written whole: categories named prefix + number, each of items_each items. */
void Write_Catalog(const std::string &file, const std::string &prefix, int categories, int items_each,
                   const std::string &command = "/bin/true")
{
    // The whole catalog is built as one string and written once. Every item names ICON/none.ico,
    // which none of these tests writes.
    std::string xml = "<" + G("所有分类") + ">";
    for (int c = 0; c < categories; ++c) {
        // Category tags are the prefix plus the index: prefix "C" and c = 3 give <C3>.
        xml += "<" + prefix + std::to_string(c) + ">";
        // Items are tagged i0, i1, … in their order, which is the order Outline checks.
        for (int i = 0; i < items_each; ++i)
            xml += "<i" + std::to_string(i) + "><" + G("路径") + ">" + command + "</" + G("路径") + "><" + G("图标") +
                   ">ICON/none.ico</" + G("图标") + "></i" + std::to_string(i) + ">";
        xml += "</" + prefix + std::to_string(c) + ">";
    }
    Files::Write_File(file, xml + "</" + G("所有分类") + ">");
}

/** The tree as text: each category's name and item count, and whether its items are i0, i1, ... in order. */
std::vector<std::string> Outline(const QTreeWidget &tree)
{
    // A category "C3" with 1000 children named i0…i999 in order gives the line "C3 1000". Any
    // child out of place appends " out of order", so the comparison with Expected_Outline fails.
    std::vector<std::string> lines;
    for (int c = 0; c < tree.topLevelItemCount(); ++c) {
        const QTreeWidgetItem *category = tree.topLevelItem(c);
        bool in_order = true;
        for (int i = 0; i < category->childCount(); ++i)
            in_order = in_order && category->child(i)->text(0) == QStringLiteral("i%1").arg(i);
        lines.push_back(category->text(0).toStdString() + " " + std::to_string(category->childCount()) +
                        (in_order ? "" : " out of order"));
    }
    return lines;
}

// Lines as Outline gives them for a complete, ordered fill; they never contain " out of order".
std::vector<std::string> Expected_Outline(const std::string &prefix, int categories, int items_each)
{
    std::vector<std::string> lines;
    for (int c = 0; c < categories; ++c)
        lines.push_back(prefix + std::to_string(c) + " " + std::to_string(items_each));
    return lines;
}

/** Threads of this process. */
qsizetype Thread_Count()
{
    // On Linux, /proc/self/task holds one entry per thread. Tests use it to show that a deleted
    // tree's worker thread is gone.
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

int Item_Count(const QTreeWidget &tree)
{
    // Counts each category plus its children: 10 categories of 1000 items give 10 * 1001 = 10010.
    int count = 0;
    for (int c = 0; c < tree.topLevelItemCount(); ++c)
        count += 1 + tree.topLevelItem(c)->childCount();
    return count;
}

class Catalog_Tree_Test : public ::testing::Test
{
protected:
    // Declared before file, so it is constructed first. The catalog path taken next lies in its
    // folder, and a test below finds program.Directory() + "/MainUsedFiles.xml" in a message.
    Temp_Program program;
    std::string file = Common::Quick_Start_Catalog_Path();
    // Both trees belong to the fixture and are set up anew for each test.
    QTreeWidget quick_start, common_tools;

    void SetUp() override
    {
        Dialog_Script::Enable();
        Catalog_Tree::Set_Up(&quick_start, false);
        // With true, the tree uses the common-tools picture set: one tool gives two pictures, as
        // TheCommonToolsTreeStartsFromItsOnePicture checks.
        Catalog_Tree::Set_Up(&common_tools, true);
    }
    void TearDown() override { Dialog_Script::Enable(false); }

    /** The boxes shown once a load has filled the tree (the news of a damaged file follows the read). */
    static std::vector<Dialog_Script::Shown> Shown_After_Load()
    {
        // The damaged-file box is posted after the read ends. Sending posted events delivers it
        // before the recorded boxes are taken.
        QCoreApplication::sendPostedEvents();
        return Dialog_Script::Take_Shown();
    }

    void Add_Item(const std::string &category, const std::string &item, QColor colour, const std::string &command,
                  const std::string &catalog)
    {
        std::string icon = "ICON/" + item + ".ico";
        // An invalid colour writes no icon file, so the item names an icon that does not exist
        // (the "Gone" case).
        if (colour.isValid())
            program.Write(icon, Icon_File::Write(Filled(colour), 32).value());
        Common::Xml_Add_Item(category, item, icon, command, catalog);
    }

    /** A program in a folder with a blank in its name that appends a line to marker when run. */
    std::string Marker_Program()
    {
        // The blank in "my tools" checks that a command line naming one file is not split at
        // spaces.
        std::string path = program.Path("my tools/mark.sh");
        // The marker appears whole or not at all: it is written beside and renamed into place.
        const std::string marker = program.Path("marker");
        // The script echoes its arguments into marker.part and then renames it, so a test reading
        // marker never sees half a line.
        program.Write("my tools/mark.sh", "#!/bin/sh\necho \"$@\" > \"" + marker + ".part\" && mv \"" + marker +
                                              ".part\" \"" + marker + "\"\n");
        // owner_all replaces the file's permissions with read, write and execute for the owner, so
        // the script can be run directly.
        std::filesystem::permissions(Files::Native_Path(path), std::filesystem::perms::owner_all);
        return path;
    }

    bool Ran(int wait_ms)
    {
        // Polls until marker exists or wait_ms passes. A short wait shows that nothing ran; a long
        // one gives a real run time to finish.
        return QTest::qWaitFor([&] { return Files::Exists(program.Path("marker")); }, wait_ms);
    }
};

TEST_F(Catalog_Tree_Test, EachItemShowsItsOwnIconAndMissingOnesAreEmpty)
{
    // Categories keep their order: 工具 first, then Empty, which gets no items.
    Common::Xml_Add_Category(G("工具"), file);
    Common::Xml_Add_Category("Empty", file);
    Add_Item(G("工具"), "Red", Qt::red, "/bin/true", file);
    // Red and Blue get valid icon files; Gone names a missing file, and Bad names a file that is
    // not an icon.
    Add_Item(G("工具"), "Gone", QColor(), "/bin/true", file);
    program.Write("ICON/Bad.ico", "not an icon");
    Common::Xml_Add_Item(G("工具"), "Bad", "ICON/Bad.ico", "/bin/true", file);
    Add_Item(G("工具"), "Blue", Qt::blue, "/bin/true", file);
    // A second load of the same file must give the same picture indices and colours, not add to
    // them.
    for (int load = 0; load < 2; ++load) { // a second load shows the same pictures
        ASSERT_TRUE(Load_And_Wait(&quick_start, true, file));
        ASSERT_EQ(quick_start.topLevelItemCount(), 2);
        QTreeWidgetItem *tools = quick_start.topLevelItem(0);
        EXPECT_EQ(tools->text(0), QStringLiteral("工具"));
        EXPECT_EQ(quick_start.topLevelItem(1)->childCount(), 0);
        ASSERT_EQ(tools->childCount(), 4);
        // Four items give 44 + 4 = 48 pictures, and the items take indices 44 to 47 in their
        // catalog order.
        EXPECT_EQ(Catalog_Tree::Image_Count(&quick_start), 44 + 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tools->child(i)->data(0, Catalog_Tree::Image_Role).toInt(), 44 + i);
        EXPECT_EQ(Shown(tools->child(0), QIcon::Normal, 16).pixel(8, 8), qRgb(255, 0, 0));
        // A missing icon file and an undecodable one both show as fully transparent.
        EXPECT_EQ(qAlpha(Shown(tools->child(1), QIcon::Normal, 16).pixel(8, 8)), 0);
        EXPECT_EQ(qAlpha(Shown(tools->child(2), QIcon::Normal, 16).pixel(8, 8)), 0);
        // The selected mode still shows the item's own picture.
        EXPECT_EQ(Shown(tools->child(3), QIcon::Selected, 16).pixel(8, 8), qRgb(0, 0, 255));
        // A category shows Folder normally and Pointing_Hand when selected.
        EXPECT_EQ(Shown(tools, QIcon::Normal, 16),
                  Launcher_Pictures::Folder().toImage().convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(Shown(tools, QIcon::Selected, 16),
                  Launcher_Pictures::Pointing_Hand().toImage().convertToFormat(QImage::Format_ARGB32));
    }
}

TEST_F(Catalog_Tree_Test, IconNamesOfPipesOrDevicesGiveEmptyPicturesWithoutWaiting)
{
    Files::Create_Folder(program.Path("ICON"));
    // A named pipe with no writer: opening it for reading blocks. If the decode waited on it,
    // Shown would time out at 60 s.
    ASSERT_EQ(mkfifo(Files::Native_Path(program.Path("ICON/pipe.ico")).c_str(), 0600), 0);
    Common::Xml_Add_Category("C", file);
    Common::Xml_Add_Item("C", "Pipe", "ICON/pipe.ico", "/bin/true", file);
    // The .. steps stop at the filesystem root and climb no further, so this reaches /dev/zero, an
    // endless stream of zero bytes.
    Common::Xml_Add_Item("C", "Zero", "../../../../../../../../dev/zero", "/bin/true", file);
    // A regular file to look at whose reading fails with an I/O error.
    Common::Xml_Add_Item("C", "Memory", "../../../../../../../../proc/self/mem", "/bin/true", file);
    // The icon name is a folder.
    Common::Xml_Add_Item("C", "Folder", "ICON", "/bin/true", file);
    ASSERT_TRUE(Load_And_Wait(&quick_start, true, file));
    ASSERT_EQ(quick_start.topLevelItem(0)->childCount(), 4);
    // All four items must show transparent pictures.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(qAlpha(Shown(quick_start.topLevelItem(0)->child(i), QIcon::Normal, 16).pixel(8, 8)), 0);
}

TEST_F(Catalog_Tree_Test, TheCommonToolsTreeStartsFromItsOnePicture)
{
    std::string tools_file = Common::Common_Tools_Catalog_Path();
    Common::Xml_Add_Category(Common::Common_Tools_Category(), tools_file);
    // Adding a category does not create a missing DATA folder, so no catalog file appears.
    EXPECT_FALSE(Files::Exists(tools_file)) << "the folder DATA is never created";
    Files::Create_Folder(program.Path("DATA"));
    Common::Xml_Add_Category(Common::Common_Tools_Category(), tools_file);
    Add_Item(Common::Common_Tools_Category(), "Calc", Qt::green, "/bin/true", tools_file);
    ASSERT_TRUE(Load_And_Wait(&common_tools, true, tools_file));
    ASSERT_EQ(common_tools.topLevelItemCount(), 1);
    QTreeWidgetItem *tool = common_tools.topLevelItem(0)->child(0);
    // One tool gives 2 pictures, and the tool takes index 1.
    EXPECT_EQ(Catalog_Tree::Image_Count(&common_tools), 2);
    EXPECT_EQ(tool->data(0, Catalog_Tree::Image_Role).toInt(), 1);
    EXPECT_EQ(Shown(tool, QIcon::Normal, 32).pixel(20, 20), qRgb(0, 255, 0));
    // Picture 43 does not exist with one tool: the selected category shows nothing.
    EXPECT_EQ(qAlpha(Shown(common_tools.topLevelItem(0), QIcon::Selected, 32).pixel(16, 16)), 0);
}

TEST_F(Catalog_Tree_Test, MissingOrBrokenCatalogsGiveEmptyTrees)
{
    Common::Xml_Add_Category("Q", file);
    // Loading the quick-start file into the common-tools tree shows its one category. The next
    // load of a missing file must clear it rather than keep it.
    ASSERT_TRUE(Load_And_Wait(&common_tools, true, file));
    ASSERT_EQ(common_tools.topLevelItemCount(), 1);
    ASSERT_TRUE(Load_And_Wait(&common_tools, true, Common::Common_Tools_Catalog_Path()));
    EXPECT_EQ(common_tools.topLevelItemCount(), 0) << "never the content of the other catalog";
    // An unfinished root tag reads as an empty catalog.
    Files::Write_File(file, "<?xml version=\"1.0\"?><broken");
    ASSERT_TRUE(Load_And_Wait(&quick_start, true, file));
    EXPECT_EQ(quick_start.topLevelItemCount(), 0);
    Files::Delete_File(file);
    // A folder takes the catalog's place.
    ASSERT_TRUE(Files::Create_Folder(file));
    ASSERT_TRUE(Load_And_Wait(&quick_start, true, file));
    EXPECT_EQ(quick_start.topLevelItemCount(), 0) << "a folder in place of the catalog reads as empty";
    // Adding a category must not replace the folder with a file.
    Common::Xml_Add_Category("Q", file);
    EXPECT_TRUE(Files::Is_Folder(file)) << "and stays";
}

TEST_F(Catalog_Tree_Test, ADamagedCatalogShowsWhatCouldBeReadAndSaysSoOnce)
{
    // 10 categories of 1000 items, 10000 items in all.
    const std::string whole = Damaged_Catalogs::Catalog_Text(10, 1000);
    struct Case
    {
        const char *what;
        std::string bytes;
    };
    // "cut at 95 %" keeps the first 95 % of the bytes; "a tail of zero bytes" keeps the length and
    // turns the last 5 % into NUL bytes.
    for (const Case &c : {Case {"cut at 95 %", Damaged_Catalogs::Cut_At_Percent(whole, 95)},
                          Case {"a tail of zero bytes", Damaged_Catalogs::Zero_Tail_Percent(whole, 5)}}) {
        SCOPED_TRACE(c.what);
        Files::Write_File(file, c.bytes);
        ASSERT_TRUE(Load_And_Wait(&quick_start, true, file));
        // Only the text before the first zero byte counts. In the cut case find returns npos, and
        // substr keeps the whole text.
        const int items = Damaged_Catalogs::Whole_Items(c.bytes.substr(0, c.bytes.find('\0')));
        // Losing 5 % of 10000 items still leaves well over 9000 whole ones.
        EXPECT_GT(items, 9000);
        EXPECT_EQ(quick_start.topLevelItemCount(), 10);
        // 10 categories plus exactly the items whose end tags were read.
        EXPECT_EQ(Item_Count(quick_start), 10 + items);
        auto shown = Shown_After_Load();
        // Exactly one warning, naming the file and saying the original is renamed and kept at the
        // first change.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, G("目录文件已损坏"));
        EXPECT_EQ(shown[0].flags, Dialogs::Warning);
        EXPECT_NE(shown[0].text.find(program.Directory() + "/MainUsedFiles.xml"), std::string::npos);
        EXPECT_NE(shown[0].text.find(G("第一次修改时原文件将改名保存")), std::string::npos);
        // Reloading into either tree, with or without the flag, adds no second box.
        ASSERT_TRUE(Load_And_Wait(&quick_start, true, file));
        ASSERT_TRUE(Load_And_Wait(&common_tools, false, file));
        EXPECT_TRUE(Shown_After_Load().empty()) << "told once";
        // The damaged bytes are left exactly as they were.
        EXPECT_EQ(Files::Read_File(file), c.bytes) << "loading changes nothing";
    }
}

TEST_F(Catalog_Tree_Test, ACatalogOverTheReadLimitShowsNothingAndSaysItIsTooLarge)
{
    Files::Write_File(file, Damaged_Catalogs::Too_Large_Text());
    ASSERT_TRUE(Load_And_Wait(&quick_start, true, file));
    EXPECT_EQ(quick_start.topLevelItemCount(), 0);
    auto shown = Shown_After_Load();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, G("目录文件太大"));
    // The too-large box must not use the damaged wording.
    EXPECT_EQ(shown[0].text.find(G("损坏")), std::string::npos) << "too large is never damaged";
    // A second load of the same file must not show the box again.
    ASSERT_TRUE(Load_And_Wait(&quick_start, true, file));
    EXPECT_TRUE(Shown_After_Load().empty()) << "told once";
}

TEST_F(Catalog_Tree_Test, CategoriesExpandCollapseAndToggleOnSelection)
{
    for (std::string name : {"A", "B"}) {
        Common::Xml_Add_Category(name, file);
        Add_Item(name, name + "1", Qt::red, "/bin/true", file);
    }
    ASSERT_TRUE(Load_And_Wait(&quick_start, true, file));
    // The handlers act on every category: after expanding, both are open; after collapsing,
    // neither is.
    Launcher_Handlers::On_Expand_All_Click(&quick_start);
    EXPECT_TRUE(quick_start.topLevelItem(0)->isExpanded() && quick_start.topLevelItem(1)->isExpanded());
    Launcher_Handlers::On_Collapse_All_Click(&quick_start);
    EXPECT_FALSE(quick_start.topLevelItem(0)->isExpanded() || quick_start.topLevelItem(1)->isExpanded());

    // The handler is connected to selection changes, so each setCurrentItem below goes through it.
    QObject::connect(&quick_start, &QTreeWidget::itemSelectionChanged, &quick_start,
                     [this] { Launcher_Handlers::On_Quick_Start_Item_Click(&quick_start); });
    // Selecting a collapsed category expands it.
    quick_start.setCurrentItem(quick_start.topLevelItem(1));
    EXPECT_TRUE(quick_start.topLevelItem(1)->isExpanded());
    quick_start.setCurrentItem(quick_start.topLevelItem(1)->child(0));
    EXPECT_TRUE(quick_start.topLevelItem(1)->isExpanded()) << "a program item does nothing";
    // Moving the selection from the child back to its category toggles the category again,
    // collapsing it.
    quick_start.setCurrentItem(quick_start.topLevelItem(1));
    EXPECT_FALSE(quick_start.topLevelItem(1)->isExpanded());
}

TEST_F(Catalog_Tree_Test, OnlyProgramItemsRunWithTheirCommandLineUnquoted)
{
    std::string command = Marker_Program();
    Common::Xml_Add_Category("C", file);
    Add_Item("C", "Mark", Qt::red, command, file);
    Add_Item("C", "Silent", Qt::red, "", file);
    ASSERT_TRUE(Load_And_Wait(&quick_start, true, file));
    // With nothing selected, running does nothing.
    Launcher_Handlers::On_Run_Program_Click(&quick_start, file); // nothing selected
    quick_start.setCurrentItem(quick_start.topLevelItem(0));
    // A selected category does not run.
    Launcher_Handlers::On_Quick_Start_Run(&quick_start, file);
    quick_start.setCurrentItem(quick_start.topLevelItem(0)->child(1));
    // An item with an empty command does not run.
    Launcher_Handlers::On_Quick_Start_Run(&quick_start, file);
    // 300 ms in which none of the three attempts above may produce the marker.
    EXPECT_FALSE(Ran(300));
    quick_start.setCurrentItem(quick_start.topLevelItem(0)->child(0));
    // The run button and On_Quick_Start_Run both run a selected program item.
    Launcher_Handlers::On_Run_Program_Click(&quick_start, file);
    EXPECT_TRUE(Ran(5000));
}

TEST_F(Catalog_Tree_Test, CommonToolsRunExceptTheCategoryItem)
{
    Files::Create_Folder(program.Path("DATA"));
    std::string tools_file = Common::Common_Tools_Catalog_Path();
    std::string category = Common::Common_Tools_Category();
    Common::Xml_Add_Category(category, tools_file);
    // A command line that is not one file is split into words without a shell.
    Add_Item(category, "Mark", Qt::red, "\"" + Marker_Program() + "\" one 'two words'", tools_file);
    // Both main trees are refilled, and the common-tools category opens expanded.
    Launcher_Handlers::Reload_Main_Trees(&quick_start, &common_tools, file);
    ASSERT_TRUE(Wait_Until_Filled(&common_tools));
    EXPECT_TRUE(common_tools.topLevelItem(0)->isExpanded());
    common_tools.setCurrentItem(common_tools.topLevelItem(0));
    // The category item of the common tools does not run.
    Launcher_Handlers::On_Common_Tool_Run(&common_tools);
    EXPECT_FALSE(Ran(300));
    common_tools.setCurrentItem(common_tools.topLevelItem(0)->child(0));
    Launcher_Handlers::On_Common_Tool_Run(&common_tools);
    ASSERT_TRUE(Ran(5000));
    // echo joins its arguments with single blanks, so the marker holds the words without their
    // quotes.
    EXPECT_EQ(program.Read("marker"), "one two words\n");
}

// A large catalog goes in over several steps of the event loop, which meanwhile serves others.
TEST_F(Catalog_Tree_Test, TheEventLoopRunsBetweenTheSlicesOfALargeFill)
{
    Write_Catalog(file, "C", 10, 1000);
    int beats_while_partly_filled = 0, beats_after_filled = 0;
    // With a 0 ms interval the timer fires on each pass of the event loop, so every beat shows
    // that the loop ran.
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const int items = Item_Count(quick_start);
        // A beat counts only while the fill runs and the tree is partly filled: more than 0 and
        // fewer than 10 * 1001 entries.
        if (Catalog_Tree::Is_Filling(&quick_start) && items > 0 && items < 10 * 1001)
            ++beats_while_partly_filled;
        else if (!Catalog_Tree::Is_Filling(&quick_start))
            ++beats_after_filled;
    });
    int filled = 0;
    // The load returns before the tree is filled. When_Filled, registered right after, must still
    // fire exactly once.
    Common::Load_Tree_From_Xml(&quick_start, true, file);
    Catalog_Tree::When_Filled(&quick_start, &quick_start, [&] { ++filled; });
    heartbeat.start();
    // The fill is over once a beat sees Is_Filling false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return beats_after_filled > 0; }, 60000));
    EXPECT_EQ(filled, 1);
    EXPECT_GT(beats_while_partly_filled, 0) << "the items went in all in one step";
    EXPECT_EQ(Outline(quick_start), Expected_Outline("C", 10, 1000));
    // 10000 items give 44 + 10000 pictures.
    EXPECT_EQ(Catalog_Tree::Image_Count(&quick_start), 44 + 10000);
}

// A reload ends the fill under way, whether its catalog was still being read or going in.
TEST_F(Catalog_Tree_Test, AReloadDuringAFillShowsExactlyTheNewCatalog)
{
    const std::string other = program.Path("other.xml");
    // 3 categories of 900 items, 2700 items in all.
    Write_Catalog(other, "New", 3, 900);
    // reading=true reloads before any item has gone in; false waits until the first items are in
    // the tree.
    for (bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "while read" : "while going in");
        Write_Catalog(file, "Old", 10, 1000);
        Common::Load_Tree_From_Xml(&quick_start, true, file);
        if (!reading) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return Item_Count(quick_start) > 0; }, 60000));
        }
        // In both cases the first fill is still running when the reload comes.
        ASSERT_TRUE(Catalog_Tree::Is_Filling(&quick_start));
        int filled = 0;
        Catalog_Tree::When_Filled(&quick_start, &quick_start, [&] { ++filled; });
        Common::Load_Tree_From_Xml(&quick_start, true, other);
        ASSERT_TRUE(Wait_Until_Filled(&quick_start));
        // The callback registered during the fill that was ended runs once in all, not once per
        // load.
        EXPECT_EQ(filled, 1);
        // Every read has ended: a late message of the first would show now.
        ASSERT_TRUE(QTest::qWaitFor([&] { return quick_start.findChildren<Catalog_Read_Job *>().isEmpty(); }, 60000));
        EXPECT_EQ(Outline(quick_start), Expected_Outline("New", 3, 900));
        // Only the new catalog's pictures: 44 + 3 * 900.
        EXPECT_EQ(Catalog_Tree::Image_Count(&quick_start), 44 + 2700);
    }
}

// The tree, and with it the window, may go at any moment of a fill.
TEST_F(Catalog_Tree_Test, DestroyingATreeDuringItsFillIsClean)
{
    Write_Catalog(file, "C", 10, 1000);
    enum Moment { While_Read, While_Going_In, While_Refilled };
    for (Moment moment : {While_Read, While_Going_In, While_Refilled}) {
        SCOPED_TRACE(moment);
        // Made on the heap so it can be deleted in the middle of its fill.
        auto *tree = new QTreeWidget;
        Catalog_Tree::Set_Up(tree, false);
        tree->show();
        // The shown tree is processed before the thread baseline is taken, so threads started by
        // showing it are not counted as the worker.
        QCoreApplication::processEvents();
        const qsizetype threads = Thread_Count();
        // While_Refilled loads the tree fully once, so the deletion hits a second fill that
        // replaces a full tree.
        if (moment == While_Refilled) {
            ASSERT_TRUE(Load_And_Wait(tree, true, file));
        }
        Common::Load_Tree_From_Xml(tree, true, file);
        if (moment == While_Going_In) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return Item_Count(*tree) > 0; }, 60000));
        }
        ASSERT_TRUE(Catalog_Tree::Is_Filling(tree));
        // The deletion happens while Is_Filling is true, at the chosen moment.
        delete tree;
        // The count is back to the baseline right after delete, so the destructor waited for the
        // worker to end.
        EXPECT_EQ(Thread_Count(), threads) << "the worker is joined";
        // Anything the worker posted for the deleted tree is delivered here and must be handled
        // without it.
        QCoreApplication::sendPostedEvents(); // whatever it posted is queued by now
        QCoreApplication::processEvents();
    }
}

// Quitting while a catalog is read asks nothing about it, and waits until its worker is done.
TEST_F(Catalog_Tree_Test, QuittingDuringAReadWaitsForTheReaderWithoutAsking)
{
    Write_Catalog(file, "C", 10, 1000);
    Common::Load_Tree_From_Xml(&quick_start, true, file);
    // Exactly one read job is a child of the tree while the catalog is read.
    const QList<Catalog_Read_Job *> readers = quick_start.findChildren<Catalog_Read_Job *>();
    ASSERT_EQ(readers.size(), 1) << "a reader runs";
    QSignalSpy ended(readers[0], &Catalog_Read_Job::Ended);
    // A running catalog read is not counted as work that quitting asks about.
    EXPECT_FALSE(Running_Work::Any()) << "quitting does not ask about reading a catalog";
    Running_Work::Cancel_All();
    // Cancels and then waits up to 10 s, processing events meanwhile so the worker's messages can
    // arrive.
    ASSERT_TRUE(Running_Work::Wait_All(10000, [] { QCoreApplication::processEvents(); }));
    QCoreApplication::sendPostedEvents(); // the worker's last message is queued by now
    // Ended fired once, so Wait_All did not return before the reader finished.
    EXPECT_EQ(ended.count(), 1) << "quitting stopped waiting before the reader was done";
}

// What is in the tree already answers: a program item runs while the rest is still going in.
TEST_F(Catalog_Tree_Test, AnItemRunsWhileItsTreeIsStillFilling)
{
    // Every item runs the marker program, so running any one item is visible.
    Write_Catalog(file, "C", 10, 1000, Marker_Program());
    Common::Load_Tree_From_Xml(&quick_start, true, file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Item_Count(quick_start) > 0; }, 60000));
    ASSERT_TRUE(Catalog_Tree::Is_Filling(&quick_start));
    // The first item is already in the tree while the rest is still going in.
    quick_start.setCurrentItem(quick_start.topLevelItem(0)->child(0));
    Launcher_Handlers::On_Quick_Start_Run(&quick_start, file);
    // The run does not disturb the fill: the tree ends complete and in order.
    ASSERT_TRUE(Wait_Until_Filled(&quick_start));
    EXPECT_TRUE(Ran(5000));
    EXPECT_EQ(Outline(quick_start), Expected_Outline("C", 10, 1000));
}

// Icons that claim gigabytes or cost minutes to decode, in a catalog: the tree asks for its pictures
// without waiting for them, shows those whose decode was ended as empty pictures (damaged), and the
// program's own memory stays bounded.
TEST_F(Catalog_Tree_Test, CostlyIconsShowEmptyAndTheirDecodesAreEnded)
{
    const std::vector<Hostile_Pictures::Picture> pictures = Hostile_Pictures::All();
    Common::Xml_Add_Category("C", file);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string icon = "ICON/" + std::to_string(i) + ".ico";
        program.Write(icon, pictures[i].bytes);
        // Items are named i0, i1, … in the order of Hostile_Pictures::All, so child i holds
        // picture i.
        Common::Xml_Add_Item("C", "i" + std::to_string(i), icon, "/bin/true", file);
    }
    ASSERT_TRUE(Load_And_Wait(&quick_start, true, file));
    ASSERT_EQ(quick_start.topLevelItem(0)->childCount(), int(pictures.size()));
    // Memory and the count of ended decodes are measured from here, after the load, so only the
    // decodes count.
    Process_Memory::Reset_Peak();
    const long start_kb = Process_Memory::Resident_Kb();
    const int ended_before = Picture::Ended_Decodes();
    QTreeWidgetItem *category = quick_start.topLevelItem(0);
    for (int i = 0; i < category->childCount(); ++i)
        category->child(i)->icon(0); // as the tree asks when it draws them
    // Right after every icon was asked for, decodes are still pending, so icon() returned without
    // decoding.
    EXPECT_TRUE(Catalog_Tree::Decoding_Pictures(&quick_start)) << "asking for the pictures waited for them";
    int ended = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(pictures[i].name);
        const bool shown = qAlpha(Shown(category->child(int(i)), QIcon::Normal, 16).pixel(8, 8)) != 0;
        // Only pictures expected to be ended must show empty; the others are not checked for
        // content.
        if (pictures[i].outcome == Hostile_Pictures::Outcome::Ended) {
            EXPECT_FALSE(shown);
            ++ended;
        }
    }
    // At least one ended decode per Ended picture; other decodes may end too.
    EXPECT_GE(Picture::Ended_Decodes() - ended_before, ended);
    // Peak resident growth must stay under 150 MB (150 * 1024 kB).
    EXPECT_LT(Process_Memory::Peak_Kb() - start_kb, 150 * 1024);
}

// A tree deleted while its worker decodes a costly icon gives that decode up: the picture helper is
// ended at once, not once the decode has spent its processor time, and no picture counts as damaged.
TEST_F(Catalog_Tree_Test, DeletingATreeGivesUpTheIconBeingDecoded)
{
    const std::vector<Hostile_Pictures::Picture> pictures = Hostile_Pictures::All();
    const auto endless = std::find_if(pictures.begin(), pictures.end(), [](const Hostile_Pictures::Picture &picture) {
        return picture.outcome == Hostile_Pictures::Outcome::Ended;
    });
    ASSERT_NE(endless, pictures.end());
    Common::Xml_Add_Category("C", file);
    program.Write("ICON/endless.ico", endless->bytes);
    Common::Xml_Add_Item("C", "Endless", "ICON/endless.ico", "/bin/true", file);
    auto *tree = new QTreeWidget;
    Catalog_Tree::Set_Up(tree, false);
    ASSERT_TRUE(Load_And_Wait(tree, true, file));
    const int ended_before = Picture::Ended_Decodes();
    // Asking for the icon hands it to the worker.
    tree->topLevelItem(0)->child(0)->icon(0); // the worker begins to decode it
    // Deleted once the helper has spent a tenth of a second on it: before that, it may not have begun.
    pid_t helper = 0;
    long long start = 0;
    // Polls the helper's pid. When a new pid appears, its processor time is taken as the start,
    // and the wait ends once that helper has used 100 ms more.
    const bool decoding = QTest::qWaitFor(
        [&] {
            const pid_t now = Picture_Helper_Process::Pid();
            if (now != helper) {
                helper = now;
                start = Program::Processor_Ms(now);
            }
            return helper > 0 && Program::Processor_Ms(helper) >= start + 100;
        },
        60000);
    // Deleted before the assert below, so the tree goes even if the wait timed out.
    delete tree;
    ASSERT_TRUE(decoding);
    // Giving the decode up does not count it as an ended decode.
    EXPECT_EQ(Picture::Ended_Decodes(), ended_before);
    // A negative reading means the helper process no longer exists.
    EXPECT_LT(Program::Processor_Ms(helper), 0) << "the helper is ended";
}

} // namespace
