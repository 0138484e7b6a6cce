/*
 * Keeps the main menu as one static table of entries and turns it into a QMenu. Each entry holds a
 * caption, a level, a picture number from App_Pictures::Menu_Icons and an action. Build_Main_Menu
 * walks the table in order, opening a submenu at each Group entry and putting the level-2 entries
 * that follow into it. It wires every ordinary item to the caller's run callback with a reference
 * to that item's table entry. The same style sheet is set on the menu and on each submenu.
 */
#include "app/Main_Menu.h"

#include "app/App_Pictures.h"
#include "platform/gui/Pictures.h"

#include <QMenu>

namespace {

using A = Menu_Action;

// The colours go in through arg: %1 is the body colour, %2 the accent used for the border and the
// selected item, and %3 a lighter accent for separators.
QString Menu_Style()
{
    QColor accent = Pictures::Accent();
    return QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 3px; }"
                          "QMenu::item { padding: 4px 22px 4px 26px; color: #1a2a40; }"
                          "QMenu::item:selected { background: %2; color: white; }"
                          "QMenu::separator { height: 1px; background: %3; margin: 3px 6px; }"
                          "QMenu::icon { padding-left: 4px; }")
        .arg(Pictures::Body().name(), accent.name(), accent.lighter(160).name());
}

} // namespace

const std::vector<Menu_Entry> &Main_Menu_Table()
{
    // The table is a function-local static, built once and kept for the program's life, and the
    // callbacks made in Build_Main_Menu hold references into it. A level-2 entry belongs to the
    // nearest Group above it, and picture numbers index the 15 pictures of Menu_Icons.
    static const std::vector<Menu_Entry> table = {
        {"显示/隐藏主界面", 1, 0, A::Toggle_Main_Window},
        {"取消菜单激活", 1, -1, A::Cancel},
        {"-", 1, -1, A::Separator},
        {"超级网络工具", 1, 2, A::Group},
        {"超级网络U盘", 2, -1, A::Open_Tool, "图形按钮_超级网络U盘"},
        {"邮件快递精灵", 2, -1, A::Open_Tool, "图形按钮_邮件快递精灵"},
        {"dodudo", 2, -1, A::Open_Tool, "图形按钮_dodudo"},
        {"星语天气预报", 2, -1, A::Open_Tool, "图形按钮_星语天气预报"},
        {"超级电脑工具", 1, 1, A::Group},
        {"进程管理专家", 2, -1, A::Open_Tool, "图形按钮_进程管理专家"},
        {"光驱小管家", 2, -1, A::Open_Tool, "图形按钮_光驱小管家"},
        {"doraz", 2, -1, A::Open_Tool, "图形按钮_doraz"},
        {"显示日历薄", 2, -1, A::Open_Tool, "图形按钮_日历薄"},
        {"数据库浏览器", 2, -1, A::Open_Tool, "图形按钮_数据库浏览器"},
        {"注册表备份专家", 2, -1, A::Open_Tool, "图形按钮_注册表备份专家"},
        {"闹铃设定", 2, -1, A::Open_Tool, "图形按钮_闹铃设定"},
        {"我的备忘录", 2, -1, A::Open_Tool, "图形按钮_备忘录"},
        {"系统设置", 1, 3, A::Group},
        {"显示/隐藏小窗口", 2, 9, A::Toggle_Mini_Window},
        {"跟随电脑启动", 2, -1, A::Autostart},
        {"-", 2, -1, A::Separator},
        {"快速启动设定", 2, 3, A::Quick_Start_Editor},
        {"常用工具设定", 2, 3, A::Common_Tools_Editor},
        {"邮箱帐号设定", 2, 3, A::Mail_Accounts},
        {"-", 1, -1, A::Separator},
        {"看日历", 1, 14, A::Open_Tool, "图形按钮_日历薄"},
        {"写日记", 1, 13, A::Open_Tool, "图形按钮_doraz"},
        {"-", 1, -1, A::Separator},
        {"打开光驱", 1, 6, A::Open_Cd_Tray},
        {"关闭光驱", 1, 7, A::Close_Cd_Tray},
        {"浏览光盘内容", 1, 8, A::Browse_Cd},
        {"-", 1, -1, A::Separator},
        {"备份注册表", 1, 11, A::Backup_Registry},
        {"恢复注册表", 1, 12, A::Restore_Registry},
        {"-", 1, -1, A::Separator},
        {"关于ZANTO", 1, 4, A::About},
        {"退出ZANTO", 1, 5, A::Exit},
    };
    return table;
}

QMenu *Build_Main_Menu(QWidget *parent, const std::function<void(const Menu_Entry &)> &run, QAction **autostart_item)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("主菜单"));
    menu->setStyleSheet(Menu_Style());
    // The pictures are drawn again each time a menu is built, because Menu_Icons keeps no cache.
    std::vector<QPixmap> icons = App_Pictures::Menu_Icons();
    QMenu *group = nullptr;
    for (const Menu_Entry &entry : Main_Menu_Table()) {
        // A level-2 entry goes into the latest group, and anything else goes to the top menu, as
        // does a level-2 entry before any group exists. Groups are always added to the top menu,
        // so nesting is one level deep.
        QMenu *owner = entry.level == 2 && group ? group : menu;
        // -1 means no picture. Any other number must be 0..14, or at() throws std::out_of_range.
        QIcon icon = entry.icon >= 0 ? QIcon(icons.at(size_t(entry.icon))) : QIcon();
        QString caption = QString::fromUtf8(entry.caption);
        if (entry.action == Menu_Action::Separator) {
            owner->addSeparator();
        } else if (entry.action == Menu_Action::Group) {
            group = menu->addMenu(icon, caption);
            group->setStyleSheet(Menu_Style());
        } else {
            QAction *item = owner->addAction(icon, caption);
            // entry is captured by reference into the static table, which outlives the menu, and
            // run is captured by value, so the caller's function object need not outlive this
            // call. With menu as the context object, the connection ends when the menu is
            // destroyed.
            QObject::connect(item, &QAction::triggered, menu, [run, &entry] { run(entry); });
            // The item is only made checkable here; the caller sets its check state through
            // autostart_item, which may be null when the caller does not want the item.
            if (entry.action == Menu_Action::Autostart) {
                item->setCheckable(true);
                if (autostart_item)
                    *autostart_item = item;
            }
        }
    }
    return menu;
}
