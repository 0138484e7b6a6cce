/*
 * Runs one GET through a libcurl easy handle in the calling process and gathers the body in
 * memory. Get sets the options, Append receives each piece into a Transfer and refuses any piece
 * that would pass max_bytes, and Failure_Reason turns a failed result into words, putting the size
 * limit ahead of curl's own message. Only http and https are allowed, both for the first address
 * and for every redirect.
 */
#include "platform/http/Http_Transfer.h"

#include <curl/curl.h>

#include <utility>

namespace {

const long Connect_Timeout_Seconds = 30;
const long Total_Timeout_Seconds = 120;

struct Transfer
{
    std::string body;
    size_t max_bytes = 0;
    bool too_long = false;
};

size_t Append(char *data, size_t size, size_t count, void *transfer_pointer)
{
    auto *transfer = static_cast<Transfer *>(transfer_pointer);
    const size_t bytes = size * count;
    // body.size() never passes max_bytes, so the subtraction cannot wrap; with max_bytes 100 and
    // 90 bytes held, a 20-byte piece gives 20 > 10 and fails.
    if (bytes > transfer->max_bytes - transfer->body.size()) {
        // Recorded so that Failure_Reason reports the size limit rather than curl's write error.
        transfer->too_long = true;
        return 0; // curl ends the request with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

std::optional<std::string> Fail(std::string *error, std::string why)
{
    if (error)
        *error = std::move(why);
    return std::nullopt;
}

// Why the request failed: our own limit first, else what curl says.
std::string Failure_Reason(const Transfer &transfer, CURLcode result, const char *curl_message)
{
    if (transfer.too_long || result == CURLE_FILESIZE_EXCEEDED)
        return "the answer is larger than allowed";
    return *curl_message ? curl_message : "the request failed (curl error " + std::to_string(int(result)) + ")";
}

} // namespace

std::optional<std::string> Http_Transfer::Get(const std::string &url, size_t max_bytes, std::string *error)
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return Fail(error, "the HTTP library libcurl cannot start");
    CURL *curl = curl_easy_init();
    if (!curl)
        return Fail(error, "the HTTP library libcurl cannot start");
    Transfer transfer;
    transfer.max_bytes = max_bytes;
    // Zeroed so it reads as an empty string when curl leaves no message, which Failure_Reason
    // checks.
    char curl_message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curl_message);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // HTTP statuses of 400 and up end the request as failed instead of handing back the error page
    // as the body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, Connect_Timeout_Seconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, Total_Timeout_Seconds);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(max_bytes));
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK)
        return Fail(error, Failure_Reason(transfer, result, curl_message));
    return std::move(transfer.body);
}
