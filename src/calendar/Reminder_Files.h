#pragma once

#include "platform/core/Files.h"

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

/** A list file's head as a reader takes it, and whether that is the whole file. */
struct List_Read
{
    bool readable = false; // a regular file that could be read, or none at all
    bool whole = false;    // no NUL byte and within Max_List_Bytes: the text is all the file holds
    std::string text;      // its bytes up to the first NUL, at most Max_List_Bytes
};
List_Read Read_List(std::string_view path);

/** The body of a record: the record less its two-byte kind marker. */
std::string Record_Body(std::string_view record);

/**
 * One change of a list file, made to the file as it is on disk: the file is locked (against other
 * copies of the program and the reminder engine) while the object lives, read whole, and written
 * back with every record byte for byte as read. A file that could not be read whole (a NUL byte,
 * over the limit) is kept aside under a name that says so before the new file is written.
 */
class List_Edit
{
public:
    /** Creates the DATA folder, locks and reads the file. */
    explicit List_Edit(std::string path);
    List_Edit(const List_Edit &) = delete;
    List_Edit &operator=(const List_Edit &) = delete;

    /** False when the file cannot be locked or read (a folder, a pipe): nothing may be written. */
    bool Opened() const { return m_opened; }
    /** The records shown in a list (every piece holding ":"), each with its marker. */
    std::vector<std::string> Records() const;
    /** The position among Records() of the record that is the occurrence-th (from 0) of that
     *  text; -1 when the file holds no such record any more. */
    int Find(std::string_view record, int occurrence) const;
    void Append(std::string record);
    void Replace(int index, std::string record);
    void Remove(int index);
    /** Writes the records back (nothing when unchanged and the file was read whole). */
    bool Save();
    /** Why the file could not be opened or saved. */
    const std::string &Error() const { return m_error; }
    /** Where a file not read whole was kept before the new one was written ("" when it was not). */
    const std::string &Kept_As() const { return m_kept_as; }

private:
    /** The index in m_pieces of the record at position index among Records(). */
    size_t Piece_Of(int index) const;

    std::string m_path;
    Files::File_Lock m_lock;
    bool m_opened = false;
    bool m_whole = false;
    bool m_changed = false;
    std::vector<std::string> m_pieces; // every non-empty "|"-piece, in file order
    std::string m_error;
    std::string m_kept_as;
};

/**
 * A memo text as stored in one INI value: each line break (CR LF, or a lone CR or LF) as "ん";
 * a typed "ん" and the escape byte itself each behind the escape byte \x01, which no text written
 * before holds, so older values read as they always did.
 */
std::string Memo_Text_To_Value(std::string_view text);
/** A stored memo text back: each "ん" as CR LF, each escaped character as itself. */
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
