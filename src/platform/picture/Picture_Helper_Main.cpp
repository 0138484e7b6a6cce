// zanto-picture: decodes pictures from outside for the program, one request after another on its
// standard input, each answer on its standard output (Picture_Helper.h), under a limit on its
// address space that fails a decoder's allocation beyond it, and a limit on its processor time that
// ends it (the program watches that time and ends it sooner). The program also ends it when it is
// idle. It ends itself when idle long, and when the program is gone (its end of the socket closes;
// a decode under way is held by the processor-time limit until then).
#include "platform/core/Files.h"
#include "platform/picture/Picture.h"
#include "platform/picture/Picture_Helper.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <string>

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Address_Sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Address_Sanitizer = true;
#else
constexpr bool Address_Sanitizer = false;
#endif
#else
constexpr bool Address_Sanitizer = false;
#endif

bool Read_All(void *data, size_t size)
{
    char *at = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t got = read(STDIN_FILENO, at, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        size -= size_t(got);
    }
    return true;
}

bool Write_All(const void *data, size_t size)
{
    return Files::Write_All(STDOUT_FILENO, std::string_view(static_cast<const char *>(data), size));
}

/** Memory: a decoder that asks for more fails (the picture is damaged, or the helper ends) instead
 *  of the machine swapping; a request may only lower the limit below Address_Space_Mb. An
 *  address-sanitizer build reserves terabytes of address space for itself and goes unbounded. */
void Limit_Address_Space(int megabytes)
{
    if (Address_Sanitizer)
        return;
    const rlim_t most = rlim_t(Picture_Helper::Address_Space_Mb) << 20;
    const rlimit limit {std::min(most, rlim_t(std::max(megabytes, 1)) << 20), most};
    setrlimit(RLIMIT_AS, &limit);
}

/** Processor time: the decode about to run may use seconds more than the helper used so far. */
void Limit_Processor_Time(int seconds)
{
    rusage used {};
    getrusage(RUSAGE_SELF, &used);
    const rlim_t so_far = rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 1;
    rlimit limit {};
    getrlimit(RLIMIT_CPU, &limit);
    limit.rlim_cur = so_far + rlim_t(seconds);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
        limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_CPU, &limit);
}

/** Whether a request comes before the helper has been idle too long. */
bool Request_Comes()
{
    pollfd wait {STDIN_FILENO, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&wait, 1, Picture_Helper::Idle_Ms)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

/** Decodes one request and answers it; false when the program is gone or said something else. */
bool Serve_One()
{
    Picture_Helper::Request request {};
    if (!Read_All(&request, sizeof request) || request.bytes > Picture_Helper::Largest_Request)
        return false;
    Limit_Address_Space(request.address_space_mb);
    std::string bytes(size_t(request.bytes), '\0');
    if (!Read_All(bytes.data(), bytes.size()))
        return false;
    Limit_Processor_Time(request.processor_seconds);
    const Picture::Limits limits {request.largest_side, request.largest_pixels, request.largest_frames};
    QImage image = Picture::Decode_Nearest_Here(bytes, request.size, limits);
    if (!image.isNull())
        image = image.convertToFormat(QImage::Format_ARGB32);
    const Picture_Helper::Answer answer {image.width(), image.height()};
    return Write_All(&answer, sizeof answer) &&
           (image.isNull() || Write_All(image.constBits(), size_t(image.sizeInBytes())));
}

} // namespace

int main(int argc, char **argv)
{
    Limit_Address_Space(Picture_Helper::Address_Space_Mb);
    const rlimit no_core {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // Vector pictures draw their text with fonts, which need an application; no screen is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (!Write_All(&Picture_Helper::Ready, 1))
        return 0;
    while (Request_Comes())
        if (!Serve_One())
            return 0;
    return 0;
}
