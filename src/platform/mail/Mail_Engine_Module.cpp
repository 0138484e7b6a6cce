// The mail engine: the one library that links the mail and TLS libraries, built as a module that
// the mail sessions load on first use.
#include "platform/mail/Mail_Engine_Sessions.h"
#include "platform/mail/Mail_Vmime.h"
#include "platform/mail/Pop3_Reader.h"

namespace {

class Vmime_Mail_Engine final : public Mail_Engine
{
public:
    Pop3_Engine *New_Pop3_Session() noexcept override
    {
        try {
            return Mail_Engine_Sessions::New_Pop3().release();
        } catch (const std::exception &) {
            return nullptr;
        }
    }

    Smtp_Engine *New_Smtp_Session() noexcept override
    {
        try {
            return Mail_Engine_Sessions::New_Smtp().release();
        } catch (const std::exception &) {
            return nullptr;
        }
    }

    bool Trust_Certificates(const std::string &pem) noexcept override
    {
        try {
            return Mail_Vmime::Trust_Certificates(pem);
        } catch (const std::exception &) {
            return false;
        }
    }

    void Set_Slowest_Answer(long long bytes_per_second, long long window_ms) noexcept override
    {
        Pop3_Reader::Set_Slowest_Answer({bytes_per_second, window_ms});
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) const unsigned Zanto_Mail_Engine_Version = Mail_Engine_Version;

extern "C" __attribute__((visibility("default"))) Mail_Engine *Zanto_Mail_Engine()
{
    static Vmime_Mail_Engine engine;
    return &engine;
}
