#pragma once

#include <optional>
#include <string>
#include <string_view>

// Secrets (remembered passwords) in the desktop's secret store (Secret Service), never in a file.
// Every call returns within a moment when no secret store answers. Texts are GBK.
namespace Secret_Store {

/** The secret stored under key; nothing when there is none or the store did not answer (error says which). */
std::optional<std::string> Read(std::string_view key, std::string *error = nullptr);

/** Stores the secret under key, replacing any; false when the store did not take it. */
bool Write(std::string_view key, std::string_view secret, std::string *error = nullptr);

/** Removes the secret under key; true when none is left (also when there was none). */
bool Remove(std::string_view key, std::string *error = nullptr);

} // namespace Secret_Store
