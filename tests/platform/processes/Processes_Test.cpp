/*
 * Tests the Processes functions two ways. First they run against the live system: a spawned
 * `/bin/sleep` child is listed, its mapped modules are read, and it is ended with `End`, which is
 * guarded by the process start time. Then they run against a fake `/proc` tree that `Proc_Fixture`
 * builds in a temporary directory, whose path is passed as the root argument to `List`, `Modules`
 * and `Wait_Ended`. The fixture files cover odd names, malformed or missing `stat` files, zombies,
 * and `maps` lines that must be grouped into modules.
 */
#include "platform/processes/Processes.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Linear search by `Id`. The returned pointer points into `list`, so it is only valid while that
// vector lives unchanged; a temporary from `Processes::List()` works only within the full
// expression.
const Processes::Process_Record *Find_Process(const std::vector<Processes::Process_Record> &list, std::uint32_t id)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto &record) { return record.Id == id; });
    return it == list.end() ? nullptr : &*it;
}

TEST(Processes, ChildIsListedWithItsModulesAndEnded)
{
    pid_t child = 0;
    char program[] = "/bin/sleep", seconds[] = "60";
    char *arguments[] = {program, seconds, nullptr};
    // `posix_spawn` returns 0 on success. A 60 second sleep keeps the child alive for the whole
    // test, and it is not reaped until after `End` below.
    ASSERT_EQ(::posix_spawn(&child, program, nullptr, nullptr, arguments, environ), 0);

    auto list = Processes::List();
    const Processes::Process_Record *record = Find_Process(list, std::uint32_t(child));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Name, "sleep");
    // `posix_spawn` makes the child a direct child of this test process.
    EXPECT_EQ(record->Parent_Id, std::uint32_t(::getpid()));
    EXPECT_EQ(record->Threads, 1u);
    // The child inherits this process's nice value, which `getpriority(PRIO_PROCESS, 0)` reads for
    // the caller.
    EXPECT_EQ(record->Priority_Base, ::getpriority(PRIO_PROCESS, 0));
    EXPECT_EQ(record->Usage, 0u);
    ASSERT_NE(Find_Process(list, std::uint32_t(::getpid())), nullptr);
    EXPECT_GT(Find_Process(list, std::uint32_t(::getpid()))->Threads, 0u);
    // `List` must return records in ascending `Id` order.
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](auto &a, auto &b) { return a.Id < b.Id; }));

    auto modules = Processes::Modules(std::uint32_t(child));
    ASSERT_FALSE(modules.empty());
    // The program comes first: it is mapped below its libraries.
    EXPECT_EQ(modules.front().Path, Files::From_Native(std::filesystem::canonical(program)));
    EXPECT_EQ(modules.front().Name, "sleep");
    EXPECT_TRUE(std::any_of(modules.begin(), modules.end(), [](auto &m) { return m.Name.starts_with("libc.so"); }));
    for (const auto &module : modules) {
        EXPECT_GT(module.Base_Size, 0u) << module.Path;
        // Each module size must be a whole number of 4096-byte pages, since mappings are page
        // aligned.
        EXPECT_EQ(module.Base_Size % 4096, 0u) << module.Path;
        EXPECT_GE(module.Process_Usage, 1u) << module.Path;
        // The test expects `Module_Id` to be 1 for every module.
        EXPECT_EQ(module.Module_Id, 1u);
    }

    // A record whose start time is not the running process's is another process: it stays.
    const Processes::Process_Record listed = *record;
    // A nonzero start time lets `Start_Time + 1` below stand for a different process that reuses
    // the same id.
    EXPECT_GT(listed.Start_Time, 0u);
    // With a mismatched start time `End` refuses and returns false, and the next line shows the
    // child is still listed.
    EXPECT_FALSE(Processes::End(listed.Id, listed.Start_Time + 1));
    EXPECT_NE(Find_Process(Processes::List(), listed.Id), nullptr);
    // With the matching start time `End` succeeds, and the child dies by `SIGKILL`, as checked
    // after `waitpid`.
    EXPECT_TRUE(Processes::End(listed.Id, listed.Start_Time));
    int status = 0;
    // Reaping here is needed before the checks below: an unreaped child stays a zombie until its
    // parent waits.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(Find_Process(Processes::List(), std::uint32_t(child)), nullptr);
    EXPECT_TRUE(Processes::Modules(std::uint32_t(child)).empty());
    // Once the process is gone, `End` with the same id and start time returns false.
    EXPECT_FALSE(Processes::End(listed.Id, listed.Start_Time));
}

