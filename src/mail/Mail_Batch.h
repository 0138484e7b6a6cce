#pragma once

#include <string>
#include <string_view>
#include <vector>

// The texts and rules of the mail sender's batch send, apart from its window.
namespace Mail_Batch {

/** The recipients text split at every ";" (pieces kept as typed, empty ones too); no ";" is one piece. */
std::vector<std::string> Split_Recipients(std::string_view text);

/** The status line after each recipient: n recipients, i tried, k sent. */
std::string Progress_Text(int n, int i, int k);

/** The report box's text after the send: n recipients, k sent. */
std::string Report_Text(int n, int k);

/** Line breaks as the two bytes CR LF (the body of a mail and of its text file). */
std::string With_Crlf(std::string_view text);

} // namespace Mail_Batch
