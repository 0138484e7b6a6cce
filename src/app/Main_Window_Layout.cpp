// Main window: start-up, docking, snapping, hiding when minimised, resizing and its layout.
#include "app/Main_Window.h"

#include "app/App_Pictures.h"
#include "platform/autostart/Autostart.h"
#include "app/Mini_Window.h"
#include "app/Resize_Grip.h"
#include "common/Common.h"
#include "common/Process_State.h"
#include "launcher/Catalog_Tree.h"
#include "launcher/Launcher_Page.h"
#include "launcher/Launcher_Handlers.h"
#include "platform/core/Codec.h"
#include "platform/gui/Picture_Button.h"
#include "platform/core/Program.h"
#include "platform/gui/Windows.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTreeWidget>

namespace {

const int minimum_height = 320;
const int design_height = 560;

QRegion Rounded_Region(int width, int height, int ellipse)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width, height), ellipse / 2.0, ellipse / 2.0);
    return QRegion(outline.toFillPolygon().toPolygon());
}

void Set_Height(QWidget *control, int height) { control->resize(control->width(), height); }

void Set_Top(QWidget *control, int top) { control->move(control->x(), top); }

} // namespace

// Start-up order matters: the quick-start path is stored in State before Fill_Launcher_Trees reads
// it, and the trees are filled and expanded before the offsets are recorded and the window is
// placed.
void Main_Window::On_Window_Created()
{
    Process_State &state = State();
    Refresh_Tray_Icon();
    state.Quick_Start_File_Path = Program::Directory() + "\\MainUsedFiles.xml";
    Fill_Launcher_Trees();
    // The mini window opens unless the config item holds something other than "1"; a missing item
    // reads as "1".
    if (Common::Read_Config_Item(Common::Mini_Window_Section, G("显示窗口"), "1") == "1")
        Windows::Load<Mini_Window>();
    state.Mini_Window_Raise_Allowed = 1;
    if (QTreeWidgetItem *root = m_common_tools_page->Tree()->topLevelItem(0))
        root->setExpanded(true);
    Launcher_Handlers::On_Expand_All_Click(m_quick_start_page->Tree());
    // On_Hot_Button_Click maps button 2 to page 3, so start-up shows the same page a click on that
    // button would.
    Switch_Page(3, Hot_Button(2));
    // Apply_Layout does nothing to the resizable controls until this has run, so it must come
    // before the setGeometry below, whose resize is the first one laid out from the offsets.
    Record_Layout_Offsets();
    // Autostart counts as on only when the stored entry equals this program's full path.
    bool autostart = Autostart::Read() == Program::Directory() + "\\" + Program::File_Name();
    m_autostart_mark = autostart;
    m_autostart_item->setChecked(autostart);
    Program::Process_Events();
    QScreen *screen = this->screen();
    // Without a screen a height of 768 is assumed.
    int screen_height = screen ? screen->geometry().height() : 768;
    // The window is docked at the top-left corner, 28 pixels shorter than the screen: a 1080-high
    // screen gives a 1052-high window.
    setGeometry(0, 0, width(), screen_height - 28);
    Set_Always_On_Top(true);
    // The true call snaps the window through On_Window_Moved; the false call then shows, raises
    // and activates it.
    Set_Minimised(true);
    Set_Minimised(false);
}

void Main_Window::Fill_Launcher_Trees()
{
    Common::Load_Tree_From_Xml(m_quick_start_page->Tree(), true, State().Quick_Start_File_Path);
    Common::Load_Tree_From_Xml(m_common_tools_page->Tree(), true, Program::Directory() + "/DATA/Start_Up_Main.XML");
}

void Main_Window::Reload_Launcher_Trees()
{
    Launcher_Handlers::Reload_Main_Trees(m_quick_start_page->Tree(), m_common_tools_page->Tree(),
                                         State().Quick_Start_File_Path);
}

