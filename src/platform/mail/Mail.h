#pragma once

#include "platform/mail/Pop3.h"
#include "platform/mail/Smtp.h"

#include <string_view>

// The mail services: receiving (Pop3.h) and sending (Smtp.h), with the TLS settings they share.
// The sessions load the mail engine (libzanto_mail_engine.so, beside the executable) when they are
// first used; when it cannot be loaded, they fail with a text that says so. The settings below
// apply to sessions whenever they are made, before the engine is loaded or after.

namespace Mail_Tls {

/**
 * Trusts the PEM certificates of a file besides the system CA store, for POP3 and SMTP (servers
 * with a private certificate, such as the test servers). False when the file holds none.
 */
bool Trust_Certificate_File(std::string_view pem_path);

/**
 * Ports on which POP3 and SMTP speak TLS from the first byte, besides 995 and 465
 * (0 leaves a protocol's list as it is).
 */
void Add_Implicit_Tls_Ports(int pop3_port, int smtp_port);

} // namespace Mail_Tls

namespace Mail_Pace {

/**
 * The slowest answer a POP3 session waits for: once an answer's first byte has come, every
 * window_ms in which fewer than bytes_per_second bytes a second arrived while the answer was not
 * yet complete fails the command (a server that drips). Besides, every operation of a POP3 or SMTP
 * session, waits for first bytes included, must end within twice window_ms plus the time its bytes
 * take at bytes_per_second ("服务器响应过慢"). The default is 1024 bytes a second over 60000 ms; a
 * window of 0 or less checks nothing.
 */
void Set_Slowest_Answer(long long bytes_per_second, long long window_ms);

} // namespace Mail_Pace
