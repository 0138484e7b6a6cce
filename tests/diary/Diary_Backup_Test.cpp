#include "diary/Diary_Backup.h"

#include "platform/archive/Archive.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "Temp_Program.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

// Every file below a folder with its bytes, by "/"-joined relative path; folders end in "/".
std::map<std::string, std::string> Tree(const std::string &folder)
{
    std::map<std::string, std::string> tree;
    fs::path root = Files::Native_Path(folder);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().lexically_relative(root).generic_string();
        if (it->is_directory())
            tree[name + "/"] = "";
        else
            tree[name] = Files::Read_File(Files::From_Native(it->path()));
    }
    return tree;
}

class Diary_Backup_Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program.Write("DIARY/2024/05/07.DIL", "{\\rtf1 seventh}3");
        program.Write("DIARY/2024/05/08.DIL", "{\\rtf1 eighth}1");
        program.Write("DIARY/2024/06/01.DIL", "{\\rtf1 june}2");
        Files::Create_Folder(program.Path("DIARY/2024/07")); // an empty month
        program.Write("DIARY/2023/01/01.DIL", "{\\rtf1 last year}1");
        program.Write("DIARY/notes/readme.txt", "not a year");
    }

    std::map<std::string, std::string> Backed_Up(int mode)
    {
        std::string archive = program.Path("backup.DBAK");
        EXPECT_TRUE(Diary_Backup::Backup_Diaries(mode, QDate(2024, 5, 7), archive));
        std::string unpacked = program.Path("unpacked");
        Diary_Backup::Remove_Folder_Tree(unpacked);
        EXPECT_EQ(Archive::Extract(archive, unpacked), 1);
        return Tree(unpacked);
    }

    // Nothing but the diary, the archives and the unpacked copies is left in the program directory.
    void Expect_No_Staging_Left()
    {
        for (const auto &entry : fs::directory_iterator(Files::Native_Path(program.Directory())))
            EXPECT_EQ(entry.path().filename().string().find("DIARY_"), std::string::npos) << entry.path();
    }

    Temp_Program program;
};

} // namespace

TEST_F(Diary_Backup_Test, EachExtentHoldsItsDaysInTheDiarysLayout)
{
    using Files_Map = std::map<std::string, std::string>;
    EXPECT_EQ(Backed_Up(Diary_Backup::Day),
              (Files_Map{{"2024/", ""}, {"2024/05/", ""}, {"2024/05/07.DIL", "{\\rtf1 seventh}3"}}));
    EXPECT_EQ(Backed_Up(Diary_Backup::Month), (Files_Map{{"2024/", ""},
                                                         {"2024/05/", ""},
                                                         {"2024/05/07.DIL", "{\\rtf1 seventh}3"},
                                                         {"2024/05/08.DIL", "{\\rtf1 eighth}1"}}));
    Files_Map year = Backed_Up(Diary_Backup::Year);
    EXPECT_EQ(year.size(), 7u);
    EXPECT_TRUE(year.count("2024/07/")); // empty months too
    EXPECT_FALSE(year.count("2023/"));
    EXPECT_EQ(Backed_Up(Diary_Backup::All), Tree(program.Path("DIARY")));
    Expect_No_Staging_Left();
}

TEST_F(Diary_Backup_Test, StagingIsPrivateAndGoesAlsoAfterAFailure)
{
    // A DIARY_BAK prepared beforehand (here a link to elsewhere) is neither used nor touched.
    Files::Create_Folder(program.Path("elsewhere"));
    fs::create_directory_symlink(Files::Native_Path(program.Path("elsewhere")), Files::Native_Path(program.Path("DIARY_BAK")));
    EXPECT_EQ(Backed_Up(Diary_Backup::Day).size(), 3u);
    EXPECT_TRUE(Tree(program.Path("elsewhere")).empty());
    fs::remove(Files::Native_Path(program.Path("DIARY_BAK")));

    EXPECT_FALSE(Diary_Backup::Backup_Diaries(Diary_Backup::All, QDate(2024, 5, 7), program.Path("no/such/folder/b.DBAK")));
    Expect_No_Staging_Left();
}