void Main_Window::Record_Layout_Offsets()
{
    // Until now the controls keep their design places, whatever height the desktop may already
    // have given the window, so the distances are taken from the design height.
    const int h = design_height;
    // Each entry is the design height minus a top or a height, so Apply_Layout can subtract it
    // from the real height and keep each control the same distance from the bottom: a grip at y
    // 540 gives 20, and at height 700 it moves to 680.
    m_layout_offsets = {h - 标签_窗口缩放控制->y(),
                        h - 外形框_超级电脑工具->height(),
                        h - 外形框_超级网络工具->height(),
                        h - 外形框_超级网络工具背景->height(),
                        h - 外形框_超级网络工具背景3->height(),
                        h - m_quick_start_page->Tree()->height(),
                        h - m_common_tools_page->Tree()->height(),
                        h - 标签_说明显示->y(),
                        h - m_common_tools_page->Frame()->height()};
    m_offsets_recorded = true;
}

void Main_Window::On_Window_Moved()
{
    Snap_To_Screen_Edge(this, 7, 15);
    if (Is_Minimised())
        hide();
}

// The left edge is tested first, then the top, then the right gap, and only the first that lies
// strictly between outer - inner and outer is snapped. With 7 and 15 that range is 9 to 14, so a
// left of 12 moves to 0, while 3 or 20 stays.
void Main_Window::Snap_To_Screen_Edge(QWidget *window, int inner, int outer)
{
    QScreen *screen = window->screen();
    if (!screen)
        return;
    const int low = outer - inner;
    const int left = window->x(), top = window->y();
    const int right_gap = screen->geometry().width() - (left + window->width());
    if (low < left && left < outer)
        window->move(0, top);
    else if (low < top && top < outer)
        window->move(left, 0);
    else if (low < right_gap && right_gap < outer)
        window->move(screen->geometry().width() - window->width(), top);
}

void Main_Window::On_Window_Resized()
{
    int h = height();
    // Any height under 320 is pushed back to 320 before layout, so Apply_Layout never sees less.
    if (h < minimum_height) {
        resize(width(), minimum_height);
        h = minimum_height;
    }
    Apply_Layout(h);
    // The rounded mask depends on the size, so it is rebuilt on every resize; 51 is the corner's
    // full ellipse width, giving a radius of 25.5.
    setMask(Rounded_Region(width(), h, 51));
    // The background picture is rebuilt only when its height differs from the window's.
    if (m_background.height() != h)
        m_background = App_Pictures::Main_Background(QSize(width(), h));
}

void Main_Window::Apply_Layout(int h)
{
    // These two controls follow the bottom even before the offsets exist.
    Set_Top(标签_背景, h - 标签_背景->height() + 1);
    Set_Top(透明标签2, h - 透明标签2->height() - 2);
    // Until recorded the offsets are all zero, and using them would give every control the full
    // window height.
    if (!m_offsets_recorded)
        return;
    const auto &d = m_layout_offsets;
    Set_Top(标签_窗口缩放控制, h - d[0]);
    Set_Height(外形框_超级电脑工具, h - d[1]);
    Set_Height(外形框_超级网络工具, h - d[2]);
    Set_Height(外形框_超级网络工具背景, h - d[3]);
    Set_Height(外形框_超级网络工具背景3, h - d[4]);
    m_quick_start_page->Set_Tree_Height(h - d[5]);
    m_common_tools_page->Set_Tree_Height(h - d[6]);
    Set_Top(标签_说明显示, h - d[7]);
    m_common_tools_page->Set_Frame_Height(h - d[8]);
}

void Main_Window::Set_Minimised(bool minimised)
{
    // Minimised, the main window is hidden; it never asks the desktop to iconify it, so no late
    // report of an old iconify can hide it again after it was shown.
    m_minimised_state = minimised;
    if (minimised) {
        On_Window_Moved();
        return;
    }
    // Clears an iconified state left by the desktop, so show() brings back a normal window.
    if (windowState().testFlag(Qt::WindowMinimized))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void Main_Window::changeEvent(QEvent *event)
{
    Runtime_Window::changeEvent(event);
    // Minimised by the desktop (from the task bar): hide as the minimise button does.
    if (event->type() == QEvent::WindowStateChange && windowState().testFlag(Qt::WindowMinimized) &&
        !m_minimised_state && isVisible()) {
        m_minimised_state = true;
        On_Window_Moved();
    }
}

void Main_Window::On_Minimize_Click() { Set_Minimised(true); }

void Main_Window::On_Close_Click()
{
    // Quits only after the user confirms.
    if (Shell::Confirm_Quit())
        Shell::Exit_Program(0);
}

// Destroying the main window ends the whole program.
void Main_Window::On_Window_Destroy() { Shell::Exit_Program(0); }
