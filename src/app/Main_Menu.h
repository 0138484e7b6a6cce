#pragma once

#include <functional>
#include <vector>

class QMenu;
class QWidget;
class QAction;

// The main menu 主菜单: every item in order, with its separators, groups and pictures.
enum class Menu_Action {
    Toggle_Main_Window,
    Cancel,
    Separator,
    Group,
    Open_Tool, // the tool of the entry's picture button, opened from the menu
    Toggle_Mini_Window,
    Autostart,
    Quick_Start_Editor,
    Common_Tools_Editor,
    Mail_Accounts,
    Open_Cd_Tray,
    Close_Cd_Tray,
    Browse_Cd,
    Backup_Registry,
    Restore_Registry,
    About,
    Exit,
};

struct Menu_Entry
{
    const char *caption; // UTF-8
    int level;           // 1 top level, 2 inside the group above
    int icon;            // picture number, -1 none
    Menu_Action action;
    const char *tool_button = nullptr; // Open_Tool: the picture button whose tool opens
};

const std::vector<Menu_Entry> &Main_Menu_Table();

/**
 * Builds the menu from the table; run is called with the entry of a chosen item. The item
 * "跟随电脑启动" is checkable and returned through autostart_item.
 */
QMenu *Build_Main_Menu(QWidget *parent, const std::function<void(const Menu_Entry &)> &run, QAction **autostart_item);
