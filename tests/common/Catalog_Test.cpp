/*
 * Exercises the Common catalog functions on one catalog XML file in a Temp_Program. It covers
 * category and item names of any bytes, renames, missing, unreadable, damaged and oversized files,
 * declared foreign encodings, and icon files that go with their items. It also covers items found
 * by position when names repeat, refused edits with their results, and two processes editing at
 * once. A damaged catalog is only read, never changed by reading; its first edit hands a
 * byte-for-byte copy to the damaged-catalog handler, then writes what was read. Tests that install
 * a handler reset it to an empty one before returning.
 */
#include "common/Catalog.h"

#include "../support/Temp_Program.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include "../launcher/Damaged_Catalogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Names = std::vector<std::string>;

class Catalog_Test : public ::testing::Test
{
protected:
    Temp_Program program;
    // Every catalog call in these tests goes through this path, in the program directory.
    std::string file = program.Path("MainUsedFiles.xml");

    std::string Stored() const { return Files::Read_File(file); }
    // The search restarts one byte after each match, so overlapping matches count: "aa" in "aaa"
    // gives 2.
    static int Count(const std::string &text, const std::string &find)
    {
        int n = 0;
        for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + 1))
            ++n;
        return n;
    }
};

// Category names in document order, read without the items.
Names Categories(const std::string &file)
{
    Names names;
    for (auto &category : Common::Read_Catalog_Outline(file, false))
        names.push_back(category.name);
    return names;
}

TEST_F(Catalog_Test, NamesReadBackUnchangedWhateverTheyAre)
{
    // Valid element names, then names no XML element may carry as they are.
    Names names = {G("办公软件"), "Tools-1.x", G("常用 工具"), "1st", "a/b", "a:b", "<&>\"'", "x y\tz", "", "_x"};
    for (const std::string &name : names) {
        Common::Xml_Add_Category(name, file);
        Common::Xml_Add_Item(name, name, "ICON/i.ico", "cmd " + name, file);
    }
    EXPECT_EQ(Categories(file), names);
    for (const std::string &name : names) {
        EXPECT_EQ(Common::Catalog_Item_Names(name, file), Names {name});
        EXPECT_EQ(Common::Get_Item_Program_Path(name, name, file), "cmd " + name);
    }
    std::string stored = Stored();
    // rfind with position 0 checks only the start of the file, so this tests that the declaration
    // comes first.
    EXPECT_EQ(stored.rfind("<?xml version=\"1.0\" encoding=\"GBK\"?>", 0), 0u);
    // Valid names are the element names themselves, in GBK, without attributes.
    EXPECT_NE(stored.find("<" + G("办公软件") + ">"), std::string::npos);
    EXPECT_NE(stored.find("<Tools-1.x>"), std::string::npos);
    // An invalid name such as "a/b" is stored on an element that carries the name in an attribute.
    EXPECT_NE(stored.find("<" + G("分类") + " " + G("名称") + "=\"a/b\">"), std::string::npos);
}

TEST_F(Catalog_Test, RenamingBetweenValidAndInvalidNamesKeepsItems)
{
    Common::Xml_Add_Category("A", file);
    Common::Xml_Add_Item("A", "Tool", "ICON/t.ico", "/bin/true", file);
    // Each pass renames the only category, moving between valid and invalid names, and the item
    // and its command must follow every time.
    for (const std::string &name : Names {"B C", "D", "1E", G("软件")}) {
        std::string old = Categories(file).at(0);
        Common::Xml_Rename_Category(old, name, file);
        EXPECT_EQ(Categories(file), Names {name});
        EXPECT_EQ(Common::Get_Item_Program_Path(name, "Tool", file), "/bin/true");
    }
    // The last name is valid, so no attribute form remains in the file.
    EXPECT_EQ(Count(Stored(), G("名称")), 0) << "a valid name carries no attribute";
}

