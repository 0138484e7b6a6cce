#include "platform/http/Http.h"

#include <curl/curl.h>

#include <mutex>
#include <utility>

namespace {

const long Connect_Timeout_Seconds = 30;
const long Total_Timeout_Seconds = 120;

struct Transfer
{
    std::string body;
    const Http::Get_Limits &limits;
};

size_t Append(char *data, size_t size, size_t count, void *transfer_pointer)
{
    auto *transfer = static_cast<Transfer *>(transfer_pointer);
    const size_t bytes = size * count;
    if (bytes > transfer->limits.max_bytes - transfer->body.size())
        return 0; // too long: curl ends the request with a write error
    transfer->body.append(data, bytes);
    return bytes;
}

int Progress(void *transfer_pointer, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *transfer = static_cast<Transfer *>(transfer_pointer);
    return transfer->limits.cancelled && transfer->limits.cancelled() ? 1 : 0;
}

} // namespace

std::string Http::Get(std::string_view url, const Get_Limits &limits)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL *curl = curl_easy_init();
    if (!curl)
        return {};
    Transfer transfer{{}, limits};
    const std::string address(url);
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, Connect_Timeout_Seconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, Total_Timeout_Seconds);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.max_bytes));
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return result == CURLE_OK ? std::move(transfer.body) : std::string();
}
