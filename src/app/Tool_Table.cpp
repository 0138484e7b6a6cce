/*
 * Holds the fixed list of tool buttons on pages 3 and 4 and looks an entry up by its button name.
 * The table is built once and lives for the whole process, so pointers returned by Find_Tool stay
 * valid.
 */
#include "app/Tool_Table.h"

using Shell_Link::Tool;

const std::vector<Tool_Entry> &Tool_Table()
{
    // The three calendar entries share Tool::Calendar and differ only by calendar_kind 0, 1 and 2.
    // The two Login entries differ only by login_target 0 and 1.
    static const std::vector<Tool_Entry> table = {
        {"图形按钮_超级网络U盘", "超级网络U盘", "盘", 3, 11, 145, Tool::Login, 0, -1},
        {"图形按钮_邮件快递精灵", "邮件快递精灵", "邮", 3, 115, 145, Tool::Login, 1, -1},
        {"图形按钮_dodudo", "dodudo", "搜", 3, 219, 145, Tool::Search, -1, -1},
        {"图形按钮_星语天气预报", "星语天气预报", "天", 3, 322, 145, Tool::Weather, -1, -1},
        {"图形按钮_进程管理专家", "进程管理专家", "进", 4, 11, 146, Tool::Process_Manager, -1, -1},
        {"图形按钮_光驱小管家", "光驱小管家", "光", 4, 113, 146, Tool::Cd_Drive, -1, -1},
        {"图形按钮_doraz", "doraz", "记", 4, 214, 144, Tool::Diary, -1, -1},
        {"图形按钮_日历薄", "日历薄", "历", 4, 317, 144, Tool::Calendar, -1, 0},
        {"图形按钮_数据库浏览器", "数据库浏览器", "库", 4, 421, 146, Tool::Database_Browser, -1, -1},
        {"图形按钮_注册表备份专家", "注册表备份专家", "备", 4, 523, 146, Tool::Registry_Backup, -1, -1},
        {"图形按钮_闹铃设定", "闹铃设定", "铃", 4, 625, 146, Tool::Calendar, -1, 1},
        {"图形按钮_备忘录", "我的备忘录", "忘", 4, 728, 146, Tool::Calendar, -1, 2},
    };
    return table;
}

// Linear search that returns the first entry whose button name matches exactly.
const Tool_Entry *Find_Tool(std::string_view button)
{
    for (const Tool_Entry &entry : Tool_Table())
        if (button == entry.button)
            return &entry;
    return nullptr;
}
