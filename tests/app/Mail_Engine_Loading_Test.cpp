// The mail and TLS libraries stay out of the resident program until a mail session logs in: the
// program does not link them, and a session loads the mail engine module on its first use.
#include "platform/mail/Mail.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> Mail_Libraries = {"libvmime", "libgnutls", "libgsasl"};

/** Whether a file whose path holds name is mapped into this process (the engine module is loaded
 *  through its open descriptor, so the loader's own list names it by that descriptor). */
bool Is_Loaded(const std::string &name)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

/** A loopback port where nothing listens: bound once, then let go. */
int Closed_Port()
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);
    close(listener);
    return ntohs(address.sin_port);
}

// Runs first: nothing in this process has used mail yet.
TEST(Mail_Engine_Loading, A_Session_Loads_The_Mail_Libraries_On_Its_First_Login_Only)
{
    ASSERT_TRUE(Is_Loaded("libQt6Core")) << "the maps are read";
    for (const std::string &library : Mail_Libraries)
        EXPECT_FALSE(Is_Loaded(library)) << library << " is loaded before any mail session";
    Pop3::Session pop3;
    Smtp::Session smtp;
    smtp.Add_Attachment("/nonexistent");
    smtp.Clear_Attachments();
    EXPECT_FALSE(Is_Loaded("libzanto_mail_engine")) << "making a session loads the engine";

    std::string error;
    EXPECT_FALSE(pop3.Login("127.0.0.1", Closed_Port(), "user", "password", 5000, &error));
    EXPECT_TRUE(Is_Loaded("libzanto_mail_engine"));
    EXPECT_TRUE(Is_Loaded("libvmime"));
    EXPECT_EQ(error.find("libzanto_mail_engine"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(smtp.Login("127.0.0.1", Closed_Port(), "", "", 5000, &error));
    EXPECT_EQ(error.find("libzanto_mail_engine"), std::string::npos) << error;
}

TEST(Mail_Engine_Loading, The_Program_Does_Not_Link_The_Mail_Libraries)
{
    QProcess ldd;
    ldd.start("ldd", {ZANTO_PROGRAM});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    const std::string needed = ldd.readAllStandardOutput().toStdString();
    ASSERT_NE(needed.find("libQt6Core"), std::string::npos) << needed;
    for (const std::string &library : Mail_Libraries)
        EXPECT_EQ(needed.find(library), std::string::npos) << library << " in\n" << needed;
}

} // namespace
