#include "platform/mail/Mail.h"

#include "platform/mail/Mail_Vmime.h"

#include <mutex>
#include <set>

namespace {

std::mutex g_ports_mutex;
std::set<int> g_pop3_tls_ports = {995};
std::set<int> g_smtp_tls_ports = {465};

} // namespace

bool Mail_Tls::Trust_Certificate_File(std::string_view pem_path)
{
    return Mail_Vmime::Trust_Certificate_File(pem_path);
}

void Mail_Tls::Add_Implicit_Tls_Ports(int pop3_port, int smtp_port)
{
    std::lock_guard lock(g_ports_mutex);
    if (pop3_port > 0)
        g_pop3_tls_ports.insert(pop3_port);
    if (smtp_port > 0)
        g_smtp_tls_ports.insert(smtp_port);
}

bool Mail_Vmime::Is_Implicit_Tls_Port(int port, bool smtp)
{
    std::lock_guard lock(g_ports_mutex);
    return (smtp ? g_smtp_tls_ports : g_pop3_tls_ports).count(port) > 0;
}
