/*
 * Implements Smtp::Session as a thin front over a mail engine made on demand through
 * Mail_Engine::New_Smtp_Session. State holds the attachment list and the Engine_Session. Login and
 * Send_Mail call Get, which fills error when no engine can be had. Clear_Attachments and
 * Last_Send_Uncertain use Existing instead. Cancel is passed on to the Engine_Session.
 */
#include "platform/mail/Smtp.h"

#include "platform/core/Files.h"
#include "platform/mail/Mail_Engine.h"
#include "platform/mail/Mail_Engine_Loader.h"

#include <vector>

struct Smtp::Session::State
{
    std::vector<std::string> attachments;
    Mail_Engine_Loader::Engine_Session<Smtp_Engine> session {&Mail_Engine::New_Smtp_Session};
};

Smtp::Session::Session()
    : m(std::make_unique<State>())
{
}

Smtp::Session::~Session() = default;

bool Smtp::Session::Login(std::string_view server, int port, std::string_view user, std::string_view password,
                          long long timeout_ms, std::string *error)
{
    Smtp_Engine *engine = m->session.Get(error);
    // Whether the port speaks TLS from the start is decided here and handed to the engine.
    const bool implicit_tls = Mail_Engine_Loader::Is_Implicit_Tls_Port(port, true);
    return engine && engine->Login(server, port, implicit_tls, user, password, timeout_ms, error);
}

void Smtp::Session::Clear_Attachments()
{
    m->attachments.clear();
    if (Smtp_Engine *engine = m->session.Existing())
        engine->Release_Attachments();
}

bool Smtp::Session::Add_Attachment(std::string_view path)
{
    // The path is listed before it is checked, so a missing file stays in the list and the next
    // Send_Mail reports it.
    m->attachments.emplace_back(path);
    return Files::Exists(path) && !Files::Is_Folder(path);
}

bool Smtp::Session::Send_Mail(std::string_view subject, std::string_view body, std::string_view to,
                              std::string_view from, std::string_view sender, std::string *error)
{
    Smtp_Engine *engine = m->session.Get(error);
    return engine && engine->Send_Mail(subject, body, to, from, sender, m->attachments, error);
}

bool Smtp::Session::Last_Send_Uncertain()
{
    Smtp_Engine *engine = m->session.Existing();
    return engine && engine->Last_Send_Uncertain();
}

void Smtp::Session::Cancel() { m->session.Cancel(); }
