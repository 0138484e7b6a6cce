#include "diary/Diary_Store.h"

#include "platform/cn_calendar/Cn_Calendar.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"
#include "platform/rtf/Rtf.h"
#include "platform/rtf/Rtf_Plain_Text.h"

#include <filesystem>
#include <optional>

namespace Diary_Store {

namespace {

std::string Two_Digits(int number) { return Text::Right("00" + std::to_string(number), 2); }

void Make_Folder(std::string_view path)
{
    std::error_code ec;
    std::filesystem::create_directory(Files::Native_Path(path), ec);
}

// Reads the text into the document when one is given, else only through it.
bool Editor_Reads_Whole(std::string_view text, QTextDocument *document)
{
    bool whole = true, rtf = true;
    if (document)
        rtf = Rtf::Read(text, *document, &whole);
    else if (!text.empty()) {
        Rtf::Plain_Text plain = Rtf::Read_Plain_Text(text);
        rtf = plain.rtf;
        whole = plain.complete;
    }
    return text.empty() || (rtf && whole);
}

} // namespace

std::string Format_Date_Key(const QDate &date, bool separators)
{
    std::string separator = separators ? "\\" : "";
    return std::to_string(date.year()) + separator + Two_Digits(date.month()) + separator + Two_Digits(date.day());
}

std::string Diary_Folder() { return Program::Directory() + "/DIARY"; }

std::string Day_File_Path(const QDate &date) { return Diary_Folder() + "/" + Format_Date_Key(date, true) + ".DIL"; }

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
    if (lost_after_nul)
        *lost_after_nul = nul != std::string::npos && text.find_first_not_of('\0', nul) != std::string::npos;
    if (nul != std::string::npos)
        text.resize(nul);
    return bytes.has_value();
}

Day_Page Read_Day_File(std::string_view path, QTextDocument *document)
{
    Day_Page page;
    bool lost_after_nul = false;
    bool read = Read_Page_Text(path, page.text, &lost_after_nul);
    bool whole = Editor_Reads_Whole(page.text, document);
    page.rewritable = read ? !lost_after_nul && whole : !Files::Exists(path);
    return page;
}

std::string Weather_Code_Of(std::string_view page_text)
{
    return page_text.empty() ? std::string() : std::string(1, page_text.back());
}

bool Write_Day_File(std::string_view path, std::string_view rtf, std::string_view weather_code, std::string *error)
{
    // A restore or a delete may have taken the day's year and month folders since it was shown.
    std::error_code ec;
    std::filesystem::path folder = Files::Native_Path(path).parent_path();
    if (!folder.empty() && !std::filesystem::create_directories(folder, ec) && ec) {
        if (error)
            *error = "cannot create the folder " + Files::From_Native(folder) + ": " + Codec::From_Utf8(ec.message());
        return false;
    }
    return Files::Write_File(path, std::string(rtf) + std::string(weather_code), error);
}

std::string Date_Title(const QDate &date)
{
    static const char *const names[] = {"一", "二", "三", "四", "五", "六", "日"};
    int weekday = date.isValid() ? date.dayOfWeek() : 1; // 1 Monday .. 7 Sunday
    return CnCalendar::Format(date, G("%y 年 %m 月 %d 日")) + std::string(10, ' ') + G("星期") + G(names[weekday - 1]);
}

} // namespace Diary_Store
