#pragma once

#include "platform/gui/Runtime_Window.h"

class Busy_Spinner;

// The 32 x 32 always-on-top window that floats where the user drags it and remembers its place
// in Config.ini. Double click shows or hides the main window, right click pops up the main
// menu; the busy picture shows while other windows work.
class Mini_Window final : public Runtime_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Mini_Window)

public:
    explicit Mini_Window(QWidget *parent = nullptr);

    /** 1 shows the busy picture, 0 hides it, other values do nothing; safe from any thread. */
    static void Set_Busy(int on);

    Busy_Spinner *Busy_Picture() const { return 图片框_等待; }

    /** Brings the window back to the front of the always-on-top windows (the reminder tick). */
    void Re_Raise();

protected:
    void On_Window_Created() override;
    void On_Window_Moved() override;
    void On_Window_Destroy() override;
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void On_Double_Click();
    void On_Right_Button_Down();
    void Show_Busy(bool on);

    Busy_Spinner *图片框_等待;
    QPixmap m_background;
    bool m_created = false;
};
