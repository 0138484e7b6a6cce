/*
 * Tests `Isolated_Job::Run`, which runs a function in a child that writes texts to a descriptor,
 * and hands each text to a receiver callback. The child's texts arrive in order, including empty
 * ones and ones larger than a pipe buffer. `Run` returns false when the child crashes, returns
 * false, runs past the time limit, or is stopped by the receiver returning false.
 */
#include "platform/record_source/Isolated_Job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <vector>

namespace {

// `Keep` appends every text here, and the vector is shared across tests, so a test that checks it
// clears it first.
std::vector<std::string> Received;

bool Keep(std::string &&text)
{
    Received.push_back(std::move(text));
    return true;
}

TEST(Isolated_Job, PassesTheChildTextsBack)
{
    Received.clear();
    const std::string big(200000, 'x'); // larger than a pipe's buffer
    EXPECT_TRUE(Isolated_Job::Run(
        [&](int fd) {
            return Isolated_Job::Write(fd, "one") && Isolated_Job::Write(fd, "") && Isolated_Job::Write(fd, big);
        },
        Keep));
    EXPECT_EQ(Received, (std::vector<std::string> {"one", "", big}));
}

TEST(Isolated_Job, ACrashOrAnEndlessLoopOnlyFailsTheJob)
{
    EXPECT_FALSE(Isolated_Job::Run([](int) { return std::raise(SIGSEGV), true; }, Keep));
    EXPECT_FALSE(Isolated_Job::Run([](int) { return false; }, Keep));

    // The time limit ends the loop (else the test hangs).
    EXPECT_FALSE(Isolated_Job::Run(
        [](int) {
            for (;;) {
            }
            return true;
        },
        Keep, 200));
}

TEST(Isolated_Job, TheReceiverCanStopTheChild)
{
    int taken = 0;
    EXPECT_FALSE(Isolated_Job::Run(
        [](int fd) {
            while (Isolated_Job::Write(fd, "again")) {
            }
            return true;
        },
        [&](std::string &&) { return ++taken < 1000; }));
    // The receiver's false return on the 1000th text ends the job; no later text reaches it.
    EXPECT_EQ(taken, 1000);
}

} // namespace
