/*
 * Tests Diary_Backup against a temporary program directory whose DIARY tree holds year/month/day
 * .DIL files plus non-diary entries. Backups by extent are unpacked with Archive::Extract and
 * compared as maps of relative path to bytes. Restores either keep or replace the diary, and
 * malformed or hostile archives must leave every day unchanged. Remove_Leftovers cleans up after a
 * killed restore, and Remove_Folder_Tree deletes read-only entries without following links.
 * Expect_No_Staging_Left confirms that no DIARY_ working folder survives a run.
 */
#include "diary/Diary_Backup.h"

#include "Temp_Program.h"
#include "Zip_Craft.h"
#include "platform/archive/Archive.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

// Every file below a folder with its bytes, by "/"-joined relative path; folders end in "/".
std::map<std::string, std::string> Tree(const std::string &folder)
{
    std::map<std::string, std::string> tree;
    fs::path root = Files::Native_Path(folder);
    std::error_code ec;
    // The error_code overloads end the walk instead of throwing: a missing folder gives an empty
    // map, and a failed step stops with whatever was gathered so far.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        // lexically_relative with generic_string yields keys such as "2024/05/07.DIL" with forward
        // slashes, the form the expected maps use.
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
        // May 2024 has two days, June one, July none, 2023 one, and "notes" is not a year. For the
        // date 2024-05-07 used below, Day therefore picks one file and Month picks two.
        program.Write("DIARY/2024/05/07.DIL", "{\\rtf1 seventh}3");
        program.Write("DIARY/2024/05/08.DIL", "{\\rtf1 eighth}1");
        program.Write("DIARY/2024/06/01.DIL", "{\\rtf1 june}2");
        Files::Create_Folder(program.Path("DIARY/2024/07")); // an empty month
        program.Write("DIARY/2023/01/01.DIL", "{\\rtf1 last year}1");
        program.Write("DIARY/notes/readme.txt", "not a year");
    }

    // Backs up to backup.DBAK, overwriting any earlier archive, then unpacks into a cleared folder
    // and returns its tree. Failures are non-fatal EXPECTs, so the comparison in the caller still
    // runs.
    std::map<std::string, std::string> Backed_Up(int mode)
    {
        std::string archive = program.Path("backup.DBAK");
        EXPECT_TRUE(Diary_Backup::Backup_Diaries(mode, QDate(2024, 5, 7), archive));
        std::string unpacked = program.Path("unpacked");
        // Clear the previous unpacked copy so that files from an earlier, wider backup do not
        // appear in a narrower one.
        Diary_Backup::Remove_Folder_Tree(unpacked);
        EXPECT_TRUE(Archive::Extract(archive, unpacked));
        return Tree(unpacked);
    }

    // Nothing but the diary, the archives and the unpacked copies is left in the program directory.
    void Expect_No_Staging_Left()
    {
        // Working folders carry "DIARY_" in their names, while the diary folder "DIARY" has no
        // underscore and passes.
        for (const auto &entry : fs::directory_iterator(Files::Native_Path(program.Directory())))
            EXPECT_EQ(entry.path().filename().string().find("DIARY_"), std::string::npos) << entry.path();
    }

    Temp_Program program;
};

} // namespace

TEST_F(Diary_Backup_Test, EachExtentHoldsItsDaysInTheDiarysLayout)
{
    using Files_Map = std::map<std::string, std::string>;
    // A day backup holds the day file plus the folders leading to it.
    EXPECT_EQ(Backed_Up(Diary_Backup::Day),
              (Files_Map {{"2024/", ""}, {"2024/05/", ""}, {"2024/05/07.DIL", "{\\rtf1 seventh}3"}}));
    EXPECT_EQ(Backed_Up(Diary_Backup::Month), (Files_Map {{"2024/", ""},
                                                          {"2024/05/", ""},
                                                          {"2024/05/07.DIL", "{\\rtf1 seventh}3"},
                                                          {"2024/05/08.DIL", "{\\rtf1 eighth}1"}}));
    Files_Map year = Backed_Up(Diary_Backup::Year);
    // The seven entries are 2024/, 2024/05/, 07.DIL, 08.DIL, 2024/06/, 01.DIL and the empty
    // 2024/07/. Nothing from 2023 is included.
    EXPECT_EQ(year.size(), 7u);
    EXPECT_TRUE(year.count("2024/07/")); // empty months too
    EXPECT_FALSE(year.count("2023/"));
    Expect_No_Staging_Left();
}