TEST_F(Catalog_Test, UnreadableCatalogsReadEmptyAndAreReplacedOnlyByCategoryEdits)
{
    struct Case
    {
        const char *what;
        std::optional<std::string> content;
    };
    // For each unreadable file, reads come back empty and item edits leave the file as it was, so
    // a missing file stays missing. Adding an item finds no category, and only adding a category
    // replaces the file with a catalog holding just "A".
    for (const Case &c : {Case {"missing", std::nullopt}, Case {"empty", ""}, Case {"not XML", "hello, world"},
                          Case {"binary", std::string("\0\xff\x01<", 4)}}) {
        SCOPED_TRACE(c.what);
        Files::Delete_File(file);
        if (c.content)
            Files::Write_File(file, *c.content);
        std::string before = Stored();
        EXPECT_TRUE(Categories(file).empty());
        EXPECT_EQ(Common::Get_Item_Program_Path("A", "B", file), "");
        Common::Xml_Modify_Item("A", "B", "C", "x", "ICON/y.ico", file);
        Common::Xml_Delete_Item("A", "B", file);
        EXPECT_EQ(Files::Exists(file), c.content.has_value());
        EXPECT_EQ(Stored(), before);
        Common::Xml_Add_Item("A", "B", "ICON/b.ico", "x", file);
        EXPECT_TRUE(Categories(file).empty()) << "an item finds no category to go into";
        Common::Xml_Add_Category("A", file);
        EXPECT_EQ(Categories(file), Names {"A"});
    }
}

TEST_F(Catalog_Test, ADamagedCatalogIsKeptBesideItselfBeforeItIsReplaced)
{
    std::vector<std::string> told;
    Common::Set_Damaged_Catalog_Handler([&](const std::string &kept) { told.push_back(kept); });
    // The root, a category and an item are opened, and the file ends inside the item's command, so
    // no element is closed.
    const std::string damaged = "<?xml version=\"1.0\"?><" + G("所有分类") + "><A><B><" + G("路径") + ">/bin/x";
    using Edit = std::function<void()>;
    const std::vector<std::pair<const char *, Edit>> edits = {
        {"add category", [&] { Common::Xml_Add_Category("C", file); }},
        {"rename category", [&] { Common::Xml_Rename_Category("A", "C", file); }},
        {"delete category", [&] { Common::Xml_Delete_Category("A", file); }},
        {"add item", [&] { Common::Xml_Add_Item("A", "C", "ICON/c.ico", "/bin/c", file); }},
    };
    // Each category or item-adding edit of the damaged file calls the handler once with the path
    // of the kept copy. Its name holds the catalog's name and a fixed suffix. A second edit finds
    // a readable catalog and keeps nothing more. The copy is deleted so the next pass starts
    // clean.
    for (const auto &[what, edit] : edits) {
        SCOPED_TRACE(what);
        told.clear();
        Files::Write_File(file, damaged);
        edit();
        ASSERT_EQ(told.size(), 1u) << "the user is told once";
        EXPECT_EQ(Files::Read_File(told[0]), damaged) << "kept byte for byte";
        EXPECT_NE(told[0].find(G("MainUsedFiles.xml.已损坏")), std::string::npos) << told[0];
        EXPECT_TRUE(Files::Exists(file));
        Common::Xml_Add_Category("D", file);
        EXPECT_EQ(told.size(), 1u) << "the new catalog reads: nothing more is kept";
        Files::Delete_File(told[0]);
    }
    Common::Set_Damaged_Catalog_Handler({});
}

struct Damaged_Case
{
    const char *what;
    std::string bytes;
};

/** The item names of every category, in document order. */
Names All_Items(const std::string &file, Common::Catalog_State *state = nullptr)
{
    Names items;
    for (const auto &category : Common::Read_Catalog_Outline(file, true, state))
        for (const auto &item : category.items)
            items.push_back(item.name);
    return items;
}

