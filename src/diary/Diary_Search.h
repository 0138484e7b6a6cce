#pragma once

#include "diary/Diary_Folders.h"

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The search over every day file, on the page's text as its reader sees it.
namespace Diary_Search {

/** Whether the page's text holds the keyword, letter case ignored; an empty keyword is in every page. */
bool Page_Contains(std::string_view page_text, const QString &keyword);

/** The hit text of a day file: year folder, "-", month folder's last two, "-", file's first two (2024-05-07). */
std::string Date_Text(const Diary_Folders::Month_Folder &folder, const std::string &file_name);

/**
 * The date texts of the day files that hold the keyword, month folder by month folder in listing
 * order; between_months runs before each month folder (the window lets events through there).
 */
std::vector<std::string> Search(const QString &keyword, const std::function<void()> &between_months = {});

} // namespace Diary_Search
