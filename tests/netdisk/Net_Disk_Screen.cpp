// Shows the network disk window logged in to the test servers, for looking at it on a screen
// (tools: screen.sh). Argument: nothing for the window after its structure read, 1, 2 or 3
// to show the transfer overlay of that kind as well, or "bad-login" for a login that fails.
#include "Mail_Servers.h"
#include "mail/Mail_State.h"
#include "netdisk/Net_Disk_Window.h"
#include "platform/core/Codec.h"
#include "platform/gui/Windows.h"

#include <QApplication>
#include <QTimer>

#include <string>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const Mail_Servers &servers = Servers();
    Current_Account_Values account;
    account.mailbox = servers.Address();
    account.login = servers.user;
    account.smtp_server = account.pop3_server = servers.host;
    account.smtp_port = servers.smtp_port;
    account.pop3_port = servers.pop3_port;
    Mail_State::Set_Current_Account_Fields(account);
    const bool bad_login = argc > 1 && std::string(argv[1]) == "bad-login";
    Mail_State::Set_Current_Password(bad_login ? "not the password" : servers.password);
    Net_Disk_Window *window = Windows::Load<Net_Disk_Window>();
    const int overlay = argc > 1 && !bad_login ? std::atoi(argv[1]) : 0;
    if (overlay > 0)
        QTimer::singleShot(3000, window, [window, overlay] {
            window->Begin_Transfer_Ui(overlay == 2 ? G("正在下载网络U盘上的文件") : G("正在上传文件到网络U盘"),
                                      overlay);
        });
    return app.exec();
}