// A day file whose name a stick shows in lower case ("08.dil") is backed up, and a restore that
// keeps the diary writes the day over it rather than beside it.
TEST_F(Diary_Backup_Test, ALowerCaseDayFileIsBackedUpAndRestoredOver)
{
    fs::rename(Files::Native_Path(program.Path("DIARY/2024/05/08.DIL")),
               Files::Native_Path(program.Path("DIARY/2024/05/08.dil")));
    for (int mode : {Diary_Backup::All, Diary_Backup::Month, Diary_Backup::Day}) {
        auto tree = Backed_Up(mode);
        // The 8th falls within All and within May, but a Day backup for the 7th excludes it, so
        // the count is 0 only in Day mode.
        EXPECT_EQ(tree.count("2024/05/08.dil"), mode == Diary_Backup::Day ? 0u : 1u) << mode;
    }
    std::string archive = program.Path("backup.DBAK");
    ASSERT_TRUE(Diary_Backup::Backup_Diaries(Diary_Backup::All, QDate(2024, 5, 8), archive));
    program.Write("DIARY/2024/05/08.dil", "{\\rtf1 changed}1");
    ASSERT_EQ(Diary_Backup::Extract_Backup_Archive(archive, Diary_Backup::Restore::Keep_Diaries),
              Diary_Backup::Restore_Result::Restored);
    EXPECT_EQ(program.Read("DIARY/2024/05/08.dil"), "{\\rtf1 eighth}1");
    // The restore writes over the lower-case name, so no upper-case twin appears beside it, which
    // a case-sensitive file system would otherwise allow.
    EXPECT_FALSE(fs::exists(Files::Native_Path(program.Path("DIARY/2024/05/08.DIL"))));
    // A Day backup for the 8th finds the lower-case file and stores it under its own name.
    ASSERT_TRUE(Diary_Backup::Backup_Diaries(Diary_Backup::Day, QDate(2024, 5, 8), archive));
    Diary_Backup::Remove_Folder_Tree(program.Path("unpacked"));
    ASSERT_TRUE(Archive::Extract(archive, program.Path("unpacked")));
    EXPECT_EQ(Tree(program.Path("unpacked"))["2024/05/08.dil"], "{\\rtf1 eighth}1");
    ASSERT_EQ(Diary_Backup::Extract_Backup_Archive(archive, Diary_Backup::Restore::Replace_Diaries),
              Diary_Backup::Restore_Result::Restored);
    // Replacing the whole diary also brings back the archived content under the lower-case name.
    EXPECT_EQ(program.Read("DIARY/2024/05/08.dil"), "{\\rtf1 eighth}1");
}

// Only day files go into an archive: not what another program or a killed extraction left.
TEST_F(Diary_Backup_Test, ABackupTakesOnlyDayFiles)
{
    // The expected map is the diary as it stands minus notes/readme.txt. The "notes/" folder entry
    // itself stays in it.
    auto days = Tree(program.Path("DIARY"));
    days.erase("notes/readme.txt");
    // These three files are written after the expected map was taken, so equality shows that a
    // stray extraction file, a .bak copy and a .DIL file at month level are all left out.
    program.Write("DIARY/2024/05/.extract-4242-0", std::string(1000, 'x'));
    program.Write("DIARY/2024/05/07.DIL.bak", "copy");
    program.Write("DIARY/2024/5.DIL", "misplaced");
    EXPECT_EQ(Backed_Up(Diary_Backup::All), days);
    // Four entries: 2024/, 2024/05/, 07.DIL and 08.DIL. The extra files in May are excluded.
    EXPECT_EQ(Backed_Up(Diary_Backup::Month).size(), 4u);
}

TEST_F(Diary_Backup_Test, StagingIsPrivateAndGoesAlsoAfterAFailure)
{
    // A DIARY_BAK prepared beforehand (here a link to elsewhere) is neither used nor touched.
    Files::Create_Folder(program.Path("elsewhere"));
    fs::create_directory_symlink(Files::Native_Path(program.Path("elsewhere")),
                                 Files::Native_Path(program.Path("DIARY_BAK")));
    // Three entries arrive and "elsewhere" stays empty, so the backup staged somewhere other than
    // the prepared link.
    EXPECT_EQ(Backed_Up(Diary_Backup::Day).size(), 3u);
    EXPECT_TRUE(Tree(program.Path("elsewhere")).empty());
    // Removing the link before the next step keeps it out of Expect_No_Staging_Left.
    fs::remove(Files::Native_Path(program.Path("DIARY_BAK")));

    // A destination inside a missing folder makes the backup fail, and its staging must still be
    // removed.
    EXPECT_FALSE(
        Diary_Backup::Backup_Diaries(Diary_Backup::All, QDate(2024, 5, 7), program.Path("no/such/folder/b.DBAK")));
    Expect_No_Staging_Left();
}

