#include "platform/http/Http.h"

#include "Mail_Servers.h"
#include "Temp_Program.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A real HTTP server on loopback (Python's) serving a folder of ours.
TEST(Http, GetReturnsTheBodyOrNothing)
{
    Temp_Program program;
    std::string binary(70000, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7);
    program.Write("www/page.bin", binary);
    const int port = Unused_Port();
    QProcess server;
    server.setWorkingDirectory(QString::fromStdString(program.Path("www")));
    server.start("python3", {"-m", "http.server", "--bind", "127.0.0.1", QString::number(port)});
    ASSERT_TRUE(server.waitForStarted());
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    std::string body;
    for (int attempt = 0; attempt < 50 && body.empty(); ++attempt, QThread::msleep(100))
        body = Http::Get(base + "page.bin");
    EXPECT_TRUE(body == binary);
    EXPECT_EQ(Http::Get(base + "missing.html"), "") << "an error status gives nothing";
    EXPECT_EQ(Http::Get("http://127.0.0.1:" + std::to_string(Unused_Port()) + "/"), "");
    EXPECT_EQ(Http::Get("file:///etc/passwd"), "") << "only http and https";
    server.kill();
    server.waitForFinished();
}

} // namespace
