#include "platform/core/Heap.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

/** Exit status of a fresh child process whose first heap returns come from eight threads at once. */
int Status_Of_First_Returns_From_Many_Threads()
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::barrier start(8);
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&start] {
                start.arrive_and_wait();
                Heap::Return_Free_Pages();
            });
        for (std::thread &thread : threads)
            thread.join();
        ::_exit(0);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return status;
}

} // namespace

// A process's first trims set the allocator up; threads that make them at once must not crash it
// (seen under the sanitizers' allocator, where this runs too).
TEST(Heap, FirstReturnsFromManyThreadsAtOnce)
{
    for (int run = 0; run < 50; ++run) {
        const int status = Status_Of_First_Returns_From_Many_Threads();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run << ", status " << status;
    }
}
