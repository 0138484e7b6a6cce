#include "app/Mini_Window.h"

#include "app/App_Pictures.h"
#include "app/Main_Window.h"
#include "app/Program_Life.h"
#include "common/Common.h"
#include "common/Process_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Text.h"
#include "platform/gui/Busy_Spinner.h"
#include "platform/gui/Ui_Thread.h"
#include "platform/gui/Windows.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

const int section = Common::Mini_Window_Section;

} // namespace

Mini_Window::Mini_Window(QWidget *parent)
    // Outside the window manager's stacking, so that raising it always brings it above the
    // always-on-top main window it may lie on.
    : Runtime_Window(parent,
                     Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
    , 图片框_等待(new Busy_Spinner(this, Busy_Spinner::Small()))
    , m_background(App_Pictures::Mini_Window(QSize(32, 32)))
{
    setObjectName(QStringLiteral("Mini_Window"));
    setWindowTitle(QStringLiteral("ZANTO"));
    setGeometry(0, 0, 32, 32);
    setFixedSize(32, 32);
    Set_Drag_Anywhere(true);
    图片框_等待->setObjectName(QStringLiteral("图片框_等待"));
    图片框_等待->setGeometry(14, 14, 16, 16);
    图片框_等待->hide();
    图片框_等待->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Mini_Window::Set_Busy(int on)
{
    if (on != 0 && on != 1)
        return;
    auto apply = [on] {
        if (auto *window = Windows::Find<Mini_Window>())
            window->Show_Busy(on == 1);
    };
    if (Ui_Thread::Is_Ui_Thread())
        apply();
    else
        Ui_Thread::Post(QCoreApplication::instance(), apply);
}

void Mini_Window::Show_Busy(bool on)
{
    图片框_等待->setVisible(on); // the spinner turns only while shown
}

void Mini_Window::Re_Raise()
{
    // Switching always-on-top off and on would unmap and map the window every second; the window
    // stands outside the window manager's stacking, so raising it brings it to the front.
    raise();
}

void Mini_Window::On_Window_Created()
{
    Common::Write_Config_Item(section, G("显示窗口"), "1");
    int x = Text::To_Int(Common::Read_Config_Item(section, G("横向位置"), "5"));
    int y = Text::To_Int(Common::Read_Config_Item(section, G("纵向位置"), "5"));
    m_created = true;
    move(x, y);
    On_Window_Moved(); // a move to where the window already is reports nothing
}

void Mini_Window::On_Window_Moved()
{
    // Moves reported while the window is shown, before the stored place is read, would
    // overwrite it.
    if (!m_created)
        return;
    Common::Write_Config_Item(section, G("横向位置"), std::to_string(x()));
    Common::Write_Config_Item(section, G("纵向位置"), std::to_string(y()));
}

void Mini_Window::On_Window_Destroy() { Common::Write_Config_Item(section, G("显示窗口"), "0"); }

void Mini_Window::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_background);
}

void Mini_Window::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        On_Double_Click();
}

void Mini_Window::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        On_Right_Button_Down();
        return;
    }
    Runtime_Window::mousePressEvent(event);
}

void Mini_Window::On_Double_Click()
{
    if (Main_Window *main = Windows::Find<Main_Window>())
        main->On_Tray_Event(Program_Life::Tray_Left_Click);
}

void Mini_Window::On_Right_Button_Down()
{
    State().Mini_Window_Raise_Allowed = 0;
    if (Main_Window *main = Windows::Find<Main_Window>())
        main->On_Tray_Event(Program_Life::Tray_Right_Click);
}
