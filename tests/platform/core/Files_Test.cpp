/*
 * Runs the file layer against a real temporary folder in each test. It covers paths with either
 * separator, whole-file writes that replace old content, reads that refuse anything but a regular
 * file within a size limit, and the removal of temporaries left by writers that ended. Several
 * tests fork children, then wait on them or kill them, so they depend on POSIX process calls. The
 * version tests pair Read_Versioned with Matches_File to tell whether a file's bytes changed since
 * it was read.
 */
#include "platform/core/Codec.h"
#include "platform/core/File_Version.h"
#include "platform/core/Files.h"

#include "Temp_Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(Files, BothSeparatorsAndGbkNamesMapToDisk)
{
    Temp_Program program;
    // Mixes a backslash into the path, and neither the named folder nor the year folder exists
    // yet, so Create_Folder must make both levels for the write below to succeed.
    std::string folder = program.Directory() + "\\" + G("日记") + "\\2024";
    ASSERT_TRUE(Files::Create_Folder(folder));
    std::string file = folder + "/" + G("一月.txt");
    ASSERT_TRUE(Files::Write_File(file, "hello"));
    // Builds the expected on-disk path from UTF-8 literals without going through Files, so a wrong
    // name mapping inside Files cannot also shape what it is checked against.
    auto on_disk = std::filesystem::path(Codec::To_Utf8(program.Directory())) / "日记" / "2024" / "一月.txt";
    EXPECT_TRUE(std::filesystem::exists(on_disk));
    // Reads back through a different mix of separators from the one the write used, so both
    // separators must reach the same file.
    EXPECT_EQ(Files::Read_File(program.Directory() + "/" + G("日记") + "\\2024\\" + G("一月.txt")), "hello");
    EXPECT_EQ(Files::Size(file), 5);
    // The upper-case extension in the pattern still finds the lower-case file, and Find returns
    // bare names, not full paths.
    EXPECT_EQ(Files::Find(folder + "\\*.TXT"), std::vector<std::string> {G("一月.txt")});
    EXPECT_EQ(Files::Find(program.Directory() + "/*", Files::Entry_Kind::Folders),
              std::vector<std::string> {G("日记")});
}

TEST(Files, WriteReplacesAtomicallyAndFailsCleanly)
{
    Temp_Program program;
    // An embedded NUL and a 0xFF byte check that writes and reads are binary and not cut at the
    // first zero.
    std::string file = program.Path("data.bin");
    std::string bytes("a\0b\xff", 4);
    ASSERT_TRUE(Files::Write_File(file, bytes));
    ASSERT_TRUE(Files::Write_File(file, bytes + bytes));
    EXPECT_EQ(Files::Read_File(file), bytes + bytes);
    EXPECT_EQ(Files::Find(program.Path("*")).size(), 1u) << "no temporary file is left beside it";

    std::string error;
    // The expected error is a fixed prefix followed by the system's message, so changing either
    // part breaks this exact comparison.
    EXPECT_FALSE(Files::Write_File(program.Path("no/such/folder/x"), "x", &error));
    EXPECT_EQ(error, "cannot write the file: No such file or directory");
    // A missing file reads as an empty string, the same as an empty file, so Read_File alone
    // cannot tell the two apart.
    EXPECT_EQ(Files::Read_File(program.Path("missing")), "");
    EXPECT_FALSE(Files::Write_File(program.Directory(), "x", &error)) << "a folder is not replaced by a file";
    // Writing over a folder fails with a message of its own, not the system's text.
    EXPECT_EQ(error, "a folder, pipe or device is there");
}

