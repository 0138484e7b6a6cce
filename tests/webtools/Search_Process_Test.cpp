/*
 * Drives the Search_Process singleton, which opens the search window in a separate process named
 * "zanto-search". Open waits for Window_Shown and the tests wait for Closed. Process_Tree reads
 * /proc to check three things: only one search process exists, the browser engine's processes run
 * beneath it, and every process started ends after a close or a SIGKILL. Recording_Shell counts
 * how often the main window is restored.
 */
#include "webtools/Search_Process.h"

#include "Process_Tree.h"
#include "Recording_Shell.h"
#include "Temp_Program.h"
#include "common/Process_State.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

// The shell opens the search window in a process of its own; its end runs the closing contract.
class Search_Process_Test : public ::testing::Test
{
protected:
    void SetUp() override { Reset_State(); }
    void TearDown() override
    {
        // Closes a window a failed test left open, so the next test starts with no search process.
        if (Search_Process::Instance().Is_Open()) {
            QSignalSpy closed(&Search_Process::Instance(), &Search_Process::Closed);
            Search_Process::Instance().Close();
            closed.wait(60000);
        }
    }

    /** Opens the search window and waits until its process has shown it. */
    static bool Open(bool from_menu = false)
    {
        QSignalSpy shown(&Search_Process::Instance(), &Search_Process::Window_Shown);
        Search_Process::Instance().Open({.from_menu = from_menu});
        return shown.wait(60000);
    }
    static std::vector<long> Search_Processes()
    {
        std::vector<long> found = Process_Tree::Descendants();
        // Keeps only descendants whose name is zanto-search; engine helpers are dropped.
        std::erase_if(found, [](long pid) { return Process_Tree::Name(pid) != "zanto-search"; });
        return found;
    }
    /** Waits until all these processes have ended; "" then, or the ones left. */
    static std::string Left_Running(const std::vector<long> &pids)
    {
        const auto running = [](long pid) { return Process_Tree::Running(pid); };
        // Polls for up to 60 s. On a timeout, the pids still running are listed with their names.
        if (QTest::qWaitFor([&] { return std::none_of(pids.begin(), pids.end(), running); }, 60000))
            return {};
        std::string left;
        for (const long pid : pids)
            if (running(pid))
                left += std::to_string(pid) + " " + Process_Tree::Name(pid) + "; ";
        return left;
    }

    Temp_Program m_program;
    Recording_Shell m_shell;
};

TEST_F(Search_Process_Test, ClosingTheWindowEndsEveryProcessAndFollowsTheOpening)
{
    // Opened from the menu, closing restores nothing; opened otherwise, it restores the main
    // window once.
    for (const bool from_menu : {true, false}) {
        SCOPED_TRACE(from_menu);
        m_shell.restored = 0;
        ASSERT_TRUE(Open(from_menu));
        EXPECT_TRUE(Search_Process::Instance().Is_Open());
        Search_Process::Instance().Open();
        EXPECT_EQ(Search_Processes().size(), 1u) << "opened again: the same window comes to the front";
        // Taken while the window is open, so it includes the search process and everything under
        // it.
        const std::vector<long> started = Process_Tree::Descendants();
        EXPECT_GT(started.size(), 1u) << "the browser engine runs under the search process";

        QSignalSpy closed(&Search_Process::Instance(), &Search_Process::Closed);
        Search_Process::Instance().Close();
        ASSERT_TRUE(closed.wait(60000));
        EXPECT_FALSE(Search_Process::Instance().Is_Open());
        EXPECT_EQ(m_shell.restored, from_menu ? 0 : 1);
        EXPECT_EQ(Left_Running(started), "") << "no engine process is left";
    }
}

TEST_F(Search_Process_Test, AKilledSearchProcessStillHandsBackAndLeavesNothing)
{
    ASSERT_TRUE(Open());
    const std::vector<long> started = Process_Tree::Descendants();
    const std::vector<long> search = Search_Processes();
    ASSERT_EQ(search.size(), 1u);
    QSignalSpy closed(&Search_Process::Instance(), &Search_Process::Closed);
    ::kill(pid_t(search.front()), SIGKILL);
    ASSERT_TRUE(closed.wait(60000));
    EXPECT_EQ(m_shell.restored, 1) << "the main window comes back";
    EXPECT_EQ(Left_Running(started), "") << "the engine's helpers end with it";

    // A killed process leaves nothing that stops the next Open.
    ASSERT_TRUE(Open()) << "and the window opens again";
}

} // namespace
