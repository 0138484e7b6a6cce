#include "platform/mail/Mail.h"

#include "Mail_Servers.h"

#include <gtest/gtest.h>

namespace {

// The test servers' certificate is self-signed: until it is trusted, every TLS connection is
// refused, whether TLS starts at once or through STLS / STARTTLS. (Its own executable: trust is
// process-wide.)
TEST(Mail_Tls, ServersAreRefusedUntilTheirCertificateIsTrusted)
{
    const Mail_Servers servers = Untrusted_Servers();
    const std::string password = servers.password;
    struct Case
    {
        const char *what;
        bool smtp;
        int port;
    };
    const Case cases[] = {{"POP3 with STLS", false, servers.pop3_port},
                          {"POP3 over TLS", false, servers.pop3s_port},
                          {"SMTP with STARTTLS", true, servers.smtp_port},
                          {"SMTP over TLS", true, servers.smtps_port}};
    Pop3::Session pop3;
    Smtp::Session smtp_session;
    std::string error;
    auto login = [&](const Case &c) {
        error.clear();
        return c.smtp ? smtp_session.Login(servers.host, c.port, servers.user, password, 60000, &error)
                      : pop3.Login(servers.host, c.port, servers.user, password, 60000, &error);
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(login(c)) << c.what;
        EXPECT_NE(error, "") << c.what;
        EXPECT_EQ(error.find(password), std::string::npos) << c.what;
    }
    Servers(); // trusts the test certificate
    for (const Case &c : cases)
        EXPECT_TRUE(login(c)) << c.what << ": " << error;
    pop3.Close();
}

} // namespace
