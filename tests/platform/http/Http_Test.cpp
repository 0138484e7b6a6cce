/*
 * Checks Http::Get against a local HTTP server. The body must come back byte for byte, zero bytes
 * included; failures return nullopt with an error that names the cause (status, host or scheme). A
 * second test hides the helper program next to the test binary and expects Get to fail with an
 * error that names the helper.
 */
#include "platform/http/Http.h"

#include "Local_Web_Server.h"
#include "Mail_Servers.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A real HTTP server on loopback serving a folder of ours.
TEST(Http, GetReturnsTheBodyOrNothing)
{
    Local_Web_Server server;
    ASSERT_EQ(server.Start_Error(), "");
    // The bytes are i*7 modulo 256, so the body starts with a zero byte and wraps many times. For
    // example, i = 37 gives 259, which is stored as 3.
    std::string binary(70000, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7);
    server.Put("page.bin", binary);
    const std::string base = server.Base() + "/";
    EXPECT_TRUE(Http::Get(base + "page.bin") == binary);
    // Reads this process's own memory map to see which libraries are loaded.
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libcurl")) << "the HTTP libraries stay out of the program's memory";
    struct Case
    {
        std::string url;
        const char *reason; // a part of the error text
    } cases[] = {
        {base + "missing.html", "404"},
        {"http://127.0.0.1:" + std::to_string(Unused_Port()) + "/", "127.0.0.1"},
        {"file:///etc/passwd", "file"}, // only http and https
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        std::string error;
        EXPECT_EQ(Http::Get(c.url, {}, &error), std::nullopt);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Http, WithoutItsFetchingProgramARequestFailsAndSaysWhy)
{
    const QString helper = QCoreApplication::applicationDirPath() + "/zanto-http-get";
    const QString away = helper + ".away";
    // Put_Back's destructor renames the helper back even when an assertion ends the test early.
    ASSERT_TRUE(QFile::rename(helper, away));
    struct Put_Back
    {
        QString from, to;
        ~Put_Back() { QFile::rename(from, to); }
    } put_back {away, helper};
    std::string error;
    EXPECT_EQ(Http::Get("http://127.0.0.1:1/", {}, &error), std::nullopt);
    EXPECT_NE(error.find("zanto-http-get"), std::string::npos) << error;
}

} // namespace