TEST(Files, CopyDeleteUniqueAndTrees)
{
    Temp_Program program;
    std::string a = program.Path("a.txt"), b = program.Path("sub/b.txt");
    Files::Write_File(a, "1");
    Files::Create_Folder(program.Path("sub"));
    ASSERT_TRUE(Files::Copy_File(a, b));
    // Copy_File replaces the target by default. Passing false refuses an existing target, and the
    // unchanged "1" on the next line shows nothing was written.
    EXPECT_FALSE(Files::Copy_File(a, b, false));
    EXPECT_EQ(Files::Read_File(b), "1");
    // Numbering starts at 1 when the plain name is taken. Because b.txt exists the result is
    // b1.txt, and once b1.txt exists too the next call gives b2.txt.
    EXPECT_EQ(Files::Unique_File_Name(program.Path("sub"), "b", ".txt"), program.Path("sub/b1.txt"));
    Files::Write_File(program.Path("sub/b1.txt"), "");
    EXPECT_EQ(Files::Unique_File_Name(program.Path("sub"), "b", ".txt"), program.Path("sub/b2.txt"));
    EXPECT_TRUE(Files::Set_Read_Only(a, true));
    EXPECT_TRUE(Files::Set_Read_Only(a, false));
    EXPECT_TRUE(Files::Delete_File(a));
    // The second delete fails because the file is already gone. Delete_File also refuses a folder,
    // while Remove_Tree takes sub together with b.txt and b1.txt inside it.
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
    // Each pair gives a pattern and the names it must yield. The names are in byte order, so
    // "[x].txt" (0x5B) comes before "a.txt" (0x61).
    const std::pair<const char *, Names> cases[] = {
        {"*.*", Names {"[x].txt", "a.txt", "readme"}}, // every name, with or without an extension
        {"*", Names {"[x].txt", "a.txt", "readme"}},
        {"?.txt", Names {"a.txt"}},
        {"[x]*", Names {"[x].txt"}}, // brackets are plain characters
        {"*.TXT", Names {"[x].txt", "a.txt"}},
    };
    for (const auto &[pattern, expected] : cases) {
        Names names = Files::Find(program.Path(std::string("w/") + pattern));
        // The name with the emoji is removed from each result instead of being listed in every
        // case, because its match is checked on its own below.
        names.erase(std::remove(names.begin(), names.end(), G("日记😀.doc")), names.end());
        EXPECT_EQ(names, expected) << pattern;
    }
    EXPECT_EQ(Files::Find(program.Path("w/" + G("日?😀*"))), Names {G("日记😀.doc")}) << "characters outside GBK";
}

TEST(Files, WriteTakesTheLongestNameTheDiskTakes)
{
    Temp_Program program;
    std::string name;
    // Each of the 83 characters takes 3 bytes in UTF-8, giving 249, and ".txt" adds 4 for the 253
    // asserted below. That leaves 2 bytes under the 255-byte limit, so anything the write creates
    // in this folder must also keep its name within that limit.
    for (int i = 0; i < 83; ++i)
        name += G("长"); // 249 bytes on disk in UTF-8, near the 255-byte limit of a name
    name += ".txt";
    ASSERT_EQ(Codec::To_Utf8(name).size(), 253u);
    std::string file = program.Path(name);
    EXPECT_TRUE(Files::Write_File(file, "x"));
    EXPECT_TRUE(Files::Write_File(file, "yz")) << "and replaces it";
    EXPECT_EQ(Files::Read_File(file), "yz");
    // A single entry shows that replacing the file left no second file behind, even with so little
    // room left in the name.
    EXPECT_EQ(Files::Find(program.Path("*")).size(), 1u);
}

TEST(Files, OnlyRegularFilesWithinTheLimitAreRead)
{
    Temp_Program program;
    program.Write("small.txt", "12345");
    // The limit is inclusive: five bytes read under a limit of 5, and a limit of 4 yields nullopt,
    // not a shortened string.
    EXPECT_EQ(Files::Try_Read_File(program.Path("small.txt"), 5), std::optional<std::string>("12345"));
    EXPECT_EQ(Files::Try_Read_File(program.Path("small.txt"), 4), std::nullopt) << "larger than its kind allows";
    program.Write("empty.txt", "");
    // Unlike Read_File, Try_Read_File separates an empty file (an engaged empty string) from a
    // failure (nullopt).
    EXPECT_EQ(Files::Try_Read_File(program.Path("empty.txt")), std::optional<std::string>(""));

    ASSERT_TRUE(Files::Create_Folder(program.Path("folder")));
    EXPECT_EQ(Files::Try_Read_File(program.Path("folder")), std::nullopt);
    ASSERT_EQ(::mkfifo(Files::Native_Path(program.Path("pipe")).c_str(), 0600), 0);
    // A FIFO without a writer blocks a plain open for reading, so this line would hang if
    // Try_Read_File opened it in blocking mode.
    EXPECT_EQ(Files::Try_Read_File(program.Path("pipe")), std::nullopt) << "returns at once";
    // /dev/zero is a device that never ends, so it gives nullopt instead of bytes up to the limit.
    EXPECT_EQ(Files::Try_Read_File("/dev/zero"), std::nullopt);
    // Reported as a regular file of size 0, but reading it fails.
    EXPECT_EQ(Files::Try_Read_File("/proc/self/mem"), std::nullopt);
    EXPECT_EQ(Files::Read_File(program.Path("folder")), "");

    // The write refuses to put a regular file where the FIFO is.
    EXPECT_FALSE(Files::Write_File(program.Path("pipe"), "x")) << "a pipe is not replaced by a file";
    EXPECT_FALSE(Files::Is_Regular_File(program.Path("pipe")));
    EXPECT_TRUE(Files::Is_Regular_File(program.Path("small.txt")));
    for (const char *other : {"folder", "pipe", "missing"})
        EXPECT_FALSE(Files::Is_Regular_File(program.Path(other))) << other;
}

