#pragma once

#include <QDate>

#include <string>
#include <vector>

// What the diary folder holds, listed for the date tree, the year box and the search.
namespace Diary_Folders {

/** The day numbers of the month folder's day files (first two characters of each name), ascending. */
std::vector<int> Day_Numbers(const std::string &year_text, int month);

/** The first day of the year that has a day file; invalid when none has. */
QDate First_Day(int year);

/** The folders of the diary folder named as a year of four digits, in listing order. */
std::vector<std::string> Diary_Years();

/** The 121 years from year - 59 to year + 61 as texts, ascending. */
std::vector<std::string> Year_Span(int year);

struct Month_Folder
{
    std::string year;  // the year folder's name
    std::string month; // the month folder's name
    std::string path;  // the month folder, joined as the diary joins it
};

/** Every sub-folder of every folder of the diary folder, whatever their names, in listing order. */
std::vector<Month_Folder> Month_Folders();

/** The day files (*.DIL, files only) of a month folder, in listing order. */
std::vector<std::string> Day_Files(const Month_Folder &folder);

} // namespace Diary_Folders