TEST_F(Catalog_Test, ADamagedCatalogReadsWhatComesBeforeTheDamageWithNoItemCutShort)
{
    const std::string whole = Damaged_Catalogs::Catalog_Text(10, 10000);
    const std::string tool = "<Tool3><" + G("路径") + ">/bin/tool3</" + G("路径") + ">";
    const std::string head = "<" + G("所有分类") + "><Cat0>" + tool + "</Tool3>";
    // Damage falls after the catalog's start: a cut, zero bytes in place of the tail, or a cut
    // inside a command, an end tag or the next category's name or attribute. Item Tool3 of Cat0 is
    // always whole.
    const Damaged_Case cases[] = {
        {"cut at 95 %", Damaged_Catalogs::Cut_At_Percent(whole, 95)},
        {"a tail of zero bytes", Damaged_Catalogs::Zero_Tail_Percent(whole, 5)},
        {"cut inside a command line", head + "<Tool4><" + G("路径") + ">/bin/to"},
        {"cut inside an end tag", head + "<Tool4><" + G("路径") + ">/bin/tool4</" + G("路径") + "></Too"},
        {"cut after an item", head + "\n"},
        {"garbage after an item", head + "\x01<<>>"},
        {"cut inside the name of the next category", head + "</Cat0>\n<Ca"},
        {"cut inside the attribute of the next category", head + "</Cat0><" + G("分类") + " " + G("名称")},
    };
    for (const Damaged_Case &c : cases) {
        SCOPED_TRACE(c.what);
        Files::Write_File(file, c.bytes);
        Common::Catalog_State state = Common::Catalog_State::Read;
        const Names items = All_Items(file, &state);
        EXPECT_EQ(state, Common::Catalog_State::Damaged);
        // Whole_Items counts the complete items in the bytes before the first NUL, so a
        // zero-filled tail is counted as if it were cut there.
        ASSERT_EQ(int(items.size()), Damaged_Catalogs::Whole_Items(c.bytes.substr(0, c.bytes.find('\0'))));
        ASSERT_FALSE(items.empty());
        // Item names are "Tool" plus a number: "Tool3" gives "3", and its command must be
        // "/bin/tool3", complete.
        const std::string last = items.back(), number = last.substr(4);
        EXPECT_EQ(Common::Get_Item_Program_Path(Categories(file).back(), last, file), "/bin/tool" + number)
            << "the last item shown is whole";
        EXPECT_EQ(Stored(), c.bytes) << "reading changes nothing";
    }
}

TEST_F(Catalog_Test, TheFirstEditOfADamagedCatalogKeepsItAsideAndGoesToWhatWasRead)
{
    std::vector<std::string> told;
    Common::Set_Damaged_Catalog_Handler([&](const std::string &kept) { told.push_back(kept); });
    const std::string damaged = Damaged_Catalogs::Cut_At_Percent(Damaged_Catalogs::Catalog_Text(2, 100), 95);
    Files::Write_File(file, damaged);
    const Names read = All_Items(file);
    using Edit = std::function<void()>;
    // Item edits and a category addition each keep the damaged file aside once. After that, the
    // rewritten catalog reads with state Read.
    const std::vector<std::pair<const char *, Edit>> edits = {
        {"modify item", [&] { Common::Xml_Modify_Item("Cat0", "Tool0", "Renamed", "", "", file); }},
        {"delete item", [&] { Common::Xml_Delete_Item("Cat0", "Tool0", file); }},
        {"add category", [&] { Common::Xml_Add_Category("New", file); }},
    };
    for (const auto &[what, edit] : edits) {
        SCOPED_TRACE(what);
        told.clear();
        Files::Write_File(file, damaged);
        edit();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(Files::Read_File(told[0]), damaged) << "kept byte for byte";
        Common::Catalog_State state = Common::Catalog_State::Damaged;
        const Names items = All_Items(file, &state);
        EXPECT_EQ(state, Common::Catalog_State::Read);
        // The comparison adds 1 after a deletion, so the rewritten catalog holds exactly the items
        // read before, less the one deleted. The last item stays the same.
        EXPECT_EQ(items.size() + (std::string(what) == "delete item"), read.size()) << "what was read, and the edit";
        EXPECT_EQ(items.back(), read.back());
        Files::Delete_File(told[0]);
    }
    Common::Set_Damaged_Catalog_Handler({});
}

