#include "platform/mail/Pop3.h"

#include "platform/mail/Mail_Engine_Loader.h"

#include <mutex>

struct Pop3::Session::State
{
    std::mutex mutex; // guards engine against Cancel from another thread while it is made
    std::unique_ptr<Pop3_Engine> engine;
    std::atomic<bool> cancelled = false;
    Progress_Callback progress;
    std::string last_error;

    /** The engine's session, made on first use; nothing when the engine cannot be loaded. */
    Pop3_Engine *Engine()
    {
        std::lock_guard lock(mutex);
        if (!engine) {
            Mail_Engine *mail_engine = Mail_Engine_Loader::Engine();
            engine.reset(mail_engine ? mail_engine->New_Pop3_Session() : nullptr);
            if (!engine) {
                last_error = Mail_Engine_Loader::Not_Loaded_Text();
                return nullptr;
            }
            engine->Set_Progress_Callback(progress);
            if (cancelled)
                engine->Cancel();
        }
        return engine.get();
    }

    /** The engine's session when one was made; the session stays until the State ends. */
    Pop3_Engine *Existing()
    {
        std::lock_guard lock(mutex);
        return engine.get();
    }

    /** Passes a failure's reason on to error (when given); gives ok. */
    bool Result(bool ok, std::string *error)
    {
        if (!ok && error) {
            Pop3_Engine *made = Existing();
            *error = made ? made->Last_Error() : last_error;
        }
        return ok;
    }

    template <typename T>
    std::optional<T> Result(std::optional<T> value, std::string *error)
    {
        Result(value.has_value(), error);
        return value;
    }
};

Pop3::Session::Session()
    : m(std::make_unique<State>())
{
}

Pop3::Session::~Session() { Close(); }

bool Pop3::Session::Login(std::string_view server, int port, std::string_view user, std::string_view password,
                          long long timeout_ms, std::string *error)
{
    Pop3_Engine *engine = m->Engine();
    const bool implicit_tls = Mail_Engine_Loader::Is_Implicit_Tls_Port(port, false);
    return m->Result(engine && engine->Login(server, port, implicit_tls, user, password, timeout_ms), error);
}

bool Pop3::Session::Status(int &count, long long &total_size, std::string *error)
{
    Pop3_Engine *engine = m->Engine();
    return m->Result(engine && engine->Status(count, total_size), error);
}

bool Pop3::Session::List_Sizes(int message, std::vector<long long> &sizes, int &count, std::string *error)
{
    Pop3_Engine *engine = m->Engine();
    return m->Result(engine && engine->List_Sizes(message, sizes, count), error);
}

bool Pop3::Session::Unique_Ids(std::vector<std::string> &ids, std::string *error)
{
    ids.clear();
    Pop3_Engine *engine = m->Engine();
    return m->Result(engine && engine->Unique_Ids(ids), error);
}

std::optional<std::string> Pop3::Session::Unique_Id(int n, std::string *error)
{
    Pop3_Engine *engine = m->Engine();
    return m->Result(engine ? engine->Unique_Id(n) : std::nullopt, error);
}

std::optional<Pop3::Mail> Pop3::Session::Get_Header(int n, std::string *error)
{
    Pop3_Engine *engine = m->Engine();
    return m->Result(engine ? engine->Get_Header(n) : std::nullopt, error);
}

bool Pop3::Session::Get_Headers(int first, int last, const Header_Callback &on_header, std::string *error)
{
    Pop3_Engine *engine = m->Engine();
    return m->Result(engine && engine->Get_Headers(first, last, on_header), error);
}

void Pop3::Session::Set_Progress_Callback(Progress_Callback callback)
{
    std::lock_guard lock(m->mutex);
    m->progress = std::move(callback);
    if (m->engine)
        m->engine->Set_Progress_Callback(m->progress);
}

std::optional<Pop3::Mail> Pop3::Session::Retrieve(int n, std::string *error)
{
    Pop3_Engine *engine = m->Engine();
    return m->Result(engine ? engine->Retrieve(n) : std::nullopt, error);
}

bool Pop3::Session::Delete(int n, std::string *error)
{
    Pop3_Engine *engine = m->Engine();
    return m->Result(engine && engine->Delete(n), error);
}

bool Pop3::Session::Close(std::string *error)
{
    // A session that never reached the engine has nothing to end (and loads nothing for it).
    Pop3_Engine *engine = m->Existing();
    return m->Result(engine && engine->Close(), error);
}

void Pop3::Session::Cancel()
{
    m->cancelled = true;
    std::lock_guard lock(m->mutex);
    if (m->engine)
        m->engine->Cancel();
}

bool Pop3::Session::Cancelled() const { return m->cancelled; }
