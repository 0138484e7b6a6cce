/*
 * Shows the about box as an always-on-top skinned window whose whole face is one drawn picture,
 * with the minimise button hidden and one title button placed at 613, 3. While the box exists the
 * shared flag Mini_Window_Raise_Allowed is 0, and destroying the box sets it back to 1.
 */
#include "app/About_Window.h"

#include "app/App_Pictures.h"
#include "common/Process_State.h"
#include "platform/gui/Picture_Button.h"

About_Window::About_Window(QWidget *parent)
    : Skinned_Window(parent)
{
    setObjectName(QStringLiteral("About_Window"));
    setWindowTitle(QStringLiteral("关于 ZANTO"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Set_Skin(App_Pictures::About_Box(QSize(689, 445)));
    move(50, 50);
    Minimise_Button()->hide();
    Place_Title_Buttons(QRect(), QRect(613, 3, 21, 21));
}

void About_Window::On_Window_Created()
{
    State().Mini_Window_Raise_Allowed = 0;
    Shape_From_Picture(this, App_Pictures::Shape_Mask(QSize(690, 446)));
}

void About_Window::On_Window_Destroy() { State().Mini_Window_Raise_Allowed = 1; }
