#pragma once

#include <string>
#include <string_view>

// Sending mail: one SMTP connection for the whole process and one attachment list, kept until
// cleared, shared by every sender; usable from any thread. Logins and sends are serialised; the
// attachment list and the last error never wait for them (a send takes the list as it was when
// it began). Texts are GBK.
// Port 465 speaks TLS from the start; other ports switch to TLS when the server offers STARTTLS.
// Server certificates are verified against the system CA store.

/**
 * Connects and authenticates (AUTH when user is not empty). timeout_ms: how long a command may
 * wait for the server before it fails (0: no limit). The connection stays open for later sends.
 */
bool Smtp_Login(std::string_view server, int port, std::string_view user, std::string_view password,
                long long timeout_ms);

void Smtp_Clear_Attachments();

/**
 * Appends a local file (GBK path) to the attachment list. False when it is no readable file; it is
 * listed all the same, and the next send fails with an error text naming it.
 */
bool Smtp_Add_Attachment(std::string_view path);

/**
 * Sends one mail over the last Smtp_Login with every listed file attached; "" when the server
 * took it, else the error text (the server's own answer when it refused).
 * from: an address, or a display name followed by the address in angle brackets ("name<a@b>");
 * sender: the envelope sender. Subject and display name go out RFC 2047 encoded, so whatever they
 * hold (blanks, quotes, "<", line breaks) comes back unchanged and cannot add a header.
 * A connection the server has closed meanwhile is opened again once.
 */
std::string Smtp_Send_Mail(std::string_view subject, std::string_view body, std::string_view to,
                           std::string_view from, std::string_view sender);

/** The text of the last failure of Smtp_Login or Smtp_Send_Mail (GBK); never holds the password. */
std::string Smtp_Last_Error();
