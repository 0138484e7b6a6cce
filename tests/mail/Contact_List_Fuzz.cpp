// The contact file's parser and writer on any bytes: nothing may crash or read past the text.
#include "mail/Contact_List.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::vector<Contact> contacts = Contact_List::Parse(text);
    Contact_List::Parse(Contact_List::Format(contacts, true));
    return 0;
}
