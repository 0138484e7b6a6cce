/*
 * Keeps the reminder data in the program's DATA folder: the alarm and memo list files, memo notes
 * in one INI file and music settings in another. A list is records joined by "|", each a body
 * ending in a two-character marker "%t", "%m" or "%y". Read_List reads at most Max_List_Bytes and
 * reports whether it got the whole file. List_Edit holds the file lock from construction, edits
 * pieces by record index and, in Save, writes them back, first moving aside a file that was not
 * read whole. Memo notes are encoded so that line breaks fit on one INI line.
 */
#include "calendar/Reminder_Files.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Ini.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <fstream>

namespace Reminder_Files {

namespace {

constexpr std::string_view Memo_Section = "Timer_Forget";
constexpr std::string_view Music_Section = "Music";

const std::string &Line_Break_Marker()
{
    // Built once on first use; both memo encoders compare characters against it.
    static const std::string marker = G("ん");
    return marker;
}

std::string Data_Path(std::string_view literal) { return Program::Directory() + std::string(literal); }

// The settings live beside the lists; a write must not be lost because the folder is missing yet.
bool Write_Setting(std::string_view file, std::string_view section, std::string_view key,
                   std::optional<std::string_view> value)
{
    // The DATA folder is created first so the INI write has somewhere to go.
    Files::Create_Folder(Data_Path("/DATA"));
    return Ini::Write(file, section, key, value);
}

// Kind 0 is the alarm's key; every other kind maps to the memo's key.
std::string_view Music_Key(int kind) { return kind == 0 ? "Timer_Set" : "Timer_Forget"; }

/** The "|"-pieces of a list text, empty ones included. */
std::vector<std::string> Split_Pieces(std::string_view text)
{
    // "a|b||" gives "a", "b", "" and ""; text with no bar gives one piece, and empty text gives
    // one empty piece.
    std::vector<std::string> pieces;
    size_t at = 0;
    for (size_t bar; (bar = text.find('|', at)) != std::string_view::npos; at = bar + 1)
        pieces.emplace_back(text.substr(at, bar - at));
    pieces.emplace_back(text.substr(at));
    return pieces;
}

// Every key holds HH:MM, so a piece without ':' is not counted as a record.
bool Is_Record(std::string_view piece) { return piece.find(':') != std::string_view::npos; }

bool Ends_With_Marker(std::string_view piece)
{
    if (piece.size() < 2 || piece[piece.size() - 2] != '%')
        return false;
    // OR with 0x20 lowercases an ASCII letter, so 'T' (0x54) becomes 't' and both cases are
    // accepted.
    const char kind = char(piece.back() | 0x20);
    return kind == 't' || kind == 'm' || kind == 'y';
}

// In a memo value, this byte marks the next character as literal, so a typed marker or escape byte
// is not read as a line break.
constexpr char Escape = '\x01';

} // namespace

std::string Alarm_List_File() { return Data_Path("/DATA/TIMER_SET.DATA"); }
std::string Memo_List_File() { return Data_Path("/DATA/TIMER_FORGET.DATA"); }
std::string Memo_Text_File() { return Data_Path("/DATA/TIMER_FORGET.INI"); }
std::string Music_Settings_File() { return Data_Path("/DATA/Music_Set.INI"); }
std::string Default_Music() { return Data_Path("/DATA/Music.mid"); }

// Each body gets "%t" for Alarm_List, "%y" otherwise, and a bar; the last bar is dropped. For
// example, {"09:05","10:00"} as an alarm list gives "09:05%t|10:00%t", and no bodies give "".
std::string List_Text(const std::vector<std::string> &bodies, int kind)
{
    std::string text;
    for (const std::string &body : bodies)
        text += body + (kind == Alarm_List ? "%t" : "%y") + "|";
    if (!Text::Trim(text).empty())
        text.pop_back();
    return text;
}

bool Save_List_File(const std::vector<std::string> &bodies, int kind, std::string_view path)
{
    Files::Create_Folder(Data_Path("/DATA"));
    return Files::Write_File(path, List_Text(bodies, kind));
}

// A missing file counts as readable and whole with empty text, meaning an empty list. A
// non-regular file or one that fails to open is unreadable. A negative size is readable but not
// whole, and a NUL byte cuts the text there and marks it not whole.
List_Read Read_List(std::string_view path)
{
    List_Read result;
    if (!Files::Exists(path)) {
        result.readable = result.whole = true;
        return result;
    }
    if (!Files::Is_Regular_File(path))
        return result; // a pipe or device is never opened
    std::ifstream in(Files::Native_Path(path), std::ios::binary);
    if (!in)
        return result;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    result.readable = true;
    if (size <= 0) {
        result.whole = size == 0;
        return result;
    }
    // At most Max_List_Bytes are read; whole stays true only when the full size fits and every
    // byte arrived.
    std::string bytes(std::min(size_t(size), Max_List_Bytes), '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    result.whole = size_t(size) <= Max_List_Bytes && bytes.size() == size_t(size);
    if (size_t nul = bytes.find('\0'); nul != std::string::npos) {
        bytes.resize(nul);
        result.whole = false;
    }
    result.text = std::move(bytes);
    return result;
}

std::string Read_List_Text(std::string_view path) { return Read_List(path).text; }

// Keeps only pieces containing ':' and drops their last two characters. For example,
// "09:05%t|x|10:00%t" gives "09:05" and "10:00". Text without a bar is handled as one piece.
std::vector<std::string> Parse_List_Text(std::string_view text)
{
    std::vector<std::string> bodies;
    if (Text::Trim(text).empty())
        return bodies;
    auto add = [&](std::string_view piece) {
        if (piece.find(':') != std::string_view::npos)
            bodies.emplace_back(piece.substr(0, piece.size() < 2 ? 0 : piece.size() - 2));
    };
    if (text.find('|') == std::string_view::npos) {
        add(text);
        return bodies;
    }
    size_t at = 0;
    for (size_t bar; (bar = text.find('|', at)) != std::string_view::npos; at = bar + 1)
        add(text.substr(at, bar - at));
    add(text.substr(at));
    return bodies;
}

std::vector<std::string> Load_List_File(std::string_view path) { return Parse_List_Text(Read_List_Text(path)); }

std::string Record_Body(std::string_view record)
{
    return std::string(record.substr(0, record.size() < 2 ? 0 : record.size() - 2));
}

// The comma operator creates the DATA folder before m_path is set, and m_lock is built from
// m_path, so the folder exists before the lock touches the file.
List_Edit::List_Edit(std::string path)
    : m_path((Files::Create_Folder(Data_Path("/DATA")), std::move(path)))
    , m_lock(m_path)
{
    const List_Read read = Read_List(m_path);
    // Opened only with the lock held and the file readable; otherwise m_error names the file and
    // Save returns false.
    m_opened = m_lock.Held() && read.readable;
    if (!m_opened) {
        m_error = G("文件无法读写:") + Files::From_Native(Files::Native_Path(m_path));
        return;
    }
    m_whole = read.whole;
    // Empty pieces are dropped, so "a||b" gives two pieces and Save writes "a|b".
    for (const std::string &piece : Split_Pieces(read.text))
        if (!piece.empty())
            m_pieces.push_back(piece);
    // A record cut off where the reading stopped is not taken for a whole one.
    if (!m_whole && !m_pieces.empty() && !Ends_With_Marker(m_pieces.back()))
        m_pieces.pop_back();
}

std::vector<std::string> List_Edit::Records() const
{
    std::vector<std::string> records;
    for (const std::string &piece : m_pieces)
        if (Is_Record(piece))
            records.push_back(piece);
    return records;
}

// Counts only records and starts at occurrence 0. For example, with records {A,B,A}, Find(A,1)
// gives 2, and -1 means no such copy.
int List_Edit::Find(std::string_view record, int occurrence) const
{
    const std::vector<std::string> records = Records();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i] == record && occurrence-- == 0)
            return int(i);
    return -1;
}

