/*
 * Forwards each POP3 session call to an engine that Mail_Engine_Loader::Engine_Session makes
 * through Mail_Engine::New_Pop3_Session. When the loader yields no engine, the call returns false
 * or nothing. The progress callback is kept in State, so it reaches an engine made later (through
 * the maker's lambda) as well as one already made (through Set_Progress_Callback). Close only uses
 * an engine that already exists. Cancel and Cancelled go to the loader's session rather than to an
 * engine.
 */
#include "platform/mail/Pop3.h"

#include "platform/mail/Mail_Engine_Loader.h"

struct Pop3::Session::State
{
    Progress_Callback progress; // set under the session's lock
    // The lambda hands the stored progress callback to a newly made engine, so a callback set
    // before the engine existed still reaches it.
    Mail_Engine_Loader::Engine_Session<Pop3_Engine> session {
        &Mail_Engine::New_Pop3_Session, [this](Pop3_Engine &made) { made.Set_Progress_Callback(progress); }};
};

Pop3::Session::Session()
    : m(std::make_unique<State>())
{
}

// Close runs without an error text, so a session that was never used loads nothing just to end.
Pop3::Session::~Session() { Close(); }

bool Pop3::Session::Login(std::string_view server, int port, std::string_view user, std::string_view password,
                          long long timeout_ms, std::string *error)
{
    Pop3_Engine *engine = m->session.Get(error);
    // Whether the port speaks TLS from the start is decided here; the engine only receives the
    // flag.
    const bool implicit_tls = Mail_Engine_Loader::Is_Implicit_Tls_Port(port, false);
    return engine && engine->Login(server, port, implicit_tls, user, password, timeout_ms, error);
}

bool Pop3::Session::Status(int &count, long long &total_size, std::string *error)
{
    Pop3_Engine *engine = m->session.Get(error);
    return engine && engine->Status(count, total_size, error);
}

bool Pop3::Session::List_Sizes(int message, std::vector<long long> &sizes, int &count, std::string *error)
{
    Pop3_Engine *engine = m->session.Get(error);
    return engine && engine->List_Sizes(message, sizes, count, error);
}

bool Pop3::Session::Unique_Ids(std::vector<std::string> &ids, std::string *error)
{
    // Clearing before the engine is fetched means a failed load leaves no stale ids behind.
    ids.clear();
    Pop3_Engine *engine = m->session.Get(error);
    return engine && engine->Unique_Ids(ids, error);
}

bool Pop3::Session::Read_Listing(Mailbox_Listing &listing, std::string *error)
{
    // Reset first for the same reason: a failed load leaves an empty listing, with every read flag
    // false.
    listing = {};
    Pop3_Engine *engine = m->session.Get(error);
    return engine && engine->Read_Listing(listing, error);
}

std::optional<std::string> Pop3::Session::Unique_Id(int n, std::string *error)
{
    Pop3_Engine *engine = m->session.Get(error);
    return engine ? engine->Unique_Id(n, error) : std::nullopt;
}

std::optional<Pop3::Mail> Pop3::Session::Get_Header(int n, std::string *error)
{
    Pop3_Engine *engine = m->session.Get(error);
    return engine ? engine->Get_Header(n, error) : std::nullopt;
}

bool Pop3::Session::Get_Headers(int first, int last, const Header_Callback &on_header, std::string *error)
{
    Pop3_Engine *engine = m->session.Get(error);
    return engine && engine->Get_Headers(first, last, on_header, error);
}

void Pop3::Session::Set_Progress_Callback(Progress_Callback callback)
{
    // Storing the callback and handing it to an existing engine happen under one lock, so an
    // engine made in between cannot miss it.
    m->session.Under_Lock([&](Pop3_Engine *engine) {
        m->progress = std::move(callback);
        if (engine)
            engine->Set_Progress_Callback(m->progress);
    });
}

std::optional<Pop3::Mail> Pop3::Session::Retrieve(int n, std::string *error)
{
    Pop3_Engine *engine = m->session.Get(error);
    return engine ? engine->Retrieve(n, error) : std::nullopt;
}

bool Pop3::Session::Delete(int n, std::string *error)
{
    Pop3_Engine *engine = m->session.Get(error);
    return engine && engine->Delete(n, error);
}

bool Pop3::Session::Reset(std::string *error)
{
    Pop3_Engine *engine = m->session.Get(error);
    return engine && engine->Reset(error);
}

Pop3::Close_Result Pop3::Session::Close(std::string *error)
{
    // A session that never reached the engine has nothing to end (and loads nothing for it).
    Pop3_Engine *engine = m->session.Existing();
    if (engine)
        return engine->Close(error);
    // The not-loaded text is given only when Not_Made reports it; otherwise error is left
    // untouched.
    if (error && m->session.Not_Made())
        *error = Mail_Engine_Loader::Not_Loaded_Text();
    return Close_Result::Not_Sent;
}

void Pop3::Session::Cancel() { m->session.Cancel(); }

bool Pop3::Session::Cancelled() const { return m->session.Cancelled(); }
