// LD_PRELOAD shim: a resolver that changes its answer. Each name ending in ".flip.zanto.test"
// resolves to 127.0.0.1 the first time and to $ZANTO_FLIP_OUTSIDE every time after; other names
// go to the real resolver.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

using Real_Getaddrinfo = int (*)(const char *, const char *, const addrinfo *, addrinfo **);

bool Is_Flip_Name(const char *node)
{
    static const std::string suffix = ".flip.zanto.test";
    const std::string name = node ? node : "";
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

extern "C" int getaddrinfo(const char *node, const char *service, const addrinfo *hints, addrinfo **result)
{
    static const auto real = reinterpret_cast<Real_Getaddrinfo>(::dlsym(RTLD_NEXT, "getaddrinfo"));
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
