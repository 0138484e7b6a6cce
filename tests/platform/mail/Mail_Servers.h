#pragma once

#include <string>

// The test mail servers that tests/mail/mail_servers.sh started (its environment file is named by
// $ZANTO_MAIL_SERVERS); loading also trusts their certificate and implicit-TLS ports.
struct Mail_Servers
{
    std::string host;
    int smtp_port = 0;      // STARTTLS offered
    int smtps_port = 0;     // TLS from the start
    int smtp_idle_port = 0; // STARTTLS offered; drops a client that stays idle for 2 s
    int pop3_port = 0;      // STLS offered
    int pop3s_port = 0;     // TLS from the start
    std::string domain;
    std::string user;
    std::string bench_user;
    std::string password;
    std::string dovecot_conf;
    std::string postfix_dir;
    std::string root;

    std::string Address(const std::string &local_part) const { return local_part + "@" + domain; }
    std::string Address() const { return Address(user); }

    /** Empties the mailbox of user (as the server's admin tool does). */
    void Empty_Mailbox(const std::string &mailbox_user) const;
    /** Logs in and polls STAT until the mailbox holds count mails (10 s at most); the final count. */
    int Wait_For_Count(const std::string &mailbox_user, int count) const;
    /** Waits (30 s at most) until Postfix holds no mail: every accepted mail is delivered or bounced. */
    bool Wait_For_Empty_Queue() const;
};

/** The running servers; a test without them fails with the reason. */
const Mail_Servers &Servers();

/** The same servers without trusting their certificate (for the tests of certificate checks). */
Mail_Servers Untrusted_Servers();

/** A TCP port on 127.0.0.1 where nothing listens. */
int Unused_Port();