TEST_F(Diary_Backup_Test, RestoreKeepsOrReplacesTheDiaries)
{
    std::string archive = program.Path("may.DBAK");
    // The archive holds May: the 7th and the 8th.
    ASSERT_TRUE(Diary_Backup::Backup_Diaries(Diary_Backup::Month, QDate(2024, 5, 7), archive));
    program.Write("DIARY/2024/05/07.DIL", "{\\rtf1 changed}1");

    ASSERT_EQ(Diary_Backup::Extract_Backup_Archive(archive, Diary_Backup::Restore::Keep_Diaries),
              Diary_Backup::Restore_Result::Restored);
    // Keep_Diaries overwrites the changed day with the archived copy and leaves June, which is not
    // in the archive, in place.
    EXPECT_EQ(program.Read("DIARY/2024/05/07.DIL"), "{\\rtf1 seventh}3");
    EXPECT_EQ(program.Read("DIARY/2024/06/01.DIL"), "{\\rtf1 june}2");

    fs::permissions(Files::Native_Path(program.Path("DIARY")), fs::perms(0750));
    ASSERT_EQ(Diary_Backup::Extract_Backup_Archive(archive, Diary_Backup::Restore::Replace_Diaries),
              Diary_Backup::Restore_Result::Restored);
    // The new diary takes over the permissions of the folder it replaces.
    EXPECT_EQ(fs::status(Files::Native_Path(program.Path("DIARY"))).permissions(), fs::perms(0750));
    // Only 2024/, 2024/05/, 07.DIL and 08.DIL remain: June and 2023 are gone with the replaced
    // diary.
    EXPECT_EQ(Tree(program.Path("DIARY")).size(), 4u);
    EXPECT_FALSE(Files::Exists(program.Path("DIARY/2024/06/01.DIL")));
    Expect_No_Staging_Left();
}

// Answering "do not keep" must not cost the diaries when the archive cannot be restored.
TEST_F(Diary_Backup_Test, AnArchiveThatCannotBeRestoredLeavesTheDiaries)
{
    auto before = Tree(program.Path("DIARY"));
    // Starts with a zip local-header signature but has no valid body after it.
    program.Write("not_an_archive.DBAK", "PK\x03\x04 this is no zip");
    program.Write("empty.DBAK", "");
    std::string truncated = program.Path("truncated.DBAK");
    ASSERT_TRUE(Diary_Backup::Backup_Diaries(Diary_Backup::All, QDate(2024, 5, 7), truncated));
    std::string bytes = Files::Read_File(truncated);
    // Cuts a real backup to half its length.
    Files::Write_File(truncated, bytes.substr(0, bytes.size() / 2));
    for (const char *name : {"not_an_archive.DBAK", "empty.DBAK", "truncated.DBAK", "missing.DBAK"}) {
        EXPECT_EQ(Diary_Backup::Extract_Backup_Archive(program.Path(name), Diary_Backup::Restore::Replace_Diaries),
                  Diary_Backup::Restore_Result::Unreadable)
            << name;
        // Even with Replace_Diaries, each failure leaves the diary byte-for-byte as it was.
        EXPECT_EQ(Tree(program.Path("DIARY")), before) << name;
    }
    Expect_No_Staging_Left();
}

