#pragma once

// How the mail sessions reach the engine module; not part of the platform interface.
#include "platform/mail/Mail_Engine.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Mail_Engine_Loader {

/**
 * The engine, its module loaded on the first call (from beside the executable, checked, of this
 * contract's version) and given the certificates trusted so far; nothing when it cannot be loaded,
 * then and on every later call: a failed load is not tried again.
 */
Mail_Engine *Engine();

/** Why Engine() gives nothing, for the user (GBK). */
std::string Not_Loaded_Text();

/** True for the ports that speak TLS from the first byte (995 and 465, and those added). */
bool Is_Implicit_Tls_Port(int port, bool smtp);

/**
 * The engine's side of one front session, made on first use. Cancel may come from another thread
 * at any time, also while the engine is being loaded: a session made afterwards starts cancelled.
 */
template <typename Engine_Side>
class Engine_Session
{
public:
    using Make = Engine_Side *(Mail_Engine::*)() noexcept;

    /** make: the engine's factory of this kind of session; on_made runs on each new one (under the lock). */
    explicit Engine_Session(Make make, std::function<void(Engine_Side &)> on_made = {})
        : m_make(make)
        , m_on_made(std::move(on_made))
    {
    }

    /** The engine's session, made on first use; nothing when the engine cannot be loaded (error says so). */
    Engine_Side *Get(std::string *error)
    {
        std::lock_guard lock(m_mutex);
        if (!m_engine) {
            Mail_Engine *mail_engine = Mail_Engine_Loader::Engine();
            m_engine.reset(mail_engine ? (mail_engine->*m_make)() : nullptr);
            if (!m_engine) {
                m_not_made = true;
                if (error)
                    *error = Not_Loaded_Text();
                return nullptr;
            }
            if (m_on_made)
                m_on_made(*m_engine);
            if (m_cancelled)
                m_engine->Cancel();
        }
        return m_engine.get();
    }

    /** The engine's session when one was made; the session stays until this object ends. */
    Engine_Side *Existing()
    {
        std::lock_guard lock(m_mutex);
        return m_engine.get();
    }

    /** Runs work with the session made so far (or null), so that no session is made meanwhile. */
    template <typename Work>
    void Under_Lock(Work work)
    {
        std::lock_guard lock(m_mutex);
        work(m_engine.get());
    }

    void Cancel()
    {
        m_cancelled = true;
        Under_Lock([](Engine_Side *engine) {
            if (engine)
                engine->Cancel();
        });
    }

    bool Cancelled() const { return m_cancelled; }

    /** A Get found no engine to make the session with. */
    bool Not_Made() const { return m_not_made; }

private:
    const Make m_make;
    const std::function<void(Engine_Side &)> m_on_made;
    std::mutex m_mutex; // guards m_engine against Cancel from another thread while it is made
    std::unique_ptr<Engine_Side> m_engine;
    std::atomic<bool> m_cancelled = false;
    std::atomic<bool> m_not_made = false;
};

} // namespace Mail_Engine_Loader
