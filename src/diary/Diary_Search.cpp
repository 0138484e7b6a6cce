/*
 * Finds the day files whose plain text holds a keyword, naming each hit by its date. Search has
 * the thread pool run Month_Hits over every month folder, then takes the results in listing order,
 * calling between_months before each wait. Month_Hits reads each day file and tests it with
 * Page_Contains.
 */
#include "diary/Diary_Search.h"

#include "diary/Diary_Store.h"
#include "platform/core/Text.h"
#include "platform/rtf/Rtf_Plain_Text.h"

#include <QtConcurrent/QtConcurrentMap>

namespace Diary_Search {

bool Page_Contains(std::string_view page_text, const QString &keyword)
{
    // An empty keyword returns before any RTF is decoded, so every day file is a hit, even one
    // that could not be read.
    if (keyword.isEmpty())
        return true;
    return Rtf::Read_Plain_Text(page_text).text.contains(keyword, Qt::CaseInsensitive);
}

namespace {

std::vector<std::string> Month_Hits(const Diary_Folders::Month_Folder &folder, const QString &keyword)
{
    std::vector<std::string> hits;
    std::string page;
    for (const std::string &name : Diary_Folders::Day_Files(folder)) {
        Diary_Store::Read_Page_Text(folder.path + "\\" + name, page);
        if (Page_Contains(page, keyword))
            hits.push_back(Date_Text(folder, name));
    }
    return hits;
}

} // namespace

std::string Date_Text(const Diary_Folders::Month_Folder &folder, const std::string &file_name)
{
    return folder.year + "-" + Text::Right(folder.month, 2) + "-" + Text::Left(file_name, 2);
}

// Month folders are read and decoded on the thread pool; their hits are taken in listing order,
// one month folder at a time, with between_months run before each.
std::vector<std::string> Search(const QString &keyword, const std::function<void()> &between_months)
{
    std::vector<Diary_Folders::Month_Folder> folders = Diary_Folders::Month_Folders();
    QFuture<std::vector<std::string>> months =
        QtConcurrent::mapped(folders, [keyword](const auto &folder) { return Month_Hits(folder, keyword); });
    std::vector<std::string> hits;
    for (int i = 0; i < int(folders.size()); ++i) {
        if (between_months)
            between_months();
        // resultAt blocks until folder i's result is ready, so hits keep listing order whatever
        // order the workers finish in.
        std::vector<std::string> month = months.resultAt(i);
        hits.insert(hits.end(), month.begin(), month.end());
    }
    return hits;
}

} // namespace Diary_Search
