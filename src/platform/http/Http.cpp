#include "platform/http/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <string>
#include <utility>

namespace {

/**
 * libcurl, loaded on the first request: linked into the program it would bring two dozen
 * libraries (TLS, Kerberos, LDAP, SSH) into memory at every start.
 */
struct Curl_Library
{
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
};

template <class F>
bool Resolve(void *library, const char *name, F &function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

/** The loaded and initialised library, or nothing when it cannot be loaded. */
const Curl_Library *Curl()
{
    static const Curl_Library *loaded = []() -> const Curl_Library * {
        static Curl_Library curl;
        void *library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library || !Resolve(library, "curl_global_init", curl.global_init) ||
            !Resolve(library, "curl_easy_init", curl.easy_init) ||
            !Resolve(library, "curl_easy_setopt", curl.easy_setopt) ||
            !Resolve(library, "curl_easy_perform", curl.easy_perform) ||
            !Resolve(library, "curl_easy_cleanup", curl.easy_cleanup))
            return nullptr;
        return curl.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK ? &curl : nullptr;
    }();
    return loaded;
}

const long Connect_Timeout_Seconds = 30;
const long Total_Timeout_Seconds = 120;

struct Transfer
{
    std::string body;
    const Http::Get_Limits &limits;
    bool too_long = false;
    bool cancelled = false;
};

size_t Append(char *data, size_t size, size_t count, void *transfer_pointer)
{
    auto *transfer = static_cast<Transfer *>(transfer_pointer);
    const size_t bytes = size * count;
    if (bytes > transfer->limits.max_bytes - transfer->body.size()) {
        transfer->too_long = true;
        return 0; // curl ends the request with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int Progress(void *transfer_pointer, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<Transfer *>(transfer_pointer);
    transfer->cancelled = transfer->limits.cancelled && transfer->limits.cancelled();
    return transfer->cancelled ? 1 : 0;
}

std::optional<std::string> Fail(std::string *error, std::string why)
{
    if (error)
        *error = std::move(why);
    return std::nullopt;
}

// Why the request failed: our own limits first, else what curl says.
std::string Failure_Reason(const Transfer &transfer, CURLcode result, const char *curl_message)
{
    if (transfer.too_long || result == CURLE_FILESIZE_EXCEEDED)
        return "the answer is larger than allowed";
    if (transfer.cancelled)
        return "cancelled";
    return *curl_message ? curl_message : "the request failed (curl error " + std::to_string(int(result)) + ")";
}

} // namespace

std::optional<std::string> Http::Get(std::string_view url, const Get_Limits &limits, std::string *error)
{
    const Curl_Library *library = Curl();
    CURL *curl = library ? library->easy_init() : nullptr;
    if (!curl)
        return Fail(error, "the HTTP library libcurl cannot be loaded");
    const auto set = library->easy_setopt;
    Transfer transfer {{}, limits};
    char curl_message[CURL_ERROR_SIZE] = {};
    set(curl, CURLOPT_ERRORBUFFER, curl_message);
    const std::string address(url);
    set(curl, CURLOPT_URL, address.c_str());
    set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    set(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(curl, CURLOPT_FOLLOWLOCATION, 1L);
    set(curl, CURLOPT_MAXREDIRS, 10L);
    set(curl, CURLOPT_FAILONERROR, 1L);
    set(curl, CURLOPT_NOSIGNAL, 1L);
    set(curl, CURLOPT_CONNECTTIMEOUT, Connect_Timeout_Seconds);
    set(curl, CURLOPT_TIMEOUT, Total_Timeout_Seconds);
    set(curl, CURLOPT_ACCEPT_ENCODING, "");
    set(curl, CURLOPT_WRITEFUNCTION, Append);
    set(curl, CURLOPT_WRITEDATA, &transfer);
    set(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.max_bytes));
    set(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    set(curl, CURLOPT_XFERINFODATA, &transfer);
    set(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = library->easy_perform(curl);
    library->easy_cleanup(curl);
    if (result != CURLE_OK)
        return Fail(error, Failure_Reason(transfer, result, curl_message));
    return std::move(transfer.body);
}