// Turns a record index into a piece index, skipping pieces without ':'. An index out of range or
// negative gives m_pieces.size(), which Replace and Remove treat as doing nothing.
size_t List_Edit::Piece_Of(int index) const
{
    for (size_t i = 0; i < m_pieces.size(); ++i)
        if (Is_Record(m_pieces[i]) && index-- == 0)
            return i;
    return m_pieces.size();
}

void List_Edit::Append(std::string record)
{
    m_pieces.push_back(std::move(record));
    m_changed = true;
}

void List_Edit::Replace(int index, std::string record)
{
    if (size_t at = Piece_Of(index); at < m_pieces.size()) {
        m_pieces[at] = std::move(record);
        m_changed = true;
    }
}

void List_Edit::Remove(int index)
{
    if (size_t at = Piece_Of(index); at < m_pieces.size()) {
        m_pieces.erase(m_pieces.begin() + std::ptrdiff_t(at));
        m_changed = true;
    }
}

// An unchanged whole file is not rewritten. A file that was not read whole is still rewritten from
// the pieces read, after the original is moved aside. Text above Max_List_Bytes is refused,
// because Read_List could not read it back whole; shifting by 20 gives the limit in MB.
bool List_Edit::Save()
{
    if (!m_opened)
        return false;
    if (!m_changed && m_whole)
        return true;
    std::string text;
    for (const std::string &piece : m_pieces)
        text += (text.empty() ? "" : "|") + piece;
    if (text.size() > Max_List_Bytes) {
        m_error = G("列表将超过 ") + std::to_string(Max_List_Bytes >> 20) + G(" MB,保存后无法再完整读出。");
        return false;
    }
    // The moved-aside path is kept in m_kept_as, and m_whole becomes true so a later Save does not
    // move the new file aside again.
    if (!m_whole && Files::Exists(m_path)) {
        std::optional<std::string> kept = Files::Keep_Aside_As_Damaged(m_path, &m_error);
        if (!kept)
            return false; // what was not read stays where it is, and nothing is written over it
        m_kept_as = *kept;
        m_whole = true;
    }
    return Files::Write_File(m_path, text, &m_error);
}