TEST_F(Catalog_Test, ACatalogOverTheReadLimitIsTooLargeAndNeverChanged)
{
    std::vector<std::string> told;
    Common::Set_Damaged_Catalog_Handler([&](const std::string &kept) { told.push_back(kept); });
    program.Write("ICON/t.ico", "t");
    // Each of the six edits below is tried on an oversized catalog. The file keeps its size, the
    // handler is never called, and no kept copy with the damaged suffix appears.
    Files::Write_File(file, Damaged_Catalogs::Too_Large_Text());
    const auto size = Files::Size(file);
    EXPECT_TRUE(Common::Catalog_Too_Large(file));
    Common::Catalog_State state = Common::Catalog_State::Read;
    EXPECT_TRUE(Common::Read_Catalog_Outline(file, true, &state).empty());
    EXPECT_EQ(state, Common::Catalog_State::Too_Large);
    Common::Xml_Add_Category("New", file);
    Common::Xml_Rename_Category("Big", "New", file);
    Common::Xml_Delete_Category("Big", file);
    Common::Xml_Add_Item("Big", "T", "ICON/t.ico", "x", file);
    Common::Xml_Modify_Item("Big", "Tool", "T", "x", "ICON/t.ico", file);
    Common::Xml_Delete_Item("Big", "Tool", file);
    EXPECT_TRUE(told.empty()) << "never called damaged";
    EXPECT_EQ(Files::Size(file), size);
    EXPECT_EQ(Files::Find(file + G(".已损坏*")).size(), 0u);
    // A small file is not too large, so the check is not true for every file.
    EXPECT_FALSE(Common::Catalog_Too_Large(program.Path("ICON/t.ico")));
    Common::Set_Damaged_Catalog_Handler({});
}

TEST_F(Catalog_Test, BytesThatAreNotGbkAreReadAndWrittenAsTheyAre)
{
    // Bytes that do not form GBK characters, in the command, the item name and the icon name, must
    // be read as they are and survive a later write of the file.
    const std::string odd_path = std::string("/opt/\x80\xff/run ") + G("程序") + "\x81";
    const std::string odd_name = std::string("x\x80y");
    Files::Write_File(file, "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<" + G("所有分类") + "><" + G("工具") + "><" +
                                odd_name + "><" + G("路径") + ">" + odd_path + "</" + G("路径") + "><" + G("图标") +
                                ">ICON/a.ico\x81</" + G("图标") + "></" + odd_name + "></" + G("工具") + "></" +
                                G("所有分类") + ">");
    const auto outline = Common::Read_Catalog_Outline(file, true);
    ASSERT_EQ(outline.size(), 1u);
    ASSERT_EQ(outline[0].items.size(), 1u);
    EXPECT_EQ(outline[0].items[0].name, odd_name);
    EXPECT_EQ(outline[0].items[0].icon_name, "ICON/a.ico\x81");
    EXPECT_EQ(Common::Get_Item_Program_Path(G("工具"), odd_name, file), odd_path);
    Common::Xml_Add_Category("B", file);
    EXPECT_EQ(Common::Get_Item_Program_Path(G("工具"), odd_name, file), odd_path) << "and written back unchanged";
    EXPECT_NE(Stored().find(odd_path), std::string::npos);
}

TEST_F(Catalog_Test, ForeignEncodingsDeclaredInTheFileAreRead)
{
    // A UTF-8 file with a byte order mark and a file declared gb2312 are both read. The second is
    // built by Codec::From_Utf8 from the literal and uses Windows line ends.
    std::string utf8 =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><所有分类><游戏><扫雷><路径>/usr/games/扫雷</路径>"
        "<图标>ICON\\1.ico</图标></扫雷></游戏></所有分类>";
    Files::Write_File(file, utf8);
    EXPECT_EQ(Common::Get_Item_Program_Path(G("游戏"), G("扫雷"), file), G("/usr/games/扫雷"));
    Files::Write_File(
        file, Codec::From_Utf8("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<所有分类>\r\n  <游戏>\r\n"
                               "    <扫雷>\r\n      <路径>C:\\Games\\mine.exe</路径>\r\n"
                               "      <图标>ICON\\1.ico</图标>\r\n    </扫雷>\r\n  </游戏>\r\n</所有分类>\r\n"));
    EXPECT_EQ(Common::Get_Item_Program_Path(G("游戏"), G("扫雷"), file), "C:\\Games\\mine.exe");
    EXPECT_EQ(Common::Get_Item_Icon_Path(G("游戏"), G("扫雷"), file), "ICON\\1.ico");
}

