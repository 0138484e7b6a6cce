/*
 * Tests the limits Http::Get accepts. max_bytes fails a body that is larger, whether the server
 * states its length or streams without one. cancelled is polled, so a request to a server that
 * never answers ends once the callback returns true. The server serves /page from Put and is also
 * asked for /endless and /hang.
 */
#include "platform/http/Http.h"

#include "Local_Web_Server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(Http_Limits, ABodyOverTheLimitFails)
{
    Local_Web_Server server;
    ASSERT_EQ(server.Start_Error(), "");
    server.Put("page", std::string(1000, 'p'));
    Http::Get_Limits limits;
    limits.max_bytes = 1000;
    // The limit includes its own value: 1000 bytes pass with max_bytes 1000, and the next check
    // shows that 999 fails.
    EXPECT_EQ(Http::Get(server.Base() + "/page", limits).value_or("").size(), 1000u);
    limits.max_bytes = 999;
    std::string error;
    EXPECT_EQ(Http::Get(server.Base() + "/page", limits, &error), std::nullopt) << "told by its length";
    EXPECT_EQ(error, "the answer is larger than allowed");
    limits.max_bytes = 100000;
    error.clear();
    EXPECT_EQ(Http::Get(server.Base() + "/endless", limits, &error), std::nullopt) << "a stream without a length";
    EXPECT_EQ(error, "the answer is larger than allowed");
}

TEST(Http_Limits, ACancelledRequestEndsSoon)
{
    Local_Web_Server server;
    ASSERT_EQ(server.Start_Error(), "");
    // Atomic because the canceller thread sets it while Get polls it on this thread.
    std::atomic<bool> cancelled {false};
    Http::Get_Limits limits;
    limits.cancelled = [&] { return cancelled.load(); };
    // The flag turns true after 300 ms. join waits for the thread, so it never outlives the
    // captured flag.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancelled = true;
    });
    std::string error;
    EXPECT_EQ(Http::Get(server.Base() + "/hang", limits, &error), std::nullopt);
    EXPECT_EQ(error, "cancelled") << "a server that never answers: only the cancel ends the request";
    canceller.join();
}

} // namespace
