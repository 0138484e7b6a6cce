#include "platform/http/Http.h"

#include "Mail_Servers.h"
#include "Temp_Program.h"

#include <QCoreApplication>
#include <QFile>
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
    std::optional<std::string> body;
    for (int attempt = 0; attempt < 50 && !body; ++attempt, QThread::msleep(100))
        body = Http::Get(base + "page.bin");
    EXPECT_TRUE(body == binary);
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
    server.kill();
    server.waitForFinished();
}

TEST(Http, WithoutItsFetchingProgramARequestFailsAndSaysWhy)
{
    const QString helper = QCoreApplication::applicationDirPath() + "/zanto-http-get";
    const QString away = helper + ".away";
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
