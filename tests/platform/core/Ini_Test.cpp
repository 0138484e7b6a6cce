/*
 * Checks the INI layer at two levels. On strings, Write_Text and Read_Text must change only the
 * line a write concerns and keep every other byte as it was. On files, Read and Write must cope
 * with garbage, leave alone a path that is no regular file or cannot be read, and not lose entries
 * when several threads or processes write one file. Names match with ASCII letters folded to one
 * case and all other bytes compared exactly, so two GBK names that differ only in the case of a
 * second byte stay apart.
 */
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Ini.h"

#include "Temp_Program.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One Write_Text case: the text before, the section and key, the value to write or nullopt to
// delete, and the exact text expected after.
struct Write_Case
{
    const char *name;
    std::string before;
    std::string section, key;
    std::optional<std::string> value;
    std::string after;
};

} // namespace

TEST(Ini, WritesKeepEveryUntouchedLine)
{
    // A new file gets CRLF line ends, while an edit keeps the line ends the text already has,
    // including a missing last one. Each CR and LF in a value becomes a space, so "x\r\n[t]\nk=1"
    // is written as "x  [t] k=1". A replace touches only the first duplicate key, but a delete
    // removes every copy in the section.
    const Write_Case cases[] = {
        {"new file", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
        {"replace keeps comments and order", "; c\n[s]\na=1\nk=old\nb=2\n", "s", "k", "new",
         "; c\n[s]\na=1\nk=new\nb=2\n"},
        {"add after the last entry, before blank lines", "[s]\na=1\n\n[t]\nx=1\n", "s", "k", "v",
         "[s]\na=1\nk=v\n\n[t]\nx=1\n"},
        {"new section appended", "[s]\na=1", "t", "k", "v", "[s]\na=1\n[t]\nk=v\n"},
        {"missing value deletes", "[s]\nk=1\nb=2\n", "s", "k", std::nullopt, "[s]\nb=2\n"},
        {"empty value is stored", "[s]\nk=1\n", "s", "k", "", "[s]\nk=\n"},
        {"names match without letter case", "[Sec]\nKey=1\n", "sec", "KEY", "2", "[Sec]\nKey=2\n"},
        {"only the first of duplicate keys", "[s]\nk=1\nk=2\n", "s", "k", "3", "[s]\nk=3\nk=2\n"},
        {"a deleted key does not come back from a duplicate", "[s]\nk=1\na=2\nk=3\n", "s", "k", std::nullopt,
         "[s]\na=2\n"},
        {"a line break in a value adds no line", "[s]\n", "s", "k", "x\r\n[t]\nk=1", "[s]\nk=x  [t] k=1\n"},
        {"first of duplicate sections", "[s]\na=1\n[s]\nk=2\n", "s", "k", "3", "[s]\na=1\nk=3\n[s]\nk=2\n"},
        {"no trailing line end", "[s]\nk=1", "s", "k", "2", "[s]\nk=2"},
        {"deleting a missing key changes nothing", "[s]\na=1\n", "s", "k", std::nullopt, "[s]\na=1\n"},
        {"keys before any section are no section's", "k=1\n", "s", "k", "2", "k=1\n[s]\nk=2\n"},
        {"GBK names", "", G("小窗口位置"), G("显示窗口"), "1", G("[小窗口位置]\r\n显示窗口=1\r\n")},
        // B0 41 and B0 61 are two different characters: only ASCII letters match without case.
        {"second bytes of GBK names are not folded", "[s]\n\xB0\x41=1\n", "s", "\xB0\x61", "2",
         "[s]\n\xB0\x41=1\n\xB0\x61=2\n"},
        {"GBK section names likewise", "[\xB0\x41]\nk=1\n", "\xB0\x61", "k", "2", "[\xB0\x41]\nk=1\n[\xB0\x61]\nk=2\n"},
    };
    for (const Write_Case &c : cases)
        EXPECT_EQ(Ini::Write_Text(c.before, c.section, c.key, c.value), c.after) << c.name;
}

TEST(Ini, ReadsTheValueOrTheDefault)
{
    // Spaces around key and value are trimmed, so " k = v1 " reads as v1. A line starting with ';'
    // is a comment even though it holds '=', so asking for it under an empty section gives the
    // default.
    std::string ini = "; comment=x\n[a]\n k = v1 \n[b]\nk=v2\nempty=\n[a]\nz=late\n";
    EXPECT_EQ(Ini::Read_Text(ini, "a", "k", "d"), "v1");
    EXPECT_EQ(Ini::Read_Text(ini, "B", "K", "d"), "v2");
    EXPECT_EQ(Ini::Read_Text(ini, "b", "empty", "d"), "");
    EXPECT_EQ(Ini::Read_Text(ini, "b", "missing", "d"), "d");
    EXPECT_EQ(Ini::Read_Text(ini, "c", "k", "d"), "d");
    EXPECT_EQ(Ini::Read_Text(ini, "a", "z", "d"), "d"); // only the first section of a name counts
    EXPECT_EQ(Ini::Read_Text(ini, "", "comment", "d"), "d");
    // B0 61 does not find B0 41, because the byte after a GBK lead byte is not case-folded.
    EXPECT_EQ(Ini::Read_Text("[s]\n\xB0\x41=1\n", "s", "\xB0\x61", "d"), "d");
    // A key that holds a line break is still written as one line, and it reads back under the same
    // key. The part after the break is no key of its own.
    std::string broken_key = Ini::Write_Text("", "s", "a\nb", "1");
    EXPECT_EQ(Ini::Read_Text(broken_key, "s", "a\nb", "d"), "1") << "a key with a line break reads back";
    EXPECT_EQ(Ini::Read_Text(broken_key, "s", "b", "d"), "d");
    // The letters before the GBK pair fold, AB against ab, while the pair itself must match byte
    // for byte.
    EXPECT_EQ(Ini::Read_Text("[s]\nAB\xB0\x41=1\n", "S", "ab\xB0\x41", "d"), "1");
}

TEST(Ini, RealFilesIncludingGarbage)
{
    Temp_Program program;
    std::string file = program.Path("Config.ini");
    EXPECT_EQ(Ini::Read(file, "s", "k", "default"), "default");
    EXPECT_TRUE(Ini::Write(file, "s", "k", std::nullopt));
    EXPECT_FALSE(Files::Exists(file)) << "deleting from a missing file creates nothing";

    std::string garbage;
    // 7919 is odd, so i*7919 mod 256 runs through all 256 byte values in every 256 steps, NULs and
    // line breaks included.
    for (int i = 0; i < 5000; ++i)
        garbage += char((i * 7919) % 256);
    std::string long_line = "[x]\nlong=" + std::string(20000, 'y') + "\n";
    program.Write("Config.ini", garbage + "\n" + long_line + garbage);
    // The 20000-byte value reads back whole, not cut to some line length.
    EXPECT_EQ(Ini::Read(file, "x", "long", "").size(), 20000u);
    ASSERT_TRUE(Ini::Write(file, "new", "k", "v"));
    std::string after = program.Read("Config.ini");
    // The new section goes after all existing bytes, and those bytes come back unchanged, garbage
    // included.
    EXPECT_EQ(after.substr(0, garbage.size() + 1 + long_line.size() + garbage.size()),
              garbage + "\n" + long_line + garbage);
    EXPECT_EQ(Ini::Read(file, "new", "k", ""), "v");

    EXPECT_FALSE(Ini::Write(program.Path("missing/folder/a.ini"), "s", "k", "v"));
}

TEST(Ini, AFileThatCannotBeReadIsNotReplaced)
{
    // Root reads the file whatever its permissions, so the refusal this test checks for could not
    // happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    Temp_Program program;
    std::string file = program.Path("Config.ini");
    program.Write("Config.ini", "[s]\na=1\n");
    ASSERT_TRUE(Files::Set_Read_Only(file, true));
    // With no permissions the write cannot read the existing text, and replacing the file anyway
    // would lose "[s] a=1".
    std::filesystem::permissions(Files::Native_Path(file), std::filesystem::perms::none);
    EXPECT_FALSE(Ini::Write(file, "s", "k", "v"));
    // Access comes back before the check so the content can be read and compared.
    std::filesystem::permissions(Files::Native_Path(file), std::filesystem::perms::owner_all);
    EXPECT_EQ(program.Read("Config.ini"), "[s]\na=1\n");
}

TEST(Ini, WritesFromTwoThreadsKeepEachOther)
{
    Temp_Program program;
    std::string file = program.Path("Settings.ini");
    // Each thread adds 150 distinct keys to one section. If the read and the write of a change
    // were not exclusive, a thread could drop keys the other added in between.
    auto writer = [&](std::string key) {
        for (int i = 0; i < 150; ++i)
            Ini::Write(file, "s", key + std::to_string(i), "v");
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    int missing = 0;
    for (int i = 0; i < 150; ++i)
        missing += (Ini::Read(file, "s", "a" + std::to_string(i), "") != "v") +
                   (Ini::Read(file, "s", "b" + std::to_string(i), "") != "v");
    EXPECT_EQ(missing, 0);
}

TEST(Ini, WritesFromTwoProcessesKeepEachOther)
{
    Temp_Program program;
    const std::string file = program.Path("Config.ini");
    const int keys = 60;
    std::vector<pid_t> children;
    // Three forked children write 60 keys each, so the writes must stay exclusive across
    // processes, not only across threads.
    for (const char *prefix : {"a", "b", "c"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failed = 0;
            // The exit code carries the number of failed writes, at most 60, which fits an exit
            // status.
            for (int i = 0; i < keys; ++i)
                failed += !Ini::Write(file, "s", prefix + std::to_string(i), "v");
            ::_exit(failed);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writes that failed: " << WEXITSTATUS(status);
    }
    int missing = 0;
    for (const char *prefix : {"a", "b", "c"})
        for (int i = 0; i < keys; ++i)
            missing += Ini::Read(file, "s", prefix + std::to_string(i), "") != "v";
    EXPECT_EQ(missing, 0) << "a copy of the program lost the items another wrote meanwhile";
}

TEST(Ini, ASettingsFileThatIsNoRegularFileReadsAsDefaultsAndStays)
{
    Temp_Program program;
    const std::string folder = program.Path("Config.ini");
    ASSERT_TRUE(Files::Create_Folder(folder));
    // A folder at the settings path reads as defaults, and the write fails without putting a file
    // in its place.
    EXPECT_EQ(Ini::Read(folder, "s", "k", "d"), "d");
    EXPECT_FALSE(Ini::Write(folder, "s", "k", "v"));
    EXPECT_TRUE(Files::Is_Folder(folder));

    const std::string pipe = program.Path("Pipe.ini");
    ASSERT_EQ(::mkfifo(Files::Native_Path(pipe).c_str(), 0600), 0);
    EXPECT_EQ(Ini::Read(pipe, "s", "k", "d"), "d") << "returns at once, not waiting for a writer";
    EXPECT_FALSE(Ini::Write(pipe, "s", "k", "v"));
    struct stat st;
    // stat shows the path is still a FIFO, so the failed write did not put a regular file over it.
    ASSERT_EQ(::stat(Files::Native_Path(pipe).c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
