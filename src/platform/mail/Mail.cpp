/*
 * Keeps the process-wide mail settings (trusted certificate bytes, the implicit-TLS port sets and
 * the slowest-answer pace) under one mutex, and loads the engine module on the first Engine()
 * call. Settings made before the load are recorded and replayed into the engine once it loads.
 * Settings made after the load are recorded and also passed to the loaded engine at once. A failed
 * load keeps its reason for Not_Loaded_Text and is never tried again.
 */
#include "platform/mail/Mail.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Module_Loader.h"
#include "platform/mail/Mail_Engine_Loader.h"

#include <mutex>
#include <set>
#include <vector>

// The digest of the module file the build made (written at build time).
extern const char Mail_Engine_Digest[];

namespace {

const char Engine_Library[] = "libzanto_mail_engine.so";
// 4 << 20 = 4,194,304 bytes, the most that Trust_Certificate_File reads from one file.
const size_t Max_Certificate_File = size_t(4) << 20;

std::mutex g_mutex;
std::set<int> g_pop3_tls_ports = {995};
std::set<int> g_smtp_tls_ports = {465};
std::vector<std::string> g_trusted_pem;      // every certificate file trusted, for an engine loaded later
long long g_slowest_bytes_per_second = 1024; // for an engine loaded later
long long g_slowest_window_ms = 60'000;
bool g_load_tried = false;
Mail_Engine *g_engine = nullptr;
std::string g_load_failure;

/** Loads the module; g_mutex is held. The module stays loaded for the rest of the process. */
Mail_Engine *Load_Engine()
{
    // The contract carries the file name, the version symbol and value, the entry symbol and the
    // build-time digest; g_load_failure is handed over to receive the reason when loading fails.
    const Module_Loader::Contract contract {Engine_Library, Mail_Engine_Version_Symbol, Mail_Engine_Version,
                                            Get_Mail_Engine_Symbol, Mail_Engine_Digest};
    const std::optional<void *> entry = Module_Loader::Load(contract, &g_load_failure);
    // The entry is the address of the module's Get_Mail_Engine function, which is called once
    // here.
    Mail_Engine *engine = entry ? reinterpret_cast<Get_Mail_Engine *>(*entry)() : nullptr;
    if (entry && !engine)
        g_load_failure = std::string(Get_Mail_Engine_Symbol) + " gave no engine";
    return engine;
}

/** Whether the bytes hold at least one whole PEM certificate. */
bool Holds_Certificate(const std::string &pem)
{
    const size_t begin = pem.find("-----BEGIN CERTIFICATE-----");
    return begin != std::string::npos && pem.find("-----END CERTIFICATE-----", begin) != std::string::npos;
}

} // namespace

Mail_Engine *Mail_Engine_Loader::Engine()
{
    std::lock_guard lock(g_mutex);
    if (!g_load_tried) {
        // Set before loading, so that every later call returns g_engine as it stands, whether the
        // load succeeded or failed.
        g_load_tried = true;
        g_engine = Load_Engine();
        if (g_engine) {
            // Engine() holds g_mutex while it loads, so a certificate trusted concurrently is
            // either already in g_trusted_pem here or finds g_engine set.
            for (const std::string &pem : g_trusted_pem)
                g_engine->Trust_Certificates(pem);
            g_engine->Set_Slowest_Answer(g_slowest_bytes_per_second, g_slowest_window_ms);
        }
    }
    return g_engine;
}

std::string Mail_Engine_Loader::Not_Loaded_Text()
{
    std::lock_guard lock(g_mutex);
    std::string text = G("无法载入邮件组件 ") + Engine_Library + G(",请检查程序文件夹是否完整");
    if (!g_load_failure.empty())
        text += " (" + g_load_failure + ")";
    return text;
}

bool Mail_Engine_Loader::Is_Implicit_Tls_Port(int port, bool smtp)
{
    std::lock_guard lock(g_mutex);
    // Picks the SMTP set or the POP3 set; both start with the standard port (465 or 995).
    return (smtp ? g_smtp_tls_ports : g_pop3_tls_ports).count(port) > 0;
}

bool Mail_Tls::Trust_Certificate_File(std::string_view pem_path)
{
    const std::optional<std::string> pem = Files::Try_Read_File(pem_path, Max_Certificate_File);
    // Nothing is recorded unless the file reads within the cap and holds a BEGIN marker followed
    // by an END marker.
    if (!pem || !Holds_Certificate(*pem))
        return false;
    std::lock_guard lock(g_mutex);
    g_trusted_pem.push_back(*pem);
    // With no engine yet, true rests only on Holds_Certificate; the engine parses the bytes when
    // it loads.
    return g_engine ? g_engine->Trust_Certificates(*pem) : true;
}

void Mail_Tls::Add_Implicit_Tls_Ports(int pop3_port, int smtp_port)
{
    std::lock_guard lock(g_mutex);
    // Zero or a negative port leaves that protocol's set unchanged.
    if (pop3_port > 0)
        g_pop3_tls_ports.insert(pop3_port);
    if (smtp_port > 0)
        g_smtp_tls_ports.insert(smtp_port);
}

void Mail_Pace::Set_Slowest_Answer(long long bytes_per_second, long long window_ms)
{
    std::lock_guard lock(g_mutex);
    // Stored for an engine loaded later; a loaded engine gets the new pace at once.
    g_slowest_bytes_per_second = bytes_per_second;
    g_slowest_window_ms = window_ms;
    if (g_engine)
        g_engine->Set_Slowest_Answer(bytes_per_second, window_ms);
}