TEST(Processes, IdsTheKernelWouldReadAsGroupsAreRefused)
{
    // kill(0) would end our own process group and kill(-1) every process we may signal.
    EXPECT_FALSE(Processes::End(0, 0));
    // Converted to `pid_t`, `UINT32_MAX` becomes -1.
    EXPECT_FALSE(Processes::End(UINT32_MAX, 0));
    // `INT_MAX + 1` converts to a negative `pid_t`, which `kill` would read as a process group.
    EXPECT_FALSE(Processes::End(std::uint32_t(INT_MAX) + 1, 0));
}

// A /proc of our own: names with parentheses, a cut command name, a process gone mid-read.
class Proc_Fixture : public ::testing::Test
{
protected:
    // Creates any missing parent directories under the temporary root, then writes the bytes
    // there.
    void Write(const std::string &relative, const std::string &bytes)
    {
        std::filesystem::path path = std::filesystem::path(m_root.path().toStdString()) / relative;
        std::filesystem::create_directories(path.parent_path());
        Files::Write_File(Files::From_Native(path), bytes);
    }
    void Link(const std::string &relative, const std::string &target)
    {
        // The targets need not exist. Test 42 expects its name from the link text itself, with "
        // (deleted)" dropped.
        std::filesystem::create_symlink(target, std::filesystem::path(m_root.path().toStdString()) / relative);
    }
    // For example, `Stat("1 (init)", 0, 0, 1)` gives "1 (init) S 0 1 1 ... 20 0 1 0 100 1000 50".
    // The priority field is 20 + nice, and starttime is 100, which every listed `Start_Time` must
    // equal.
    static std::string Stat(const std::string &id_and_name, int parent, int nice, int threads)
    {
        // pid (comm) state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
        // cutime cstime priority nice num_threads itrealvalue starttime ...
        return id_and_name + " S " + std::to_string(parent) + " 1 1 0 -1 4194560 10 0 0 0 1 2 0 0 " +
               std::to_string(20 + nice) + " " + std::to_string(nice) + " " + std::to_string(threads) +
               " 0 100 1000 50\n";
    }
    std::string Root() const { return m_root.path().toStdString(); }

    // `QTemporaryDir` removes the directory and its contents when the fixture is destroyed.
    QTemporaryDir m_root;
};

TEST_F(Proc_Fixture, ProcessesAreReadInIdOrderAndVanishedOnesSkipped)
{
    Write("1/stat", Stat("1 (systemd)", 0, 0, 1));
    Link("1/exe", "/usr/lib/systemd/systemd");
    // The command name contains ")" and "(" itself, so it must be read up to the last ")" for the
    // later fields to parse.
    Write("42/stat", Stat("42 (odd) (name) x)", 1, -5, 3));
    Link("42/exe", "/opt/tools/odd tool (deleted)");
    // A numeric directory without a `stat` file is skipped rather than failing the whole list.
    Write("43/cmdline", ""); // its stat is gone: ended while being read
    Write("300/stat", Stat("300 (systemd-journal)", 1, 19, 2));
    // `cmdline` holds NUL-terminated arguments. The expected name comes from the first argument's
    // file name, not from the 15-character `comm` "systemd-journal".
    Write("300/cmdline", std::string("/lib/systemd/systemd-journald\0", 30));
    // With no `exe` link and no `cmdline`, the name falls back to the `comm` text.
    Write("7/stat", Stat("7 (kworker/0:1-events)", 2, 0, 1)); // a kernel thread: no exe
    // "self" is not a numeric id, so it is not listed even though its `stat` parses.
    Write("self/stat", Stat("1 (self)", 0, 0, 1));
    Write("9/stat", "9 (short"); // malformed
    std::string zombie = Stat("44 (defunct)", 1, 0, 1);
    zombie.replace(zombie.find(" S "), 3, " Z "); // ended, waiting for its parent
    Write("44/stat", zombie);

    auto list = Processes::List(Root());
    // Only 1, 7, 42 and 300 remain. The directories "self", 9 (malformed), 43 (no `stat`) and 44
    // (zombie) are dropped.
    ASSERT_EQ(list.size(), 4u);
    struct Expected
    {
        std::uint32_t id;
        std::string name;
        std::uint32_t parent, threads;
        int nice;
    };
    // Numeric order puts 7 before 42 before 300, unlike string order ("300" < "42" < "7").
    const Expected expected[] = {
        {1, "systemd", 0, 1, 0},
        {7, "kworker/0:1-events", 2, 1, 0},
        {42, "odd tool", 1, 3, -5},
        {300, "systemd-journald", 1, 2, 19},
    };
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].Id, expected[i].id);
        EXPECT_EQ(list[i].Name, expected[i].name);
        EXPECT_EQ(list[i].Parent_Id, expected[i].parent);
        EXPECT_EQ(list[i].Threads, expected[i].threads);
        EXPECT_EQ(list[i].Priority_Base, expected[i].nice);
        EXPECT_EQ(list[i].Start_Time, 100u);
    }
    // A root that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(Processes::List(Root() + "/missing").empty());
}

