// A child process for the process manager's tests: runs with as many threads as its argument
// asks (1 when none), says "ready" once they all run, then sleeps until it is ended.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char **argv)
{
    int threads = argc > 1 ? std::atoi(argv[1]) : 1;
    std::vector<std::thread> extra;
    for (int i = 1; i < threads; ++i)
        extra.emplace_back([] { std::this_thread::sleep_for(std::chrono::hours(1)); });
    std::puts("ready");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::hours(1));
    std::_Exit(0);
}