// Archives that restore no day, or hold a day larger than a day can be read at, change nothing,
// whichever way the restore goes.
TEST_F(Diary_Backup_Test, HostileArchivesLeaveEveryDayAsItWas)
{
    using Result = Diary_Backup::Restore_Result;
    Zip_Craft::Entry lying = Zip_Craft::Zeros("2024/05/07.DIL", 1024);
    lying.size = 1000; // 1 GiB declared as 1000 bytes
    std::vector<Zip_Craft::Entry> twenty;
    // Twenty days of 256 units each, the same unit in which 1024 is 1 GiB above.
    for (int day = 1; day <= 20; ++day)
        twenty.push_back(
            Zip_Craft::Zeros("2024/05/" + std::string(day < 10 ? "0" : "") + std::to_string(day) + ".DIL", 256));
    // Each case runs in both restore modes. No_Days covers archives with no entry at
    // year/month/day depth, and Day_Too_Large covers any oversized day, even when a valid day
    // comes before it.
    struct Case
    {
        const char *name;
        std::vector<Zip_Craft::Entry> entries;
        Result result;
    } cases[] = {
        {"climbing", {Zip_Craft::Stored("../2024/05/07.DIL", "{\\rtf1 x}1")}, Result::No_Days},
        {"absolute", {Zip_Craft::Stored("/2024/05/07.DIL", "{\\rtf1 x}1")}, Result::No_Days},
        {"empty zip", {}, Result::No_Days},
        {"no day files",
         {Zip_Craft::Stored("2024/05/notes.txt", "x"), Zip_Craft::Stored("07.DIL", "x")},
         Result::No_Days},
        {"1 GiB declared",
         {Zip_Craft::Stored("2024/05/01.DIL", "{\\rtf1 x}1"), Zip_Craft::Zeros("2024/05/07.DIL", 1024)},
         Result::Day_Too_Large},
        {"1 GiB declared small", {lying}, Result::Day_Too_Large},
        {"twenty 256 MiB days", twenty, Result::Day_Too_Large},
        {"a day of 9 MiB", {Zip_Craft::Zeros("2024/05/07.DIL", 9)}, Result::Day_Too_Large},
    };
    auto before = Tree(program.Path("DIARY"));
    for (const Case &c : cases) {
        for (auto how : {Diary_Backup::Restore::Keep_Diaries, Diary_Backup::Restore::Replace_Diaries}) {
            SCOPED_TRACE(std::string(c.name) + (how == Diary_Backup::Restore::Keep_Diaries ? " keep" : " replace"));
            // The archive is rewritten for every run, so no case depends on an earlier one.
            program.Write("hostile.DBAK", Zip_Craft::Archive(c.entries));
            EXPECT_EQ(Diary_Backup::Extract_Backup_Archive(program.Path("hostile.DBAK"), how), c.result);
            // In "1 GiB declared", the valid 2024/05/01.DIL is absent from the fixture and would
            // change the tree, so its absence shows that the archive is rejected before any day is
            // written.
            EXPECT_EQ(Tree(program.Path("DIARY")), before);
            Expect_No_Staging_Left();
        }
    }
}

