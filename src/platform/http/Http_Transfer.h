#pragma once

#include <cstddef>
#include <optional>
#include <string>

// One GET through libcurl in this process. Only the fetching program links it (zanto-http-get),
// so the libraries of HTTP and TLS never stay in the resident program.
namespace Http_Transfer {

/** The body, or nothing when the request failed (error says why); a body over max_bytes fails. */
std::optional<std::string> Get(const std::string &url, size_t max_bytes, std::string *error);

} // namespace Http_Transfer
