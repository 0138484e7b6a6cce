// Logs in to the test servers' POP3, deletes mail argv[1] and ends without closing: the session's
// end must still be a proper one so that the deletion takes effect.
#include "Mail_Servers.h"
#include "platform/mail/Mail.h"

#include <QCoreApplication>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const Mail_Servers &servers = Servers();
    Pop3::Session pop3;
    const bool deleted = pop3.Login(servers.host, servers.pop3_port, servers.user, servers.password, 60000) &&
                         pop3.Delete(std::atoi(argv[1]));
    return deleted ? 0 : 1;
}
