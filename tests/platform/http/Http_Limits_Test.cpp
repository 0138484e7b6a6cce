#include "platform/http/Http.h"

#include "Local_Web_Server.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(Http_Limits, ABodyOverTheLimitFails)
{
    Local_Web_Server server;
    server.Put("page", std::string(1000, 'p'));
    Http::Get_Limits limits;
    limits.max_bytes = 1000;
    EXPECT_EQ(Http::Get(server.Base() + "/page", limits).size(), 1000u);
    limits.max_bytes = 999;
    EXPECT_EQ(Http::Get(server.Base() + "/page", limits), "") << "told by its length";
    limits.max_bytes = 100000;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Http::Get(server.Base() + "/endless", limits), "") << "a stream without a length";
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST(Http_Limits, ACancelledRequestEndsSoon)
{
    Local_Web_Server server;
    std::atomic<bool> cancelled{false};
    Http::Get_Limits limits;
    limits.cancelled = [&] { return cancelled.load(); };
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancelled = true;
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Http::Get(server.Base() + "/hang", limits), "");
    EXPECT_LT(clock.elapsed(), 5000) << "a server that never answers";
    canceller.join();
}

} // namespace