TEST_F(Proc_Fixture, ModulesAreExecutableFilesGroupedFromTheirMappings)
{
    Write("5/maps", "55d0c0a00000-55d0c0a02000 r--p 00000000 08:01 100 /usr/bin/tool\n"
                    "55d0c0a02000-55d0c0a06000 r-xp 00002000 08:01 100 /usr/bin/tool\n"
                    "55d0c0a06000-55d0c0a07000 rw-p 00006000 08:01 100 /usr/bin/tool\n"
                    "55d0c1000000-55d0c1021000 rw-p 00000000 00:00 0                          [heap]\n"
                    "7f0000000000-7f0000100000 r--p 00000000 08:01 200 /usr/lib/locale/locale-archive\n"
                    "7f0000200000-7f0000201000 r--p 00000000 08:01 300 /opt/my libs/lib\xe4\xb8\xad.so\n"
                    "7f0000201000-7f0000203000 r-xp 00001000 08:01 300 /opt/my libs/lib\xe4\xb8\xad.so\n"
                    "7f0000300000-7f0000301000 rw-p 00000000 00:00 0 \n"
                    "7ffd00000000-7ffd00002000 r-xp 00000000 00:00 0                          [vdso]\n"
                    "garbage line\n");
    auto modules = Processes::Modules(5, Root());
    // Only files with an executable mapping count. Heap, anonymous, `[vdso]` and garbage lines are
    // dropped, and so is `locale-archive`, which has only a read mapping.
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0].Name, "tool");
    EXPECT_EQ(modules[0].Path, "/usr/bin/tool");
    EXPECT_EQ(modules[0].Base_Address, 0x55d0c0a00000u);
    // The module spans from its lowest start to its highest end: 0x55d0c0a07000 - 0x55d0c0a00000 =
    // 0x7000.
    EXPECT_EQ(modules[0].Base_Size, 0x7000u);
    // Three mappings of the same file give a usage of 3.
    EXPECT_EQ(modules[0].Process_Usage, 3u);
    EXPECT_EQ(modules[0].Global_Usage, 3u);
    EXPECT_EQ(modules[1].Name, G("lib中.so"));
    EXPECT_EQ(modules[1].Path, G("/opt/my libs/lib中.so"));
    EXPECT_EQ(modules[1].Base_Address, 0x7f0000200000u);
    // The path contains a space, yet all of it is kept; 0x7f0000203000 - 0x7f0000200000 = 0x3000.
    EXPECT_EQ(modules[1].Base_Size, 0x3000u);
    EXPECT_EQ(modules[1].Process_Usage, 2u);
    // Process 6 has no `maps` file, so no modules.
    EXPECT_TRUE(Processes::Modules(6, Root()).empty());
}

} // namespace

TEST_F(Proc_Fixture, WaitingForEndedProcessesReturnsOnceNoneRuns)
{
    Write("1/stat", Stat("1 (init)", 0, 0, 1));
    std::string zombie = Stat("44 (defunct)", 1, 0, 1);
    zombie.replace(zombie.find(" S "), 3, " Z ");
    Write("44/stat", zombie);
    // Ended and gone processes need no wait: the call returns (a wait would last a day).
    Processes::Wait_Ended({44, 45}, 24 * 3600 * 1000, Root());
    const auto started = std::chrono::steady_clock::now();
    // Process 1 is running, so the call lasts the full 50 ms limit.
    Processes::Wait_Ended({44, 1}, 50, Root());
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50))
        << "a running one is waited for";
}
