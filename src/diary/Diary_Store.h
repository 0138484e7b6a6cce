#pragma once

#include "platform/core/File_Version.h"

#include <QDate>
#include <string>
#include <string_view>

class QTextDocument;

// The diary's day files: DIARY/<year>\<month>\<day>.DIL under the program directory, each the
// page's RTF text followed by one weather character.
namespace Diary_Store {

/** Day files larger than this are not loaded into the editor (and so never rewritten). */
constexpr long long Max_Day_File_Bytes = 8ll << 20;

/** Year, two-digit month and two-digit day, joined by "\" with separators (2024\05\07). */
std::string Format_Date_Key(const QDate &date, bool separators);

/** Program directory + "/DIARY". */
std::string Diary_Folder();
/**
 * The date's day file: program directory + "/DIARY/" + key + ".DIL", where a file of that name
 * in other letter case (a FAT stick shows "08.dil") stands in for it when ".DIL" is missing.
 */
std::string Day_File_Path(const QDate &date);
/** Creates the diary folder, the date's year folder and its month folder, one level each. */
void Create_Day_Folders(const QDate &date);

/** A day file's name: two digits and ".DIL" in any letter case. */
bool Is_Day_File_Name(std::string_view name);

/** The 155-byte page of a new day. */
const std::string &Template();

struct Day_Page
{
    /** The file's bytes up to the first NUL. */
    std::string text;
    /**
     * Why saving over the file could lose what it holds (GBK, for the user), "" when it cannot:
     * it could not be read (not a regular file, unreadable, larger than Max_Day_File_Bytes),
     * bytes follow a NUL, it is not RTF text, or it holds what the editor does not write back.
     */
    std::string protection;
    /** The file as it was read; a missing file reads as empty. */
    File_Version version;
};

/**
 * The file's bytes up to the first NUL into text; false (text empty) when it is missing, not a
 * regular file, unreadable or larger than Max_Day_File_Bytes.
 */
bool Read_Page_Text(std::string_view path, std::string &text, bool *lost_after_nul = nullptr);

/**
 * Reads a day file; a missing or unreadable one gives an empty text. With a document, the page
 * is also read into it (one reading of the text for both).
 */
Day_Page Read_Day_File(std::string_view path, QTextDocument *document = nullptr);

/** The weather character at the end of a page text, "" for an empty text. */
std::string Weather_Code_Of(std::string_view page_text);

/** Creates the missing folders of a day file's path; false with the reason when it could not. */
bool Create_Folders_Of(std::string_view path, std::string *error = nullptr);

/**
 * Replaces the file with rtf followed by the weather code, creating its missing folders first;
 * false when it could not be written (the file is then as it was), error then says why.
 */
bool Write_Day_File(std::string_view path, std::string_view rtf, std::string_view weather_code,
                    std::string *error = nullptr);

/** "2024 年 5 月 7 日" followed by ten blanks, "星期" and the weekday's name (GBK). */
std::string Date_Title(const QDate &date);

} // namespace Diary_Store
