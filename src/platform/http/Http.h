#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// HTTP (and HTTPS, certificates verified against the system CA store).

namespace Http {

struct Get_Limits
{
    /** A longer body ends the request as failed. */
    size_t max_bytes = 64 * 1024 * 1024;
    /** Asked while the request runs (at least once a second); true ends it as failed. */
    std::function<bool()> cancelled;
};

/**
 * GET url: the response body as bytes; nothing on any failure (no answer, an HTTP error status,
 * a body over the limit, cancelled), error then says why.
 */
std::optional<std::string> Get(std::string_view url, const Get_Limits &limits = {}, std::string *error = nullptr);

} // namespace Http
