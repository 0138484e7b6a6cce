#include "platform/mail/Pop3_Parse.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Any bytes a server hands out as a mail: read without crashing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    try {
        const Pop3::Mail mail = Pop3::Parse_Mail(bytes, true);
        return mail.Attachment_Count == int(mail.Attachments.size()) ? 0 : 1;
    } catch (const Pop3::Too_Many_Parts &) {
        return 0; // the one refusal the parse may throw
    }
}
