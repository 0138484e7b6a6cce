#pragma once

#include <string>
#include <string_view>

// HTTP (and HTTPS, certificates verified against the system CA store).

namespace Http {

/** GET url: the response body as bytes; "" on any failure (no answer, an HTTP error status). */
std::string Get(std::string_view url);

} // namespace Http
