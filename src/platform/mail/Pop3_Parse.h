#pragma once

// Reading a retrieved mail's bytes, as the mail engine does; exposed for tests and fuzzing, not
// part of the platform interface (it links the mail library).
#include "platform/mail/Pop3.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace Pop3 {

/** The most MIME parts a retrieved mail may have; a mail with more is refused. */
constexpr int Max_Mail_Parts = 1000;

/** A mail with more than Max_Mail_Parts parts; what() is the Chinese text for the user (GBK). */
struct Too_Many_Parts : std::runtime_error
{
    Too_Many_Parts();
};

/**
 * Reads a mail's bytes as the layer does (exposed for tests and fuzzing). The largest base64
 * attachment is decoded in place of the mail's bytes, so a mail costs little more than its own
 * size while it is read. Throws Too_Many_Parts (with_attachments only); nothing else.
 */
Mail Parse_Mail(std::string bytes, bool with_attachments);
/** Reads only Subject, Date and the sender's display name of a mail's header, cheaply. */
Mail Parse_Header(std::string_view bytes);

} // namespace Pop3
