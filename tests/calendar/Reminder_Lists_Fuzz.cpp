// Any bytes as a list file, a memo value or a memo INI: parsing and matching never crash or hang.
#include "calendar/Reminder_Engine.h"
#include "calendar/Reminder_Files.h"
#include "platform/core/Ini.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view text(reinterpret_cast<const char *>(data), size);
    Reminder_Files::Parse_List_Text(text);
    Reminder_Files::Memo_Text_From_Value(Reminder_Files::Memo_Text_To_Value(text));
    Reminder_Engine::Fired_Keys fired;
    std::string key;
    Reminder_Engine::Check_Due(text, fired, key);
    Ini::Read_Text(text, "Timer_Forget", "2006-03-07-08:05");
    return 0;
}
