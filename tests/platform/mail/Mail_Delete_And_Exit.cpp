// Logs in to the test servers' POP3, deletes mail argv[1] and ends without Pop3::Close: the
// layer must still end the session properly so that the deletion takes effect.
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
    const bool deleted = Pop3::Login(servers.host, servers.pop3_port, servers.user, servers.password, 10000) &&
                         Pop3::Delete(std::atoi(argv[1]));
    return deleted ? 0 : 1;
}