TEST_F(Catalog_Test, ItemsAreAddedModifiedAndDeletedWithTheirIconFiles)
{
    program.Write("ICON/a.ico", "a");
    program.Write("ICON/b.ico", "b");
    Common::Xml_Add_Category("Cat", file);
    Common::Xml_Add_Item("Cat", "My_Tool", "ICON/a.ico", "/opt/my dir/tool --x", file);
    // Only the name changes: command line and icon file stay.
    Common::Xml_Modify_Item("Cat", "My_Tool", "Tool2", "", "", file);
    EXPECT_EQ(Common::Catalog_Item_Names("Cat", file), Names {"Tool2"});
    EXPECT_EQ(Common::Get_Item_Program_Path("Cat", "Tool2", file), "/opt/my dir/tool --x");
    EXPECT_TRUE(Files::Exists(program.Path("ICON/a.ico")));
    // A new command line and icon replace the old ones; the old icon file goes.
    for (int i = 0; i < 3; ++i)
        Common::Xml_Modify_Item("Cat", "Tool2", "Tool2", "/bin/true", "ICON/b.ico", file);
    EXPECT_EQ(Common::Get_Item_Icon_Path("Cat", "Tool2", file), "ICON/b.ico");
    EXPECT_FALSE(Files::Exists(program.Path("ICON/a.ico")));
    EXPECT_EQ(Count(Stored(), "<" + G("路径") + ">"), 1);
    EXPECT_EQ(Count(Stored(), "<" + G("图标") + ">"), 1);
    // Deleting the item deletes its icon file too.
    Common::Xml_Delete_Item("Cat", "Tool2", file);
    EXPECT_TRUE(Common::Catalog_Item_Names("Cat", file).empty());
    EXPECT_FALSE(Files::Exists(program.Path("ICON/b.ico")));
}

TEST_F(Catalog_Test, ANewIconUnderTheNameOfAVanishedOldOneIsKept)
{
    // The old icon file was gone, so the new one was written under the same name.
    for (const std::string &stored : Names {"ICON/Icon_1.ico", "ICON\\Icon_1.ico", "ICON/./Icon_1.ico"}) {
        SCOPED_TRACE(stored);
        Files::Delete_File(file);
        Common::Xml_Add_Category("C", file);
        Common::Xml_Add_Item("C", "T", stored, "/bin/old", file);
        program.Write("ICON/Icon_1.ico", "new");
        Common::Xml_Modify_Item("C", "T", "T", "/bin/new", "ICON/Icon_1.ico", file);
        EXPECT_EQ(Common::Get_Item_Icon_Path("C", "T", file), "ICON/Icon_1.ico");
        EXPECT_TRUE(Files::Exists(program.Path("ICON/Icon_1.ico")));
    }
}

TEST_F(Catalog_Test, ModifyingAddsMissingFields)
{
    // The item is an empty element, and modifying it must add both the command and the icon
    // elements.
    Files::Write_File(file, Codec::From_Utf8("<所有分类><C><Bare/></C></所有分类>"));
    Common::Xml_Modify_Item("C", "Bare", "Bare", "/bin/ls", "ICON/n.ico", file);
    EXPECT_EQ(Common::Get_Item_Program_Path("C", "Bare", file), "/bin/ls");
    EXPECT_EQ(Common::Get_Item_Icon_Path("C", "Bare", file), "ICON/n.ico");
}

TEST_F(Catalog_Test, DeletingACategoryKeepsIconFiles)
{
    // Deleting a category removes its items from the catalog but leaves their icon files.
    program.Write("ICON/k.ico", "k");
    Common::Xml_Add_Category("A", file);
    Common::Xml_Add_Category("B", file);
    Common::Xml_Add_Item("A", "T", "ICON/k.ico", "/bin/true", file);
    Common::Xml_Delete_Category("A", file);
    EXPECT_EQ(Categories(file), Names {"B"});
    EXPECT_TRUE(Files::Exists(program.Path("ICON/k.ico")));
}

