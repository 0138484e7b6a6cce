#pragma once

#include "platform/gui/Runtime_Window.h"

#include <QTimer>

#include <array>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class Launcher_Page;
class Picture_Button;
class Picture_Label;
class Picture_Scroll_Bar;
class Resize_Grip;
class Tool_Page;
struct Menu_Entry;
struct Tool_Entry;

// The start window: a narrow always-on-top panel docked at the screen's left edge, with four
// pages switched by five hot buttons, the tray icon and the main menu.
class Main_Window final : public Runtime_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Main_Window)

public:
    explicit Main_Window(QWidget *parent = nullptr);
    ~Main_Window() override;

    void Switch_Page(int page, Picture_Button *clicked);
    static void Snap_To_Screen_Edge(QWidget *window, int inner, int outer);
    /** Minimised means hidden (shown neither on the screen nor in the task bar). */
    void Set_Minimised(bool minimised) override;
    bool Is_Minimised() const { return m_minimised_state; }

    /** Tray event: 1 toggles the main window, 3 pops up the main menu at the mouse. */
    void On_Tray_Event(int kind);
    void On_Tray_Menu_Closed();
    void On_Autostart_Menu();
    void On_Tool_Button_Click(const Tool_Entry &tool);
    void On_Menu_Item(const Menu_Entry &entry);
    /** Fills both launcher trees again and expands them as at start-up. */
    void Reload_Launcher_Trees();
    /** The reminder timer's interval in milliseconds; 0 stops it. */
    void Set_Reminder_Timer(int ms);
    /** Sets the tray icon again (the reminder engine does so every 60 ticks). */
    void Refresh_Tray_Icon();

    QMenu *Main_Menu() const { return m_menu; }
    QSystemTrayIcon *Tray_Icon() const { return m_tray; }
    QAction *Autostart_Item() const { return m_autostart_item; }
    QTimer &Reminder_Timer() { return 时钟_闹铃备忘提醒; }
    /** The scroll bar of page 3 or 4. */
    Picture_Scroll_Bar *Scroll_Bar(int page) const;
    bool Drag_Anywhere() const { return m_drag_anywhere_on; }
    const std::array<int, 9> &Layout_Offsets() const { return m_layout_offsets; }
    Picture_Button *Hot_Button(int number) const { return m_hot_buttons.at(size_t(number - 1)); }

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;
    void On_Window_Moved() override;
    void On_Window_Resized() override;
    void changeEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Build_Controls();
    void Build_Title_And_Hot_Buttons();
    void Build_Bottom();
    void Build_Tray_And_Menu();

    void On_Hot_Button_Click(int number);
    void On_Hot_Button_Hover(int number);
    void On_Minimize_Click();
    void On_Close_Click();
    void On_Surface_Mouse_Move();
    void On_Drag_Stop_Mouse_Move();
    void On_Quick_Start_Settings_Click();
    void On_Common_Tools_Settings_Click();
    void On_Reminder_Tick();
    void On_Help_Key();

    void Open_Tool_From_Menu(const Tool_Entry &tool);
    void Load_Tool(const Tool_Entry &tool, bool from_menu);
    void Open_Catalog_Editor(int mode, bool from_menu = false);
    void Set_Drag(bool on);
    void Record_Layout_Offsets();
    void Apply_Layout(int height);
    void Fill_Launcher_Trees();

    void Keep_Clear(Runtime_Window *window) const;

    Picture_Button *图形按钮_最小化;
    Picture_Button *图形按钮_关闭窗口;
    std::array<Picture_Button *, 5> m_hot_buttons {};
    Picture_Label *标签_标题显示 = nullptr;
    Picture_Label *标签_超级工具图 = nullptr;
    Launcher_Page *m_quick_start_page = nullptr; // 按钮_运行程序 .. 按钮_项目设置, 树型框_快速启动
    Launcher_Page *m_common_tools_page = nullptr; // 外形框_超级工具显示区, 按钮_常用工具设置, 树型框_常规启动
    Tool_Page *外形框_超级网络工具 = nullptr; // page 3, with 标签_背景_滚动条2 and 图形按钮_模拟滚动条1
    Tool_Page *外形框_超级电脑工具 = nullptr; // page 4, with 标签_背景_滚动条1 and 图形按钮_模拟滚动条2
    QLabel *标签_背景 = nullptr;
    QLabel *标签_说明显示 = nullptr;
    Resize_Grip *标签_窗口缩放控制 = nullptr;
    Resize_Grip *透明标签2 = nullptr;
    QTimer 时钟_闹铃备忘提醒;

    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_autostart_item = nullptr;
    bool m_autostart_mark = false;
    std::array<int, 9> m_layout_offsets {}; // distances from the window's height, taken at start-up
    bool m_offsets_recorded = false;
    bool m_minimised_state = false;
    bool m_drag_anywhere_on = false;
    QImage m_background;
    QPixmap m_quick_start_title, m_common_title;
    std::array<QPixmap, 3> m_page_headers;
};