TEST_F(Diary_Backup_Test, RestoreKeepsOrReplacesTheDiaries)
{
    std::string archive = program.Path("may.DBAK");
    ASSERT_TRUE(Diary_Backup::Backup_Diaries(Diary_Backup::Month, QDate(2024, 5, 7), archive));
    program.Write("DIARY/2024/05/07.DIL", "{\\rtf1 changed}1");

    ASSERT_TRUE(Diary_Backup::Extract_Backup_Archive(archive, Diary_Backup::Restore::Keep_Diaries));
    EXPECT_EQ(program.Read("DIARY/2024/05/07.DIL"), "{\\rtf1 seventh}3");
    EXPECT_EQ(program.Read("DIARY/2024/06/01.DIL"), "{\\rtf1 june}2");

    ASSERT_TRUE(Diary_Backup::Extract_Backup_Archive(archive, Diary_Backup::Restore::Replace_Diaries));
    EXPECT_EQ(Tree(program.Path("DIARY")).size(), 4u);
    EXPECT_FALSE(Files::Exists(program.Path("DIARY/2024/06/01.DIL")));
    Expect_No_Staging_Left();
}

// Answering "do not keep" must not cost the diaries when the archive cannot be restored.
TEST_F(Diary_Backup_Test, AnArchiveThatCannotBeRestoredLeavesTheDiaries)
{
    auto before = Tree(program.Path("DIARY"));
    program.Write("not_an_archive.DBAK", "PK\x03\x04 this is no zip");
    program.Write("empty.DBAK", "");
    std::string truncated = program.Path("truncated.DBAK");
    ASSERT_TRUE(Diary_Backup::Backup_Diaries(Diary_Backup::All, QDate(2024, 5, 7), truncated));
    std::string bytes = Files::Read_File(truncated);
    Files::Write_File(truncated, bytes.substr(0, bytes.size() / 2));
    for (const char *name : {"not_an_archive.DBAK", "empty.DBAK", "truncated.DBAK", "missing.DBAK"}) {
        EXPECT_FALSE(Diary_Backup::Extract_Backup_Archive(program.Path(name), Diary_Backup::Restore::Replace_Diaries))
            << name;
        EXPECT_EQ(Tree(program.Path("DIARY")), before) << name;
    }
    Expect_No_Staging_Left();
}

TEST_F(Diary_Backup_Test, PathTricksInAnArchiveStayOutside)
{
    std::string archive = program.Path("tricks.DBAK");
    int error = 0;
    zip_t *zip = zip_open(Files::Native_Path(archive).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const char *name : {"../escaped.DIL", "/tmp/absolute.DIL", "2024/05/../../../up.DIL", "2024/05/09.DIL"}) {
        static const char data[] = "{\\rtf1 x}1";
        zip_file_add(zip, name, zip_source_buffer(zip, data, sizeof data - 1, 0), ZIP_FL_ENC_UTF_8);
    }
    ASSERT_EQ(zip_close(zip), 0);
    Diary_Backup::Extract_Backup_Archive(archive, Diary_Backup::Restore::Keep_Diaries);
    EXPECT_EQ(program.Read("DIARY/2024/05/09.DIL"), "{\\rtf1 x}1");
    EXPECT_FALSE(Files::Exists(program.Path("escaped.DIL")));
    EXPECT_FALSE(Files::Exists(program.Path("up.DIL")));
    EXPECT_FALSE(Files::Exists("/tmp/absolute.DIL"));
}

TEST_F(Diary_Backup_Test, RemovingATreeTakesReadOnlyEntriesAndNeverFollowsLinks)
{
    program.Write("outside/keep.txt", "keep");
    fs::create_directory_symlink(Files::Native_Path(program.Path("outside")), Files::Native_Path(program.Path("DIARY/2024/link")));
    Files::Set_Read_Only(program.Path("DIARY/2024/05/07.DIL"), true);
    fs::permissions(Files::Native_Path(program.Path("DIARY/2024/06")), fs::perms::owner_read | fs::perms::owner_exec);
    Diary_Backup::Remove_Folder_Tree(program.Path("DIARY/2024"));
    EXPECT_FALSE(Files::Exists(program.Path("DIARY/2024")));
    EXPECT_EQ(program.Read("outside/keep.txt"), "keep");
    Diary_Backup::Remove_Folder_Tree(program.Path("DIARY/none")); // a missing folder is no error
}