// Older catalogs may hold two items of one name: each is found by its own place, and a name
// already used is never given to another item or category.
TEST_F(Catalog_Test, ItemsAreFoundByTheirPlaceAndNamesAreNeverShared)
{
    const std::string root = G("所有分类"), path = G("路径"), icon = G("图标");
    // Builds one item element with its command and icon elements.
    auto item = [&](const std::string &name, const std::string &command, const std::string &icon_name) {
        return "<" + name + "><" + path + ">" + command + "</" + path + "><" + icon + ">" + icon_name + "</" + icon +
               "></" + name + ">";
    };
    // Category C holds T, U, T with different commands and icons, and D is an empty category.
    program.Write("MainUsedFiles.xml", "<?xml version=\"1.0\" encoding=\"GBK\"?><" + root + "><C>" +
                                           item("T", "first", "ICON/1.ico") + item("U", "u", "ICON/u.ico") +
                                           item("T", "second", "ICON/2.ico") + "</C><D/></" + root + ">");
    for (const char *icon_file : {"ICON/1.ico", "ICON/2.ico", "ICON/u.ico", "ICON/3.ico"})
        program.Write(icon_file, "i");
    EXPECT_EQ(Common::Catalog_Item_Names("C", file), (Names {"T", "U", "T"}));
    // The trailing index picks among items of one name: 0, the default, is the first T, 1 the
    // second T, and 2 finds nothing and gives "".
    EXPECT_EQ(Common::Get_Item_Program_Path("C", "T", file), "first");
    EXPECT_EQ(Common::Get_Item_Program_Path("C", "T", file, 1), "second");
    EXPECT_EQ(Common::Get_Item_Icon_Path("C", "T", file, 1), "ICON/2.ico");
    EXPECT_EQ(Common::Get_Item_Program_Path("C", "T", file, 2), "");
    auto outline = Common::Read_Catalog_Outline(file, true);
    EXPECT_EQ(outline.at(0).items.at(2).icon_name, "ICON/2.ico") << "each item shows its own icon";

    using Common::Catalog_Edit;
    // Index 1 renames the second T to V, and only that item's old icon ICON/2.ico is deleted.
    EXPECT_EQ(Common::Xml_Modify_Item("C", "T", "V", "changed", "ICON/3.ico", file, 1), Catalog_Edit::Done);
    EXPECT_EQ(Common::Catalog_Item_Names("C", file), (Names {"T", "U", "V"}));
    EXPECT_EQ(Common::Get_Item_Program_Path("C", "T", file), "first");
    EXPECT_EQ(Common::Get_Item_Program_Path("C", "V", file), "changed");
    EXPECT_TRUE(Files::Exists(program.Path("ICON/1.ico")));
    EXPECT_FALSE(Files::Exists(program.Path("ICON/2.ico"))) << "the icon replaced is the renamed item's own";

    const std::string before = Stored();
    struct Refused
    {
        const char *what;
        std::function<Catalog_Edit()> edit;
        Catalog_Edit result;
    };
    // Every refused edit returns its reason and leaves the file byte for byte as it was. A name
    // used by any item of the category, or by another category, is taken, and index 1 of a name
    // with one item is Gone.
    const Refused refused[] = {
        {"item renamed to a name used", [&] { return Common::Xml_Modify_Item("C", "V", "U", "x", "", file); },
         Catalog_Edit::Name_Taken},
        {"item added under a name used", [&] { return Common::Xml_Add_Item("C", "U", "ICON/n.ico", "x", file); },
         Catalog_Edit::Name_Taken},
        {"category added under a name used", [&] { return Common::Xml_Add_Category("D", file); },
         Catalog_Edit::Name_Taken},
        {"category renamed to a name used", [&] { return Common::Xml_Rename_Category("C", "D", file); },
         Catalog_Edit::Name_Taken},
        {"second of a name that has one", [&] { return Common::Xml_Delete_Item("C", "U", file, 1); },
         Catalog_Edit::Gone},
        {"item gone", [&] { return Common::Xml_Modify_Item("C", "X", "Y", "x", "", file); }, Catalog_Edit::Gone},
        {"item into a category gone", [&] { return Common::Xml_Add_Item("Gone", "N", "ICON/n.ico", "x", file); },
         Catalog_Edit::Gone},
        {"category gone", [&] { return Common::Xml_Rename_Category("Gone", "E", file); }, Catalog_Edit::Gone},
        {"category gone deleted", [&] { return Common::Xml_Delete_Category("Gone", file); }, Catalog_Edit::Gone},
    };
    for (const Refused &r : refused) {
        EXPECT_EQ(r.edit(), r.result) << r.what;
        EXPECT_EQ(Stored(), before) << r.what;
    }
    EXPECT_TRUE(Files::Exists(program.Path("ICON/u.ico")));

    // Deleting T without an index removes the first T and its ICON/1.ico, while V keeps
    // ICON/3.ico.
    EXPECT_EQ(Common::Xml_Delete_Item("C", "T", file), Catalog_Edit::Done);
    EXPECT_EQ(Common::Catalog_Item_Names("C", file), (Names {"U", "V"}));
    EXPECT_FALSE(Files::Exists(program.Path("ICON/1.ico")));
    EXPECT_TRUE(Files::Exists(program.Path("ICON/3.ico")));
}

