#include "platform/mail/Smtp.h"

#include "platform/core/Files.h"
#include "platform/mail/Mail_Engine.h"
#include "platform/mail/Mail_Engine_Loader.h"

#include <atomic>
#include <mutex>
#include <vector>

struct Smtp::Session::State
{
    std::mutex mutex; // guards engine against Cancel from another thread while it is made
    std::unique_ptr<Smtp_Engine> engine;
    std::atomic<bool> cancelled = false;
    std::vector<std::string> attachments;
    std::string last_error;

    /** The engine's session, made on first use; nothing when the engine cannot be loaded. */
    Smtp_Engine *Engine()
    {
        std::lock_guard lock(mutex);
        if (!engine) {
            Mail_Engine *mail_engine = Mail_Engine_Loader::Engine();
            engine.reset(mail_engine ? mail_engine->New_Smtp_Session() : nullptr);
            if (!engine) {
                last_error = Mail_Engine_Loader::Not_Loaded_Text();
                return nullptr;
            }
            if (cancelled)
                engine->Cancel();
        }
        return engine.get();
    }

    /** The engine's session when one was made; the session stays until the State ends. */
    Smtp_Engine *Existing()
    {
        std::lock_guard lock(mutex);
        return engine.get();
    }
};

Smtp::Session::Session()
    : m(std::make_unique<State>())
{
}

Smtp::Session::~Session() = default;

bool Smtp::Session::Login(std::string_view server, int port, std::string_view user, std::string_view password,
                          long long timeout_ms)
{
    Smtp_Engine *engine = m->Engine();
    return engine && engine->Login(server, port, Mail_Engine_Loader::Is_Implicit_Tls_Port(port, true), user, password,
                                   timeout_ms);
}

void Smtp::Session::Clear_Attachments()
{
    m->attachments.clear();
    if (Smtp_Engine *engine = m->Existing())
        engine->Release_Attachments();
}

bool Smtp::Session::Add_Attachment(std::string_view path)
{
    m->attachments.emplace_back(path);
    return Files::Exists(path) && !Files::Is_Folder(path);
}

std::string Smtp::Session::Send_Mail(std::string_view subject, std::string_view body, std::string_view to,
                                     std::string_view from, std::string_view sender)
{
    Smtp_Engine *engine = m->Engine();
    return engine ? engine->Send_Mail(subject, body, to, from, sender, m->attachments) : m->last_error;
}

std::string Smtp::Session::Last_Error() const
{
    Smtp_Engine *engine = m->Existing();
    return engine ? engine->Last_Error() : m->last_error;
}

void Smtp::Session::Cancel()
{
    m->cancelled = true;
    if (Smtp_Engine *engine = m->Existing())
        engine->Cancel();
}
