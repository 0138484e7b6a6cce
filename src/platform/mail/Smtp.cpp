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

    /** Passes a failure's reason on to error (when given); gives ok. */
    bool Result(bool ok, std::string *error)
    {
        if (!ok && error) {
            Smtp_Engine *made = Existing();
            *error = made ? made->Last_Error() : last_error;
        }
        return ok;
    }
};

Smtp::Session::Session()
    : m(std::make_unique<State>())
{
}

Smtp::Session::~Session() = default;

bool Smtp::Session::Login(std::string_view server, int port, std::string_view user, std::string_view password,
                          long long timeout_ms, std::string *error)
{
    Smtp_Engine *engine = m->Engine();
    const bool implicit_tls = Mail_Engine_Loader::Is_Implicit_Tls_Port(port, true);
    return m->Result(engine && engine->Login(server, port, implicit_tls, user, password, timeout_ms), error);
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

bool Smtp::Session::Send_Mail(std::string_view subject, std::string_view body, std::string_view to,
                              std::string_view from, std::string_view sender, std::string *error)
{
    Smtp_Engine *engine = m->Engine();
    return m->Result(engine && engine->Send_Mail(subject, body, to, from, sender, m->attachments).empty(), error);
}

void Smtp::Session::Cancel()
{
    m->cancelled = true;
    if (Smtp_Engine *engine = m->Existing())
        engine->Cancel();
}
