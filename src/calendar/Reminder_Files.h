#pragma once

#include <string>
#include <string_view>
#include <vector>

// The reminder files in the program's DATA folder: the alarm and memo lists ("|"-joined records,
// each a body and a two-byte kind marker), the memo texts and the reminder music settings.
namespace Reminder_Files {

/** Which list a record list is: alarms are marked "%t" (daily), memos "%y" (dated). */
enum List_Kind { Alarm_List = 0, Memo_List = 1 };

std::string Alarm_List_File();     // DATA/TIMER_SET.DATA
std::string Memo_List_File();      // DATA/TIMER_FORGET.DATA
std::string Memo_Text_File();      // DATA/TIMER_FORGET.INI, section [Timer_Forget]
std::string Music_Settings_File(); // DATA/Music_Set.INI, section [Music]
std::string Default_Music();       // DATA/Music.mid

/** The list file text of the record bodies: each marked by the kind, joined by "|". */
std::string List_Text(const std::vector<std::string> &bodies, int kind);

/** Writes the bodies as a list file at path, creating the DATA folder; false when not written. */
bool Save_List_File(const std::vector<std::string> &bodies, int kind, std::string_view path);

/**
 * A list file's text: its bytes up to the first NUL, "" when missing or unreadable. Only the
 * first Max_List_Bytes are read, so a huge file costs no more than that.
 */
std::string Read_List_Text(std::string_view path);
constexpr size_t Max_List_Bytes = 4 * 1024 * 1024;

/** The record bodies of a list text: every "|"-piece holding ":", less its last two bytes. */
std::vector<std::string> Parse_List_Text(std::string_view text);

/** The record bodies of the list file at path. */
std::vector<std::string> Load_List_File(std::string_view path);

/** A memo text as stored in one INI value: each line break (CR LF, or a lone CR or LF) as "ん". */
std::string Memo_Text_To_Value(std::string_view text);
/** A stored memo text back: each "ん" as CR LF. */
std::string Memo_Text_From_Value(std::string_view value);

/** The memo text stored under a memo's record body ("" when there is none). */
std::string Read_Memo_Text(std::string_view body);
bool Write_Memo_Text(std::string_view body, std::string_view text);
bool Delete_Memo_Text(std::string_view body);

/** The music path for alarms (kind 0) or memos (other kinds), the default music when unset. */
std::string Read_Music_Path(int kind);
bool Write_Music_Path(int kind, std::string_view path);

/** Whether a fired alarm is deleted from its file: Timer_Set_Once is exactly "1". */
bool Read_Ring_Once();
bool Write_Ring_Once(bool once);

} // namespace Reminder_Files
