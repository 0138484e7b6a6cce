#include "diary/Diary_Search.h"

#include "diary/Diary_Store.h"
#include "platform/core/Text.h"
#include "platform/rtf/Rtf_Plain_Text.h"

namespace Diary_Search {

bool Page_Contains(std::string_view page_text, const QString &keyword)
{
    if (keyword.isEmpty())
        return true;
    return Rtf::Read_Plain_Text(page_text).text.contains(keyword, Qt::CaseInsensitive);
}

std::string Date_Text(const Diary_Folders::Month_Folder &folder, const std::string &file_name)
{
    return folder.year + "-" + Text::Right(folder.month, 2) + "-" + Text::Left(file_name, 2);
}

std::vector<std::string> Search(const QString &keyword, const std::function<void()> &between_months)
{
    std::vector<std::string> hits;
    std::string page;
    for (const Diary_Folders::Month_Folder &folder : Diary_Folders::Month_Folders()) {
        if (between_months)
            between_months();
        for (const std::string &name : Diary_Folders::Day_Files(folder)) {
            Diary_Store::Read_Page_Text(folder.path + "\\" + name, page);
            if (Page_Contains(page, keyword))
                hits.push_back(Date_Text(folder, name));
        }
    }
    return hits;
}

} // namespace Diary_Search
