#pragma once

#include "common/Shell_Link.h"
#include "platform/gui/Skinned_Window.h"

#include <string>

class QPushButton;

// The CD-tray tool: opens and closes the tray of the first CD drive and shows its disc. The
// main menu runs the three operations without the window.
class Cd_Drive_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Cd_Drive_Window)

public:
    /** Keeps how the window was opened, for its closing. */
    void Keep_Opening(const Shell_Link::Open_Request &request) { m_opening.Keep(request); }
    bool Opened_From_Menu() const { return m_opening.From_Menu(); }
    explicit Cd_Drive_Window(QWidget *parent = nullptr);

    // The three operations touch no control of the window: the main menu runs them as they are.
    static void On_Open_Tray_Click();
    static void On_Close_Tray_Click();
    static void On_Browse_Disc_Click();
    /** The first CD drive the kernel lists (its device path), or "". */
    static std::string Find_First_Cd_Drive();

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;

private:
    QPushButton *按钮_打开光驱;
    QPushButton *按钮_关闭光驱;
    QPushButton *按钮_浏览光盘内容;

    Shell_Link::Opening m_opening;
};
