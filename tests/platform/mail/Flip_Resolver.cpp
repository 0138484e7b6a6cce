// LD_PRELOAD shim: a resolver that changes its answer. Each name ending in ".flip.zanto.test"
// resolves to 127.0.0.1 the first time and to $ZANTO_FLIP_OUTSIDE every time after; a name ending
// in ".hang.zanto.test" is looked up for ten minutes and then not found (a resolver that hangs;
// Zanto_Hanging_Lookups counts those begun); other names go to the real resolver.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

using Real_Getaddrinfo = int (*)(const char *, const char *, const addrinfo *, addrinfo **);

bool Ends_With(const char *node, const std::string &suffix)
{
    const std::string name = node ? node : "";
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Is_Flip_Name(const char *node) { return Ends_With(node, ".flip.zanto.test"); }

} // namespace

namespace {
std::atomic<int> g_hanging_lookups {0};
}

extern "C" __attribute__((visibility("default"))) int Zanto_Hanging_Lookups() { return g_hanging_lookups.load(); }

extern "C" int getaddrinfo(const char *node, const char *service, const addrinfo *hints, addrinfo **result)
{
    static const auto real = reinterpret_cast<Real_Getaddrinfo>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    if (Ends_With(node, ".hang.zanto.test")) {
        ++g_hanging_lookups;
        std::this_thread::sleep_for(std::chrono::minutes(10));
        return EAI_NONAME;
    }
    if (!Is_Flip_Name(node))
        return real(node, service, hints, result);
    static std::mutex mutex;
    static std::set<std::string> answered;
    bool first;
    {
        std::lock_guard lock(mutex);
        first = answered.insert(node).second;
    }
    const char *outside = std::getenv("ZANTO_FLIP_OUTSIDE");
    const char *address = first || !outside ? "127.0.0.1" : outside;
    addrinfo numeric {};
    numeric.ai_family = AF_INET;
    numeric.ai_socktype = hints ? hints->ai_socktype : 0;
    numeric.ai_flags = AI_NUMERICHOST;
    return real(address, service, &numeric, result);
}
