/*
 * Lists the diary folder's contents by pattern searches through Files::Find: the day numbers of
 * one month, the first written day of a year, the year folders, every second-level folder, and the
 * *.DIL files of one such folder. Paths get "/" after the diary folder and "\\" below it. The
 * functions share no state, so they can be called in any order.
 */
#include "diary/Diary_Folders.h"

#include "diary/Diary_Store.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cctype>

namespace Diary_Folders {

namespace {

bool Is_Year_Name(const std::string &name)
{
    // Only four digits without a leading zero are accepted, so "0999" and "202a" are refused.
    // isdigit gets each byte as unsigned char.
    return name.size() == 4 && name[0] != '0' &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace

std::vector<int> Day_Numbers(const std::string &year_text, int month)
{
    // The month is padded through "00" and the right two characters: 3 gives "003", then "03"; 12
    // gives "0012", then "12".
    std::string pattern =
        Diary_Store::Diary_Folder() + "/" + year_text + "\\" + Text::Right("00" + std::to_string(month), 2) + "\\*.DIL";
    std::vector<int> days;
    for (const std::string &name : Files::Find(pattern, Files::Entry_Kind::Files))
        days.push_back(Text::To_Int(Text::Left(name, 2)));
    std::sort(days.begin(), days.end());
    return days;
}

QDate First_Day(int year)
{
    // Months are tried in order and each month's days ascending, so the first valid date is the
    // earliest. A file numbered 31 in month 2 fails isValid and is passed over.
    for (int month = 1; month <= 12; ++month)
        for (int day : Day_Numbers(std::to_string(year), month))
            if (QDate date(year, month, day); date.isValid())
                return date;
    return {};
}

std::vector<std::string> Diary_Years()
{
    std::vector<std::string> years;
    for (const std::string &name : Files::Find(Diary_Store::Diary_Folder() + "/*", Files::Entry_Kind::Folders))
        if (Is_Year_Name(name))
            years.push_back(name);
    return years;
}

std::vector<std::string> Year_Span(int year)
{
    std::vector<std::string> years;
    // For 2024 this yields "1965" to "2085": 59 years before, the year itself, and 61 after.
    for (int y = year - 59; y <= year + 61; ++y)
        years.push_back(std::to_string(y));
    return years;
}

std::vector<Month_Folder> Month_Folders()
{
    std::vector<Month_Folder> folders;
    std::string diary = Diary_Store::Diary_Folder();
    // Year and month names are not checked here, so any folder two levels down is listed.
    for (const std::string &year : Files::Find(diary + "/*", Files::Entry_Kind::Folders))
        for (const std::string &month : Files::Find(diary + "/" + year + "\\*", Files::Entry_Kind::Folders))
            folders.push_back({year, month, diary + "/" + year + "\\" + month});
    return folders;
}

std::vector<std::string> Day_Files(const Month_Folder &folder)
{
    return Files::Find(folder.path + "\\*.DIL", Files::Entry_Kind::Files);
}

} // namespace Diary_Folders
