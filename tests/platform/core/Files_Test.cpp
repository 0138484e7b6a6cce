#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include "Temp_Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

TEST(Files, BothSeparatorsAndGbkNamesMapToDisk)
{
    Temp_Program program;
    std::string folder = program.Directory() + "\\" + G("日记") + "\\2024";
    ASSERT_TRUE(Files::Create_Folder(folder));
    std::string file = folder + "/" + G("一月.txt");
    ASSERT_TRUE(Files::Write_File(file, "hello"));
    auto on_disk = std::filesystem::path(Codec::To_Utf8(program.Directory())) / "日记" / "2024" / "一月.txt";
    EXPECT_TRUE(std::filesystem::exists(on_disk));
    EXPECT_EQ(Files::Read_File(program.Directory() + "/" + G("日记") + "\\2024\\" + G("一月.txt")), "hello");
    EXPECT_EQ(Files::Size(file), 5);
    EXPECT_EQ(Files::Find(folder + "\\*.TXT"), std::vector<std::string>{G("一月.txt")});
    EXPECT_EQ(Files::Find(program.Directory() + "/*", Files::Entry_Kind::Folders), std::vector<std::string>{G("日记")});
}

TEST(Files, WriteReplacesAtomicallyAndFailsCleanly)
{
    Temp_Program program;
    std::string file = program.Path("data.bin");
    std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(Files::Write_File(file, bytes));
    ASSERT_TRUE(Files::Write_File(file, bytes + bytes));
    EXPECT_EQ(Files::Read_File(file), bytes + bytes);
    EXPECT_EQ(Files::Find(program.Path("*")).size(), 1u) << "no temporary file is left beside it";

    EXPECT_FALSE(Files::Write_File(program.Path("no/such/folder/x"), "x"));
    EXPECT_EQ(Files::Read_File(program.Path("missing")), "");
    EXPECT_EQ(Files::Size(program.Path("missing")), -1);
    EXPECT_FALSE(Files::Write_File(program.Directory(), "x")) << "a folder is not replaced by a file";
}

TEST(Files, CopyDeleteUniqueAndTrees)
{
    Temp_Program program;
    std::string a = program.Path("a.txt"), b = program.Path("sub/b.txt");
    Files::Write_File(a, "1");
    Files::Create_Folder(program.Path("sub"));
    ASSERT_TRUE(Files::Copy_File(a, b));
    EXPECT_FALSE(Files::Copy_File(a, b, false));
    EXPECT_EQ(Files::Read_File(b), "1");
    EXPECT_EQ(Files::Unique_File_Name(program.Path("sub"), "b", ".txt"), program.Path("sub/b1.txt"));
    Files::Write_File(program.Path("sub/b1.txt"), "");
    EXPECT_EQ(Files::Unique_File_Name(program.Path("sub"), "b", ".txt"), program.Path("sub/b2.txt"));
    EXPECT_TRUE(Files::Set_Read_Only(a, true));
    EXPECT_TRUE(Files::Set_Read_Only(a, false));
    EXPECT_TRUE(Files::Delete_File(a));
    EXPECT_FALSE(Files::Delete_File(a));
    EXPECT_FALSE(Files::Delete_File(program.Path("sub"))) << "delete takes files only";
    EXPECT_TRUE(Files::Remove_Tree(program.Path("sub")));
    EXPECT_FALSE(Files::Exists(b));
}

TEST(Files, FindMatchesWildcardsAsFileDialogsDo)
{
    Temp_Program program;
    for (std::string name : {std::string("a.txt"), std::string("readme"), std::string("[x].txt"), G("日记😀.doc")})
        program.Write("w/" + name, "x");
    using Names = std::vector<std::string>;
    const std::pair<const char *, Names> cases[] = {
        {"*.*", Names{"[x].txt", "a.txt", "readme"}}, // every name, with or without an extension
        {"*", Names{"[x].txt", "a.txt", "readme"}},
        {"?.txt", Names{"a.txt"}},
        {"[x]*", Names{"[x].txt"}}, // brackets are plain characters
        {"*.TXT", Names{"[x].txt", "a.txt"}},
    };
    for (const auto &[pattern, expected] : cases) {
        Names names = Files::Find(program.Path(std::string("w/") + pattern));
        names.erase(std::remove(names.begin(), names.end(), G("日记😀.doc")), names.end());
        EXPECT_EQ(names, expected) << pattern;
    }
    EXPECT_EQ(Files::Find(program.Path("w/" + G("日?😀*"))), Names{G("日记😀.doc")}) << "characters outside GBK";
}

TEST(Files, WriteTakesTheLongestNameTheDiskTakes)
{
    Temp_Program program;
    std::string name;
    for (int i = 0; i < 83; ++i)
        name += G("长"); // 249 bytes on disk in UTF-8, near the 255-byte limit of a name
    name += ".txt";
    ASSERT_EQ(Codec::To_Utf8(name).size(), 253u);
    std::string file = program.Path(name);
    EXPECT_TRUE(Files::Write_File(file, "x"));
    EXPECT_TRUE(Files::Write_File(file, "yz")) << "and replaces it";
    EXPECT_EQ(Files::Read_File(file), "yz");
    EXPECT_EQ(Files::Find(program.Path("*")).size(), 1u);
}