// Walks the text character by character. A CR, an LF or a CRLF each become one marker, and a
// literal marker or escape byte gets an escape byte in front. For example, "a\r\nb" becomes "a",
// the marker, then "b".
std::string Memo_Text_To_Value(std::string_view text)
{
    const std::string &marker = Line_Break_Marker();
    std::string value;
    for (size_t i = 0; i < text.size();) {
        // A GBK character is one byte below 0x81, else two: the marker is never found across two.
        const size_t length = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
        const std::string_view character = text.substr(i, length);
        i += length;
        if (character == "\r" || character == "\n") {
            // A lone CR or LF would end the INI line too, so every kind of line break becomes the marker.
            if (character == "\r" && i < text.size() && text[i] == '\n')
                ++i;
            value += marker;
            continue;
        }
        if (character == marker || character == std::string_view(&Escape, 1))
            value += Escape;
        value += character;
    }
    return value;
}

// Reverses Memo_Text_To_Value: an escaped character is copied as it is, and an unescaped marker
// becomes "\r\n", so a lone CR or LF comes back as CRLF. An escape byte at the very end is kept.
std::string Memo_Text_From_Value(std::string_view value)
{
    const std::string &marker = Line_Break_Marker();
    std::string text;
    for (size_t i = 0; i < value.size();) {
        const bool escaped = value[i] == Escape && i + 1 < value.size();
        if (escaped)
            ++i;
        const size_t length = static_cast<unsigned char>(value[i]) >= 0x81 && i + 1 < value.size() ? 2 : 1;
        const std::string_view character = value.substr(i, length);
        i += length;
        text += character == marker && !escaped ? std::string_view("\r\n") : character;
    }
    return text;
}

std::string Read_Memo_Text(std::string_view body)
{
    // A missing key reads as "", so the note decodes to empty text.
    return Memo_Text_From_Value(Ini::Read_Exact(Memo_Text_File(), Memo_Section, body, ""));
}

bool Write_Memo_Text(std::string_view body, std::string_view text)
{
    // Blanks at either end are kept by quoting the value, as profile readers take quoted values.
    Files::Create_Folder(Data_Path("/DATA"));
    return Ini::Write_Exact(Memo_Text_File(), Memo_Section, body, Memo_Text_To_Value(text));
}

bool Delete_Memo_Text(std::string_view body) { return Ini::Write(Memo_Text_File(), Memo_Section, body, std::nullopt); }

std::string Read_Music_Path(int kind)
{
    // Falls back to DATA/Music.mid when no path is stored for the kind.
    return Ini::Read(Music_Settings_File(), Music_Section, Music_Key(kind), Default_Music());
}

bool Write_Music_Path(int kind, std::string_view path)
{
    return Write_Setting(Music_Settings_File(), Music_Section, Music_Key(kind), path);
}

// Only a stored "1" turns ring-once on; a missing key reads as "0".
bool Read_Ring_Once() { return Ini::Read(Music_Settings_File(), Music_Section, "Timer_Set_Once", "0") == "1"; }

bool Write_Ring_Once(bool once)
{
    return Write_Setting(Music_Settings_File(), Music_Section, "Timer_Set_Once", once ? "1" : "0");
}

} // namespace Reminder_Files