// A restore killed between moving the old diary aside and putting the new one in place: the next
// start puts the old one back and removes what the dead process left; a live one's stays.
TEST_F(Diary_Backup_Test, TheNextStartFindsTheDiaryAKilledRestoreMovedAside)
{
    // Fork a child that exits at once and reap it, giving the pid of a process known to have
    // ended.
    pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    auto before = Tree(program.Path("DIARY"));
    // Mirrors a restore's work folder: OLD holds the diary moved aside, and DIARY a half-built new
    // one.
    std::string work = "DIARY_RESTORE." + std::to_string(dead) + ".k1Ll3d";
    Files::Create_Folder(program.Path(work));
    ASSERT_TRUE(Files::Rename(program.Path("DIARY"), program.Path(work + "/OLD")));
    program.Write(work + "/DIARY/2024/05/07.DIL", "half made");
    // A backup's staging folder left by the same dead pid.
    program.Write("DIARY_BAK." + std::to_string(dead) + ".x/DIARY_BAK/2024/05/07.DIL", "staged");
    // A running restore holds its folder locked, whatever its name says: kept.
    std::string live = "DIARY_RESTORE." + std::to_string(dead) + ".busy";
    Files::Create_Folder(program.Path(live));
    // The name carries the dead pid too, so only the flock on the directory's descriptor keeps
    // this folder.
    int held = ::open(Files::Native_Path(program.Path(live)).c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // The empty result means the old diary was put back as DIARY rather than kept under a new
    // name.
    EXPECT_TRUE(Diary_Backup::Remove_Leftovers().empty());
    EXPECT_EQ(Tree(program.Path("DIARY")), before);
    EXPECT_FALSE(Files::Exists(program.Path(work)));
    EXPECT_FALSE(Files::Exists(program.Path("DIARY_BAK." + std::to_string(dead) + ".x")));
    EXPECT_TRUE(Files::Exists(program.Path(live)));
    ::close(held);
    // Closing released the lock, so the next cleanup removes the folder.
    Diary_Backup::Remove_Leftovers();
    EXPECT_FALSE(Files::Exists(program.Path(live)));
}

// An old diary left aside is never removed: where a diary folder is there again (a day saved
// since), it is kept under a name of its own; a work folder without days simply goes.
TEST_F(Diary_Backup_Test, TheCleanupKeepsAnOldDiaryItCannotPutBack)
{
    // DIARY already exists from the fixture, so this OLD cannot be put back and must be kept
    // elsewhere.
    program.Write("DIARY_RESTORE.1.first/OLD/2024/05/07.DIL", "{\\rtf1 old}1");
    program.Write("DIARY_RESTORE.1.first/DIARY/2024/05/07.DIL", "{\\rtf1 restored}1");
    // An OLD with folders but no day file, so it is removed rather than kept.
    Files::Create_Folder(program.Path("DIARY_RESTORE.1.second/OLD/2024/05")); // no day in it
    std::vector<std::string> kept = Diary_Backup::Remove_Leftovers();
    // Exactly one folder is kept, under a name in the program directory ending in 1.
    ASSERT_EQ(kept, std::vector<std::string> {program.Directory() + "/" + G("DIARY_原有日记1")});
    EXPECT_EQ(Files::Read_File(kept[0] + "/2024/05/07.DIL"), "{\\rtf1 old}1");
    // The current diary is untouched, and the work folder's DIARY copy is discarded along with it.
    EXPECT_EQ(program.Read("DIARY/2024/05/07.DIL"), "{\\rtf1 seventh}3");
    EXPECT_FALSE(Files::Exists(program.Path("DIARY_RESTORE.1.first")));
    EXPECT_FALSE(Files::Exists(program.Path("DIARY_RESTORE.1.second")));
}

TEST_F(Diary_Backup_Test, PathTricksInAnArchiveStayOutside)
{
    std::string archive = program.Path("tricks.DBAK");
    int error = 0;
    zip_t *zip = zip_open(Files::Native_Path(archive).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    // One name climbs out with "..", one is absolute, one climbs out from inside the tree, and the
    // last is an ordinary day.
    for (const char *name : {"../escaped.DIL", "/tmp/absolute.DIL", "2024/05/../../../up.DIL", "2024/05/09.DIL"}) {
        static const char data[] = "{\\rtf1 x}1";
        // The buffer is borrowed with freep 0 and read only at zip_close, so the data must outlive
        // the loop; static ensures that.
        zip_file_add(zip, name, zip_source_buffer(zip, data, sizeof data - 1, 0), ZIP_FL_ENC_UTF_8);
    }
    ASSERT_EQ(zip_close(zip), 0);
    // The result is not checked: the test looks only at where files land.
    Diary_Backup::Extract_Backup_Archive(archive, Diary_Backup::Restore::Keep_Diaries);
    // The one ordinary day is still restored while the other three are dropped.
    EXPECT_EQ(program.Read("DIARY/2024/05/09.DIL"), "{\\rtf1 x}1");
    EXPECT_FALSE(Files::Exists(program.Path("escaped.DIL")));
    EXPECT_FALSE(Files::Exists(program.Path("up.DIL")));
    EXPECT_FALSE(Files::Exists("/tmp/absolute.DIL"));
}

TEST_F(Diary_Backup_Test, RemovingATreeTakesReadOnlyEntriesAndNeverFollowsLinks)
{
    program.Write("outside/keep.txt", "keep");
    // A link inside the tree that points at a folder outside it.
    fs::create_directory_symlink(Files::Native_Path(program.Path("outside")),
                                 Files::Native_Path(program.Path("DIARY/2024/link")));
    Files::Set_Read_Only(program.Path("DIARY/2024/05/07.DIL"), true);
    // Without write permission on 2024/06, its entries cannot be unlinked until that permission is
    // changed.
    fs::permissions(Files::Native_Path(program.Path("DIARY/2024/06")), fs::perms::owner_read | fs::perms::owner_exec);
    Diary_Backup::Remove_Folder_Tree(program.Path("DIARY/2024"));
    EXPECT_FALSE(Files::Exists(program.Path("DIARY/2024")));
    // The outside file survives, so the link was removed rather than followed.
    EXPECT_EQ(program.Read("outside/keep.txt"), "keep");
    Diary_Backup::Remove_Folder_Tree(program.Path("DIARY/none")); // a missing folder is no error
}
