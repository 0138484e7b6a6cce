/*
 * Runs the main window's launcher page against catalog files written into a temporary program
 * directory. Both trees fill and expand at start, and damaged or oversize catalogs show what could
 * be read and raise one dialog each. The page buttons expand, collapse and run the selected item,
 * and activating a common tool runs it. Closing the catalog editor shows the main window again and
 * reloads the trees when it was opened from the page. Running is observed through a shell script
 * that creates a marker file beside itself, which Ran waits for.
 */
#include "Main_Window_Fixture.h"

#include "app/Main_Window.h"
#include "app/Tool_Loaders.h"
#include "app/Tools.h"
#include "common/Catalog.h"
#include "common/Process_State.h"
#include "launcher/Quick_Start_Window.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Windows.h"

#include "../launcher/Damaged_Catalogs.h"
#include "Tree_Fill.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The main window's launcher page controls on real catalog files.
class Launcher_Wiring_Test : public Main_Window_Fixture
{
protected:
    // Writes the catalogs before the tool loaders are registered and before any test calls Start,
    // since the trees are filled from these files when the main window loads. The quick-start
    // catalog gets three categories, the third left empty, with one item in each of the first two;
    // the common-tools catalog gets its one category holding one item that runs the same script.
    void SetUp() override
    {
        Main_Window_Fixture::SetUp();
        Files::Create_Folder(Program::Directory() + "/DATA");
        m_marker = Program::Directory() + "/ran";
        std::string script = Program::Directory() + "/run me.sh";
        // The script takes its folder from $0, so the marker lands in the program directory
        // whatever the working directory is; the blank in its file name checks that paths with
        // spaces still run.
        Files::Write_File(script, "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
        // Owner read, write and execute, so the script can be started directly.
        QFile::setPermissions(QString::fromStdString(Files::Native_Path(script).string()),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        std::string quick = Common::Quick_Start_Catalog_Path();
        for (const char *category : {"办公", "网络", "空分类"})
            Common::Xml_Add_Category(G(category), quick);
        Common::Xml_Add_Item(G("办公"), G("脚本"), "", script, quick);
        Common::Xml_Add_Item(G("网络"), G("另一个"), "", "/bin/true", quick);
        std::string common = Common::Common_Tools_Catalog_Path();
        Common::Xml_Add_Category(Common::Common_Tools_Category(), common);
        Common::Xml_Add_Item(Common::Common_Tools_Category(), G("工具"), "", script, common);
        Register_Tool_Loaders();
    }

    /** Starts the main window and waits until both launcher trees hold their catalogs. */
    void Start_Filled()
    {
        Start();
        // A tree's name goes into the failure message, so a timeout tells which of the two never
        // filled.
        for (const char *tree : {"树型框_快速启动", "树型框_常规启动"})
            ASSERT_TRUE(Wait_Until_Filled(Control<QTreeWidget>(tree))) << tree;
    }

    bool Ran()
    {
        // Handles events for up to 60 seconds until the script's marker exists, so a run started
        // asynchronously is still seen; false if it never appears.
        return QTest::qWaitFor([this] { return Files::Exists(m_marker); }, 60000);
    }

    std::string m_marker;
};

TEST_F(Launcher_Wiring_Test, StartUpFillsAndExpandsBothTrees)
{
    Start_Filled();
    auto *quick = Control<QTreeWidget>("树型框_快速启动");
    auto *common = Control<QTreeWidget>("树型框_常规启动");
    // 3 is the three categories written in SetUp; the check below accepts an unexpanded category
    // only when it has no children, which is the empty third one.
    ASSERT_EQ(quick->topLevelItemCount(), 3);
    EXPECT_EQ(quick->topLevelItem(0)->child(0)->text(0), QStringLiteral("脚本"));
    for (int i = 0; i < quick->topLevelItemCount(); ++i)
        EXPECT_TRUE(quick->topLevelItem(i)->isExpanded() || quick->topLevelItem(i)->childCount() == 0);
    ASSERT_EQ(common->topLevelItemCount(), 1);
    EXPECT_TRUE(common->topLevelItem(0)->isExpanded());
    EXPECT_EQ(common->topLevelItem(0)->child(0)->text(0), QStringLiteral("工具"));
}

/** Categories and items of a launcher tree. */
std::pair<int, int> Tree_Size(const QTreeWidget *tree)
{
    // Counts only the second level, the items, while the first level gives the categories; for the
    // SetUp catalogs the quick tree would give (3, 2).
    int items = 0;
    for (int c = 0; c < tree->topLevelItemCount(); ++c)
        items += tree->topLevelItem(c)->childCount();
    return {tree->topLevelItemCount(), items};
}

TEST_F(Launcher_Wiring_Test, DamagedCatalogsShowWhatCouldBeReadAndAreToldOnceAtStartUp)
{
    const std::string cut = Damaged_Catalogs::Cut_At_Percent(Damaged_Catalogs::Catalog_Text(10, 1000), 95);
    const std::string zero_tail = Damaged_Catalogs::Zero_Tail_Percent(Damaged_Catalogs::Catalog_Text(1, 1000), 5);
    Files::Write_File(Common::Quick_Start_Catalog_Path(), cut);
    Files::Write_File(Common::Common_Tools_Catalog_Path(), zero_tail);
    Start_Filled();
    // The quick tree keeps 10 categories and exactly the items Whole_Items counts in the cut text,
    // so a broken tail drops only what could not be read whole.
    EXPECT_EQ(Tree_Size(Control<QTreeWidget>("树型框_快速启动")),
              std::make_pair(10, Damaged_Catalogs::Whole_Items(cut)));
    EXPECT_EQ(Tree_Size(Control<QTreeWidget>("树型框_常规启动")),
              std::make_pair(1, Damaged_Catalogs::Whole_Items(zero_tail.substr(0, zero_tail.find('\0')))));
    // Flushes posted events so any box queued during start-up has been shown before the script's
    // record is read.
    QCoreApplication::sendPostedEvents();
    const auto shown = Dialog_Script::Take_Shown();
    // Two boxes, one for each damaged catalog; a second report of the same file would make it
    // three.
    ASSERT_EQ(shown.size(), 2u);
    for (const auto &box : shown)
        EXPECT_EQ(box.title, G("目录文件已损坏"));
    EXPECT_EQ(Files::Read_File(Common::Quick_Start_Catalog_Path()), cut) << "loading changes nothing";
}

TEST_F(Launcher_Wiring_Test, ACatalogOverTheReadLimitShowsNothingAndIsToldTooLarge)
{
    Files::Write_File(Common::Quick_Start_Catalog_Path(), Damaged_Catalogs::Too_Large_Text());
    Start_Filled();
    // The oversize quick catalog leaves its tree empty, the common tree still shows its one
    // category, and only one box is shown.
    EXPECT_EQ(Control<QTreeWidget>("树型框_快速启动")->topLevelItemCount(), 0);
    EXPECT_EQ(Control<QTreeWidget>("树型框_常规启动")->topLevelItemCount(), 1) << "the other catalog shows";
    QCoreApplication::sendPostedEvents();
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, G("目录文件太大"));
}

TEST_F(Launcher_Wiring_Test, PageButtonsExpandCollapseAndRun)
{
    Start_Filled();
    m_window->Hot_Button(1)->click();
    auto *quick = Control<QTreeWidget>("树型框_快速启动");
    Control<QToolButton>("按钮_全部收拢")->click();
    EXPECT_FALSE(quick->topLevelItem(0)->isExpanded());
    Control<QToolButton>("按钮_全部展开")->click();
    EXPECT_TRUE(quick->topLevelItem(0)->isExpanded());
    // Selects 脚本, the first item of the first category, which points at the marker script.
    quick->setCurrentItem(quick->topLevelItem(0)->child(0));
    Control<QToolButton>("按钮_运行程序")->click(); // a path with a blank, passed unquoted
    EXPECT_TRUE(Ran());
}

TEST_F(Launcher_Wiring_Test, ActivatingACommonToolRunsIt)
{
    Start_Filled();
    auto *common = Control<QTreeWidget>("树型框_常规启动");
    QTreeWidgetItem *tool = common->topLevelItem(0)->child(0);
    common->setCurrentItem(tool);
    // Emitting itemActivated directly takes the same path as a double-click or Enter on the item.
    Q_EMIT common->itemActivated(tool, 0);
    EXPECT_TRUE(Ran());
}

TEST_F(Launcher_Wiring_Test, CatalogEditorClosingReloadsTheTreesUnlessOpenedFromTheMenu)
{
    Start_Filled();
    m_window->Hot_Button(1)->click();
    Control<QToolButton>("按钮_项目设置")->click();
    ASSERT_TRUE(Windows::Is_Loaded<Quick_Start_Window>());
    EXPECT_FALSE(m_window->isVisible()); // the editor minimises the main window
    // A category is added while the editor is open, so the tree count after closing (3 plus this
    // one, 4) shows the trees were read again.
    Common::Xml_Add_Category(G("新分类"), Common::Quick_Start_Catalog_Path());
    Windows::Destroy<Quick_Start_Window>();
    EXPECT_TRUE(m_window->isVisible());
    ASSERT_TRUE(Wait_Until_Filled(Control<QTreeWidget>("树型框_快速启动")));
    EXPECT_EQ(Control<QTreeWidget>("树型框_快速启动")->topLevelItemCount(), 4);

    // Deletes the editor destroyed above, so the following Is_Loaded and Find see only the one
    // opened from the menu.
    Delete_Destroyed_Windows();
    // Searches only the first level of submenus for the item and triggers every match.
    for (QAction *group : m_window->Main_Menu()->actions())
        if (group->menu())
            for (QAction *item : group->menu()->actions())
                if (item->text() == QStringLiteral("常用工具设定"))
                    item->trigger();
    ASSERT_TRUE(Windows::Is_Loaded<Quick_Start_Window>());
    EXPECT_EQ(Windows::Find<Quick_Start_Window>()->windowTitle(), QStringLiteral("常用工具管理"));
    EXPECT_TRUE(Windows::Find<Quick_Start_Window>()->Opened_From_Menu());
    Windows::Destroy<Quick_Start_Window>();
    // Opened from the menu, the editor's closing leaves the main window hidden.
    EXPECT_FALSE(m_window->isVisible());
}

} // namespace