// An edit that would make the catalog larger than the program reads is refused; the file stays.
TEST_F(Catalog_Test, AnEditNeverMakesTheCatalogLargerThanTheProgramReads)
{
    const std::string root = G("所有分类");
    const std::string head = "<" + root + "><Big>", tail = "</Big></" + root + ">";
    // A long text keeps the file cheap to build and to parse.
    const std::string filler = "<Item><" + G("路径") + ">";
    const std::string filler_end = "</" + G("路径") + "></Item>";
    // The text length is what is left of Document_Limit after the fixed parts, so the catalog is
    // exactly at the limit and still readable.
    const size_t text = Files::Document_Limit - head.size() - tail.size() - filler.size() - filler_end.size();
    const std::string catalog = head + filler + std::string(text, 'x') + filler_end + tail;
    ASSERT_EQ(catalog.size(), Files::Document_Limit);
    Files::Write_File(file, catalog);
    ASSERT_FALSE(Common::Catalog_Too_Large(file));
    // One more category would pass the limit, so the edit is refused with Too_Large.
    EXPECT_EQ(Common::Xml_Add_Category("More", file), Common::Catalog_Edit::Too_Large);
    EXPECT_TRUE(Files::Read_File(file) == catalog) << "the catalog stays as it was";
    // Only the catalog remains in the directory, with no temporary or kept copy beside it.
    EXPECT_EQ(Files::Find(program.Path("*")).size(), 1u) << "nothing left beside it";
}

TEST_F(Catalog_Test, IconFilesOutsideTheIconFolderAreNeverDeleted)
{
    program.Write("keep.txt", "k");
    program.Write("ICON/sub/ok.ico", "o");
    Common::Xml_Add_Category("C", file);
    // Icon names outside the ICON folder — a plain file, paths climbing out with either separator,
    // an absolute path and the folder itself — are never deleted along with their items.
    for (const std::string &name :
         Names {"keep.txt", "ICON/../keep.txt", "ICON\\..\\keep.txt", "/etc/hostname", "ICON"}) {
        Common::Xml_Add_Item("C", "T", name, "x", file);
        Common::Xml_Delete_Item("C", "T", file);
    }
    EXPECT_TRUE(Files::Exists(program.Path("keep.txt")));
    // A backslash path inside ICON does name the icon file, and it is deleted with its item.
    Common::Xml_Add_Item("C", "T", "ICON\\sub\\ok.ico", "x", file);
    Common::Xml_Delete_Item("C", "T", file);
    EXPECT_FALSE(Files::Exists(program.Path("ICON/sub/ok.ico")));
}

TEST_F(Catalog_Test, CatalogPathsFollowTheProgramDirectory)
{
    // The quick-start path is joined with a backslash, the common-tools path with "/DATA/". The
    // edit below shows the first still reaches MainUsedFiles.xml in the program directory.
    EXPECT_EQ(Common::Quick_Start_Catalog_Path(), program.Directory() + "\\MainUsedFiles.xml");
    EXPECT_EQ(Common::Common_Tools_Catalog_Path(), program.Directory() + "/DATA/Start_Up_Main.XML");
    Common::Xml_Add_Category("Q", Common::Quick_Start_Catalog_Path());
    EXPECT_TRUE(Files::Exists(program.Path("MainUsedFiles.xml")));
}

} // namespace

// Two running copies adding categories at the same time: every addition is kept.
TEST_F(Catalog_Test, TwoProcessesAddingCategoriesLoseNothing)
{
    pid_t children[2];
    // Each child adds 60 distinct categories and leaves with _exit, so the test framework does not
    // run again in the child. 120 categories at the end mean no addition was lost.
    for (int copy = 0; copy < 2; ++copy) {
        children[copy] = ::fork();
        ASSERT_GE(children[copy], 0);
        if (children[copy] == 0) {
            for (int i = 0; i < 60; ++i)
                Common::Xml_Add_Category("copy" + std::to_string(copy) + "_" + std::to_string(i), file);
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Categories(file).size(), 120u);
}