TEST(Files, WritingThroughASymbolicLinkKeepsTheLink)
{
    Temp_Program program;
    program.Write("real/Config.ini", "old");
    const auto link = Files::Native_Path(program.Path("Config.ini"));
    // The link's target is relative to the link's own folder. Replacing the link itself would
    // leave real/Config.ini with the old bytes, which the next two checks rule out.
    std::filesystem::create_symlink("real/Config.ini", link);
    ASSERT_TRUE(Files::Write_File(program.Path("Config.ini"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(program.Read("real/Config.ini"), "new");
}

TEST(Files, TemporariesOfAKilledWriterAreRemovedByTheNextWrite)
{
    Temp_Program program;
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    // The child exits at once and is reaped, so its pid names no running process and stands for a
    // writer that was killed.
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = ".zanto-" + std::to_string(gone) + "-17.tmp";
    // The stale name carries the reaped child's pid. The running one carries the pid of this
    // process's parent, which is alive for the whole test.
    const std::string running = ".zanto-" + std::to_string(::getppid()) + "-18.tmp";
    program.Write(stale, "half a file");
    program.Write(running, "being written");
    // A name with the same prefix but no pid and number in it is not taken for a temporary and
    // must survive.
    program.Write(".zanto-notes.tmp", "not ours");
    // The leftovers are swept as a side effect of writing any file in the same folder, here
    // data.txt.
    ASSERT_TRUE(Files::Write_File(program.Path("data.txt"), "x"));
    EXPECT_FALSE(Files::Exists(program.Path(stale)));
    EXPECT_TRUE(Files::Exists(program.Path(running))) << "its writer still runs";
    EXPECT_TRUE(Files::Exists(program.Path(".zanto-notes.tmp")));
}

// A writer in another PID namespace (a container sharing the folder) has an id that means nothing
// here, or another process's: its temporary file stays for as long as it holds the file's lock.
TEST(Files, ATemporaryStaysWhileItsWriterHoldsItWhateverItsId)
{
    Temp_Program program;
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // By pid alone this temporary would count as stale, since its pid belongs to a reaped child.
    const std::string name = ".zanto-" + std::to_string(gone) + "-19.tmp";
    program.Write(name, "being written elsewhere");
    const int writer = ::open(Files::Native_Path(program.Path(name)).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // The exclusive flock held on the temporary is what marks it as still being written, whatever
    // pid its name carries.
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    ASSERT_TRUE(Files::Write_File(program.Path("data.txt"), "x"));
    EXPECT_TRUE(Files::Exists(program.Path(name))) << "its writer holds it";
    ::close(writer);
    // Closing the only descriptor released the lock, so this write takes the temporary as
    // abandoned and removes it.
    ASSERT_TRUE(Files::Write_File(program.Path("data.txt"), "y"));
    EXPECT_FALSE(Files::Exists(program.Path(name))) << "left by a writer that ended";
}

TEST(Files, AWriterKilledMidWayLeavesNothingBehind)
{
    Temp_Program program;
    const std::string file = program.Path("big.bin");
    int ready[2];
    // The child writes to the pipe once it is about to start writing, so the kill lands about 30
    // ms into repeated 8 MiB writes (8 << 20 bytes) and not before the first one.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::close(ready[0]);
        ::write(ready[1], "go", 2);
        for (;;)
            Files::Write_File(file, std::string(size_t(8) << 20, 'x'));
    }
    ::close(ready[1]);
    char buffer[2];
    ASSERT_EQ(::read(ready[0], buffer, 2), 2);
    ::close(ready[0]);
    ::usleep(30000);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    // With the child dead and no lock held, this write sweeps the folder. No name with the
    // temporary prefix may remain, whether the kill hit during a write or between two.
    ASSERT_TRUE(Files::Write_File(program.Path("next.txt"), "x"));
    for (const std::string &name : Files::Find(program.Path("*")))
        EXPECT_EQ(name.rfind(".zanto-", 0), std::string::npos) << name;
}

TEST(Files, DamagedFilesAreKeptAsideOrSayWhyNot)
{
    Temp_Program program;
    const std::string damaged = program.Path(G("目录.xml"));
    // All cases use the same path in order, so the numbering of kept copies carries over: the
    // first file becomes .已损坏1, the next .已损坏2, and the missing file would have taken 3.
    struct Case
    {
        const char *name;
        std::string content; // "" for no file at all
        std::optional<std::string> kept;
        std::string error;
    } cases[] = {
        {"a damaged file", "<broken", damaged + G(".已损坏1"), ""},
        {"the next one beside it", "<broken again", damaged + G(".已损坏2"), ""},
        {"a missing file", "", std::nullopt,
         "cannot rename the file to " + damaged + G(".已损坏3") + ": No such file or directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.content.empty()) {
            ASSERT_TRUE(Files::Write_File(damaged, c.content));
        }
        std::string error;
        // On success the call returns the new name and leaves error empty. On failure it returns
        // nullopt and an error that names the target it tried.
        EXPECT_EQ(Files::Keep_Aside_As_Damaged(damaged, &error), c.kept);
        EXPECT_EQ(error, c.error);
        if (c.kept) {
            EXPECT_EQ(Files::Read_File(*c.kept), c.content);
        }
        // Whether or not the rename worked, nothing is left at the damaged path, so a fresh file
        // can be written there.
        EXPECT_FALSE(Files::Exists(damaged));
    }
}

TEST(Files, SizeIsNothingWithAReasonWhereThereIsNoFile)
{
    Temp_Program program;
    program.Write("five.txt", "12345");
    struct Case
    {
        const char *path;
        std::optional<long long> size;
        const char *error;
    } cases[] = {
        {"five.txt", 5, ""},
        {"missing", std::nullopt, "No such file or directory"},
        {"", std::nullopt, "Is a directory"}, // the program's folder
        {"five.txt/inside", std::nullopt, "Not a directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        // Only a regular file gives a number. A missing path, a folder, or a path that goes
        // through a file each give nullopt with the system's message.
        EXPECT_EQ(Files::Size(program.Path(c.path), &error), c.size);
        EXPECT_EQ(error, c.error);
    }
}

TEST(Files, AVersionTellsAnyChangeOfContentButNotARewriteOfTheSameBytes)
{
    Temp_Program program;
    const std::string file = program.Path("list.data");
    // A missing file reads as empty bytes with a version that still matches it.
    Versioned_Read missing = Read_Versioned(file, 100);
    ASSERT_EQ(missing.bytes, std::string());
    EXPECT_TRUE(missing.version.Matches_File(file, 100));
    ASSERT_TRUE(Files::Write_File(file, ""));
    EXPECT_TRUE(missing.version.Matches_File(file, 100)) << "a missing file counts as empty, as a lock makes it";

    ASSERT_TRUE(Files::Write_File(file, "07:00"));
    EXPECT_FALSE(missing.version.Matches_File(file, 100));
    const Versioned_Read read = Read_Versioned(file, 100);
    ASSERT_TRUE(Files::Write_File(file, "08:00")); // same size, other content
    EXPECT_FALSE(read.version.Matches_File(file, 100));
    ASSERT_TRUE(Files::Write_File(file, "07:00"));
    // Writing the old bytes back makes the earlier version match again, so a version follows
    // content, not write time or a counter.
    EXPECT_TRUE(read.version.Matches_File(file, 100));

    // The limit applies again when matching: the file now holds the 5 bytes of "07:00", which is
    // over a limit of 4.
    EXPECT_FALSE(read.version.Matches_File(file, 4)) << "a file over the limit has no version";
    EXPECT_FALSE(Read_Versioned(file, 4).version.Readable());
    EXPECT_FALSE(Read_Versioned(file, 4).version.Matches_File(file, 4)) << "what was not read matches nothing";
    EXPECT_FALSE(Read_Versioned(program.Directory(), 100).version.Readable()) << "a folder is not read";
}
