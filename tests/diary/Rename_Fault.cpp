// Loaded into diary_kill_child with LD_PRELOAD: the folder exchange is refused as by a file system
// that does not support it, and the process is killed at the rename that would put a restored
// diary in place of the old one, which a restore has then just moved aside.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

bool Ends_With(const char *text, const char *end)
{
    std::size_t text_size = std::strlen(text), end_size = std::strlen(end);
    return text_size >= end_size && std::strcmp(text + text_size - end_size, end) == 0;
}

} // namespace

extern "C" int renameat2(int, const char *, int, const char *, unsigned int)
{
    errno = EINVAL;
    return -1;
}

extern "C" int rename(const char *from, const char *to)
{
    if (std::strstr(from, "/DIARY_RESTORE.") && Ends_With(from, "/DIARY") && Ends_With(to, "/DIARY"))
        ::kill(::getpid(), SIGKILL);
    using Rename = int (*)(const char *, const char *);
    static Rename next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return next(from, to);
}
