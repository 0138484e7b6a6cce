/*
 * Maps dates to day files under the diary folder, reads and writes them, and builds the page's
 * title. Reads are capped at Max_Day_File_Bytes and cut at the first NUL. Read_Day_File also
 * records the file's version and, through Editor_Loss, a protection text saying why saving over
 * the file could lose content. Write_Day_File stores the RTF followed by the weather character,
 * which Weather_Code_Of takes back as the last byte.
 */
#include "diary/Diary_Store.h"

#include "platform/cn_calendar/Cn_Calendar.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"
#include "platform/rtf/Rtf.h"
#include "platform/rtf/Rtf_Words.h"

#include <QString>
#include <QTextDocument>

#include <cctype>
#include <filesystem>
#include <optional>

namespace Diary_Store {

namespace {

// Puts "00" in front and keeps the last two characters: 7 gives "007", then "07"; 12 gives "0012",
// then "12".
std::string Two_Digits(int number) { return Text::Right("00" + std::to_string(number), 2); }

void Make_Folder(std::string_view path)
{
    std::error_code ec;
    // Creates one level only; the error code is ignored, so an existing or unmakeable folder is
    // passed over.
    std::filesystem::create_directory(Files::Native_Path(path), ec);
}

// The names of what a page holds that the editor does not write back, joined by "、".
std::string Unkept_Names(unsigned unkept)
{
    static const std::pair<unsigned, const char *> names[] = {{Rtf::Unkept_Picture, "图片"},
                                                              {Rtf::Unkept_Table, "表格"},
                                                              {Rtf::Unkept_Object, "OLE 对象"},
                                                              {Rtf::Unkept_Field, "域"},
                                                              {Rtf::Unkept_List, "列表"},
                                                              {Rtf::Unkept_Note, "脚注或批注"},
                                                              {Rtf::Unkept_Header_Footer, "页眉页脚"},
                                                              {Rtf::Unkept_Deep_Groups, "嵌套过深的内容"}};
    std::string joined;
    // Each set bit adds its name in the table's order, with the separator only between names:
    // table and field bits give the table's name, the separator, then the field's name.
    for (auto [kind, name] : names)
        if (unkept & kind)
            joined += (joined.empty() ? "" : G("、")) + G(name);
    return joined;
}

// Reads the text into the document (one of its own when none is given); why writing the page back
// would lose part of it, "" when it would not.
std::string Editor_Loss(std::string_view text, QTextDocument *document)
{
    QTextDocument own;
    unsigned unkept = 0;
    // The text is read before the empty check so a given document is filled even from an empty
    // page; an empty text then counts as no loss, whatever Rtf::Read returned.
    bool rtf = Rtf::Read(text, document ? *document : own, &unkept);
    if (text.empty())
        return {};
    if (!rtf)
        return G("这一天的日记文件不是日记编辑区的格式");
    if (unkept)
        return G("这一天的日记含有编辑区无法保存的") + Unkept_Names(unkept);
    return {};
}

bool Is_Case_Free_Day_Name(const std::string &name, const std::string &wanted)
{
    // Sizes are compared first, in bytes, so the case-free comparison runs only on equal lengths:
    // "07.dil" matches "07.DIL".
    return name.size() == wanted.size() &&
           QString::fromStdString(name).compare(QString::fromStdString(wanted), Qt::CaseInsensitive) == 0;
}

} // namespace

std::string Format_Date_Key(const QDate &date, bool separators)
{
    std::string separator = separators ? "\\" : "";
    return std::to_string(date.year()) + separator + Two_Digits(date.month()) + separator + Two_Digits(date.day());
}

std::string Diary_Folder() { return Program::Directory() + "/DIARY"; }

std::string Day_File_Path(const QDate &date)
{
    std::string path = Diary_Folder() + "/" + Format_Date_Key(date, true) + ".DIL";
    if (Files::Exists(path))
        return path;
    // When the exact name is missing, the listing is searched for the day's name in any letter
    // case; a match has the same length, so only the path's last name.size() characters are
    // swapped.
    std::string name = Two_Digits(date.day()) + ".DIL";
    for (const std::string &found : Files::Find(path))
        if (Is_Case_Free_Day_Name(found, name))
            return path.substr(0, path.size() - name.size()) + found;
    return path;
}

bool Is_Day_File_Name(std::string_view name)
{
    return name.size() == 6 && std::isdigit(static_cast<unsigned char>(name[0])) &&
           std::isdigit(static_cast<unsigned char>(name[1])) &&
           Is_Case_Free_Day_Name(std::string(name.substr(2)), ".DIL");
}

void Create_Day_Folders(const QDate &date)
{
    std::string year = Diary_Folder() + "/\\" + std::to_string(date.year());
    Make_Folder(Diary_Folder());
    Make_Folder(year);
    Make_Folder(year + "\\" + Two_Digits(date.month()));
}

const std::string &Template()
{
    static const std::string page =
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset134 "
        "\\'cb\\'ce\\'cc\\'e5;}}\r\n"
        "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18\\tab\\par\r\n"
        "}\r\n";
    return page;
}

bool Read_Page_Text(std::string_view path, std::string &text, bool *lost_after_nul)
{
    std::optional<std::string> bytes = Files::Try_Read_File(path, std::size_t(Max_Day_File_Bytes));
    text = bytes ? std::move(*bytes) : std::string();
    std::size_t nul = text.find('\0');
    // Only a non-NUL byte after the first NUL counts as lost: "ab\0\0" gives "ab" and false,
    // "ab\0c" gives "ab" and true.
    if (lost_after_nul)
        *lost_after_nul = nul != std::string::npos && text.find_first_not_of('\0', nul) != std::string::npos;
    if (nul != std::string::npos)
        text.resize(nul);
    return bytes.has_value();
}

Day_Page Read_Day_File(std::string_view path, QTextDocument *document)
{
    Day_Page page;
    // The version is kept even when the read fails, so a later save can tell whether the file
    // changed since.
    Versioned_Read read = Read_Versioned(path, std::size_t(Max_Day_File_Bytes));
    page.version = read.version;
    if (!read.bytes) {
        // The size only picks the message, too large versus otherwise unreadable, and is asked
        // only of a regular file.
        std::optional<long long> size = Files::Is_Regular_File(path) ? Files::Size(path) : std::nullopt;
        page.protection = size && *size > Max_Day_File_Bytes ? G("这一天的日记文件超过了 8 MB,无法打开")
                                                             : G("这一天的日记文件无法读取");
        // A given document is still read, from empty text, as for a readable page.
        Editor_Loss({}, document);
        return page;
    }
    page.text = std::move(*read.bytes);
    std::size_t nul = page.text.find('\0');
    bool lost_after_nul = nul != std::string::npos && page.text.find_first_not_of('\0', nul) != std::string::npos;
    if (nul != std::string::npos)
        page.text.resize(nul);
    page.protection = Editor_Loss(page.text, document);
    // The NUL reason replaces Editor_Loss's, which still ran so the document holds the text before
    // the NUL.
    if (lost_after_nul)
        page.protection = G("这一天的日记文件在空字符之后还有内容,编辑区无法显示");
    return page;
}

std::string Weather_Code_Of(std::string_view page_text)
{
    // Write_Day_File puts the weather character last, so the last byte is taken back: a text
    // ending "}\r\n3" gives "3".
    return page_text.empty() ? std::string() : std::string(1, page_text.back());
}

bool Create_Folders_Of(std::string_view path, std::string *error)
{
    // A restore or a delete may have taken the day's year and month folders since it was shown.
    std::error_code ec;
    std::filesystem::path folder = Files::Native_Path(path).parent_path();
    // create_directories returns false both when the folder already exists and on failure; only a
    // set error code counts as failure.
    if (!folder.empty() && !std::filesystem::create_directories(folder, ec) && ec) {
        if (error)
            *error = "cannot create the folder " + Files::From_Native(folder) + ": " + Codec::From_Utf8(ec.message());
        return false;
    }
    return true;
}

bool Write_Day_File(std::string_view path, std::string_view rtf, std::string_view weather_code, std::string *error)
{
    // Short-circuits: nothing is written when the folders cannot be made.
    return Create_Folders_Of(path, error) &&
           Files::Write_File(path, std::string(rtf) + std::string(weather_code), error);
}

std::string Date_Title(const QDate &date)
{
    static const char *const names[] = {"一", "二", "三", "四", "五", "六", "日"};
    // An invalid date takes Monday so the index into names stays within 0 to 6.
    int weekday = date.isValid() ? date.dayOfWeek() : 1; // 1 Monday .. 7 Sunday
    return CnCalendar::Format(date, G("%y 年 %m 月 %d 日")) + std::string(10, ' ') + G("星期") + G(names[weekday - 1]);
}

} // namespace Diary_Store
