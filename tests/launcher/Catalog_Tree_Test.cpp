#include "launcher/Catalog_Tree.h"

#include "common/Catalog.h"
#include "launcher/Launcher_Handlers.h"
#include "launcher/Launcher_Pictures.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/icon_file/Icon_File.h"
#include "../support/Temp_Program.h"

#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

QImage Shown(const QTreeWidgetItem *item, QIcon::Mode mode, int size)
{
    return item->icon(0).pixmap(size, size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage Filled(QColor colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class Catalog_Tree_Test : public ::testing::Test
{
protected:
    Temp_Program program;
    std::string file = Common::Quick_Start_Catalog_Path();
    QTreeWidget quick_start, common_tools;

    void SetUp() override
    {
        Catalog_Tree::Set_Up(&quick_start, false);
        Catalog_Tree::Set_Up(&common_tools, true);
    }

    void Add_Item(const std::string &category, const std::string &item, QColor colour, const std::string &command,
                  const std::string &catalog)
    {
        std::string icon = "ICON/" + item + ".ico";
        if (colour.isValid())
            program.Write(icon, Icon_File::Write(Filled(colour), 32).value());
        Common::Xml_Add_Item(category, item, icon, command, catalog);
    }

    /** A program in a folder with a blank in its name that appends a line to marker when run. */
    std::string Marker_Program()
    {
        std::string path = program.Path("my tools/mark.sh");
        // The marker appears whole or not at all: it is written beside and renamed into place.
        const std::string marker = program.Path("marker");
        program.Write("my tools/mark.sh",
                      "#!/bin/sh\necho \"$@\" > \"" + marker + ".part\" && mv \"" + marker + ".part\" \"" + marker + "\"\n");
        std::filesystem::permissions(Files::Native_Path(path), std::filesystem::perms::owner_all);
        return path;
    }

    bool Ran(int wait_ms)
    {
        return QTest::qWaitFor([&] { return Files::Exists(program.Path("marker")); }, wait_ms);
    }
};

TEST_F(Catalog_Tree_Test, EachItemShowsItsOwnIconAndMissingOnesAreEmpty)
{
    Common::Xml_Add_Category(G("工具"), file);
    Common::Xml_Add_Category("Empty", file);
    Add_Item(G("工具"), "Red", Qt::red, "/bin/true", file);
    Add_Item(G("工具"), "Gone", QColor(), "/bin/true", file);
    program.Write("ICON/Bad.ico", "not an icon");
    Common::Xml_Add_Item(G("工具"), "Bad", "ICON/Bad.ico", "/bin/true", file);
    Add_Item(G("工具"), "Blue", Qt::blue, "/bin/true", file);
    for (int load = 0; load < 2; ++load) { // a second load shows the same pictures
        Common::Load_Tree_From_Xml(&quick_start, true, file);
        ASSERT_EQ(quick_start.topLevelItemCount(), 2);
        QTreeWidgetItem *tools = quick_start.topLevelItem(0);
        EXPECT_EQ(tools->text(0), QStringLiteral("工具"));
        EXPECT_EQ(quick_start.topLevelItem(1)->childCount(), 0);
        ASSERT_EQ(tools->childCount(), 4);
        EXPECT_EQ(Catalog_Tree::Image_Count(&quick_start), 44 + 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tools->child(i)->data(0, Catalog_Tree::Image_Role).toInt(), 44 + i);
        EXPECT_EQ(Shown(tools->child(0), QIcon::Normal, 16).pixel(8, 8), qRgb(255, 0, 0));
        EXPECT_EQ(qAlpha(Shown(tools->child(1), QIcon::Normal, 16).pixel(8, 8)), 0);
        EXPECT_EQ(qAlpha(Shown(tools->child(2), QIcon::Normal, 16).pixel(8, 8)), 0);
        EXPECT_EQ(Shown(tools->child(3), QIcon::Selected, 16).pixel(8, 8), qRgb(0, 0, 255));
        EXPECT_EQ(Shown(tools, QIcon::Normal, 16), Launcher_Pictures::Folder().toImage().convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(Shown(tools, QIcon::Selected, 16),
                  Launcher_Pictures::Pointing_Hand().toImage().convertToFormat(QImage::Format_ARGB32));
    }
}

TEST_F(Catalog_Tree_Test, IconNamesOfPipesOrDevicesGiveEmptyPicturesWithoutWaiting)
{
    Files::Create_Folder(program.Path("ICON"));
    ASSERT_EQ(mkfifo(Files::Native_Path(program.Path("ICON/pipe.ico")).c_str(), 0600), 0);
    Common::Xml_Add_Category("C", file);
    Common::Xml_Add_Item("C", "Pipe", "ICON/pipe.ico", "/bin/true", file);
    Common::Xml_Add_Item("C", "Zero", "../../../../../../../../dev/zero", "/bin/true", file);
    // A regular file to look at whose reading fails with an I/O error.
    Common::Xml_Add_Item("C", "Memory", "../../../../../../../../proc/self/mem", "/bin/true", file);
    Common::Xml_Add_Item("C", "Folder", "ICON", "/bin/true", file);
    Common::Load_Tree_From_Xml(&quick_start, true, file);
    ASSERT_EQ(quick_start.topLevelItem(0)->childCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(qAlpha(Shown(quick_start.topLevelItem(0)->child(i), QIcon::Normal, 16).pixel(8, 8)), 0);
}

TEST_F(Catalog_Tree_Test, TheCommonToolsTreeStartsFromItsOnePicture)
{
    std::string tools_file = Common::Common_Tools_Catalog_Path();
    Common::Xml_Add_Category(Common::Common_Tools_Category(), tools_file);
    EXPECT_FALSE(Files::Exists(tools_file)) << "the folder DATA is never created";
    Files::Create_Folder(program.Path("DATA"));
    Common::Xml_Add_Category(Common::Common_Tools_Category(), tools_file);
    Add_Item(Common::Common_Tools_Category(), "Calc", Qt::green, "/bin/true", tools_file);
    Common::Load_Tree_From_Xml(&common_tools, true, tools_file);
    ASSERT_EQ(common_tools.topLevelItemCount(), 1);
    QTreeWidgetItem *tool = common_tools.topLevelItem(0)->child(0);
    EXPECT_EQ(Catalog_Tree::Image_Count(&common_tools), 2);
    EXPECT_EQ(tool->data(0, Catalog_Tree::Image_Role).toInt(), 1);
    EXPECT_EQ(Shown(tool, QIcon::Normal, 32).pixel(20, 20), qRgb(0, 255, 0));
    // Picture 43 does not exist with one tool: the selected category shows nothing.
    EXPECT_EQ(qAlpha(Shown(common_tools.topLevelItem(0), QIcon::Selected, 32).pixel(16, 16)), 0);
}

TEST_F(Catalog_Tree_Test, MissingOrBrokenCatalogsGiveEmptyTrees)
{
    Common::Xml_Add_Category("Q", file);
    Common::Load_Tree_From_Xml(&common_tools, true, file);
    ASSERT_EQ(common_tools.topLevelItemCount(), 1);
    Common::Load_Tree_From_Xml(&common_tools, true, Common::Common_Tools_Catalog_Path());
    EXPECT_EQ(common_tools.topLevelItemCount(), 0) << "never the content of the other catalog";
    Files::Write_File(file, "<?xml version=\"1.0\"?><broken");
    Common::Load_Tree_From_Xml(&quick_start, true, file);
    EXPECT_EQ(quick_start.topLevelItemCount(), 0);
    Files::Delete_File(file);
    ASSERT_TRUE(Files::Create_Folder(file));
    Common::Load_Tree_From_Xml(&quick_start, true, file);
    EXPECT_EQ(quick_start.topLevelItemCount(), 0) << "a folder in place of the catalog reads as empty";
    Common::Xml_Add_Category("Q", file);
    EXPECT_TRUE(Files::Is_Folder(file)) << "and stays";
}

TEST_F(Catalog_Tree_Test, CategoriesExpandCollapseAndToggleOnSelection)
{
    for (std::string name : {"A", "B"}) {
        Common::Xml_Add_Category(name, file);
        Add_Item(name, name + "1", Qt::red, "/bin/true", file);
    }
    Common::Load_Tree_From_Xml(&quick_start, true, file);
    Launcher_Handlers::On_Expand_All_Click(&quick_start);
    EXPECT_TRUE(quick_start.topLevelItem(0)->isExpanded() && quick_start.topLevelItem(1)->isExpanded());
    Launcher_Handlers::On_Collapse_All_Click(&quick_start);
    EXPECT_FALSE(quick_start.topLevelItem(0)->isExpanded() || quick_start.topLevelItem(1)->isExpanded());

    QObject::connect(&quick_start, &QTreeWidget::itemSelectionChanged, &quick_start,
                     [this] { Launcher_Handlers::On_Quick_Start_Item_Click(&quick_start); });
    quick_start.setCurrentItem(quick_start.topLevelItem(1));
    EXPECT_TRUE(quick_start.topLevelItem(1)->isExpanded());
    quick_start.setCurrentItem(quick_start.topLevelItem(1)->child(0));
    EXPECT_TRUE(quick_start.topLevelItem(1)->isExpanded()) << "a program item does nothing";
    quick_start.setCurrentItem(quick_start.topLevelItem(1));
    EXPECT_FALSE(quick_start.topLevelItem(1)->isExpanded());
}

TEST_F(Catalog_Tree_Test, OnlyProgramItemsRunWithTheirCommandLineUnquoted)
{
    std::string command = Marker_Program();
    Common::Xml_Add_Category("C", file);
    Add_Item("C", "Mark", Qt::red, command, file);
    Add_Item("C", "Silent", Qt::red, "", file);
    Common::Load_Tree_From_Xml(&quick_start, true, file);
    Launcher_Handlers::On_Run_Program_Click(&quick_start, file); // nothing selected
    quick_start.setCurrentItem(quick_start.topLevelItem(0));
    Launcher_Handlers::On_Quick_Start_Run(&quick_start, file);
    quick_start.setCurrentItem(quick_start.topLevelItem(0)->child(1));
    Launcher_Handlers::On_Quick_Start_Run(&quick_start, file);
    EXPECT_FALSE(Ran(300));
    quick_start.setCurrentItem(quick_start.topLevelItem(0)->child(0));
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
    Launcher_Handlers::Reload_Main_Trees(&quick_start, &common_tools, file);
    EXPECT_TRUE(common_tools.topLevelItem(0)->isExpanded());
    common_tools.setCurrentItem(common_tools.topLevelItem(0));
    Launcher_Handlers::On_Common_Tool_Run(&common_tools);
    EXPECT_FALSE(Ran(300));
    common_tools.setCurrentItem(common_tools.topLevelItem(0)->child(0));
    Launcher_Handlers::On_Common_Tool_Run(&common_tools);
    ASSERT_TRUE(Ran(5000));
    EXPECT_EQ(program.Read("marker"), "one two words\n");
}

} // namespace
