// Starts a send to 100 recipients of the test servers and quits through the shell after argv[1]
// milliseconds, answering "Yes" to the quit question. Exit code 0 when the quit asked while the
// send ran (and only then), no box came up after it, and the process ended cleanly; a crash shows
// as a signal.
#include "Mail_Servers.h"
#include "app/Program_Life.h"
#include "mail/Mail_Sender_Window.h"
#include "mail/Mail_State.h"
#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Windows.h"
#include "platform/mail/Mail.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>

namespace {

void Set_Text(QWidget *window, const char *name, const std::string &gbk)
{
    Controls::Set_Caption(window->findChild<QWidget *>(QString::fromUtf8(name)), gbk);
}

bool Asked_To_Quit()
{
    for (const Dialog_Script::Shown &shown : Dialog_Script::Take_Shown())
        if (shown.title == G("退出ZANTO"))
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const int delay_ms = std::atoi(argv[1]);
    const Mail_Servers &servers = Servers();
    Dialog_Script::Enable(true);
    Current_Account_Values account;
    account.mailbox = servers.Address();
    account.login = servers.user;
    account.smtp_server = servers.host;
    account.smtp_port = servers.smtp_port;
    Mail_State::Set_Current_Account_Fields(account);
    Mail_State::Set_Current_Password(servers.password);

    QTemporaryDir folder;
    QFile attachment(folder.filePath("report.bin"));
    if (!attachment.open(QIODevice::WriteOnly) || attachment.write(QByteArray(64 * 1024, 'r')) != 64 * 1024)
        return 2;
    attachment.close();
    auto *window = Windows::Load<Mail_Sender_Window>();
    std::string recipients = servers.Address("reader1");
    for (int i = 1; i < 100; ++i)
        recipients += ";" + servers.Address(i % 2 ? "reader2" : "reader1");
    Set_Text(window, "编辑框_邮件主题", G("退出时的群发"));
    Set_Text(window, "编辑框_收件人", recipients);
    Dialog_Script::Answer_Text(Codec::From_Unicode(attachment.fileName()));
    window->findChild<QAbstractButton *>(QStringLiteral("按钮_添加附件"))->click();
    window->findChild<QAbstractButton *>(QStringLiteral("图形按钮_发送邮件"))->click();
    if (!Mail_Sender_Window::Is_Sending())
        return 5;

    QTimer::singleShot(delay_ms, &app, [&folder] {
        const bool sending = Mail_Sender_Window::Is_Sending();
        Dialog_Script::Take_Shown();
        Dialog_Script::Answer_Message(Dialogs::Result_Yes);
        const bool quit = Program_Life::Confirm_Quit();
        if (Asked_To_Quit() != sending)
            std::_Exit(4);
        Program_Life::Set_Process_Ender([&folder](int code) {
            folder.remove(); // exit leaves main's objects as they are
            if (!Dialog_Script::Take_Shown().empty())
                std::_Exit(6); // the send's end held the quit up with a box
            std::exit(code);
        });
        if (quit)
            Program_Life::Exit_Program(0);
        std::_Exit(3);
    });
    return app.exec();
}
