// Main window: page switching, hover hints, drag anywhere and the event filter of its controls.
#include "app/Main_Window.h"

#include "app/About_Window.h"
#include "app/App_Pictures.h"
#include "app/Picture_Label.h"
#include "common/Common.h"
#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Windows.h"

#include <QFrame>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// One hint per hot button, indexed by the button number minus one.
const char *const hot_button_hints[] = {"快速启动工具 :::", "超级网络工具 :::", "超级电脑工具 :::", "常用工具 :::",
                                        "关于ZANTO :::"};

// Only the three frames are disabled when hidden in Switch_Page, so they are the ones shown with
// enable set to true.
void Show(QWidget *control, bool enable = false)
{
    if (enable)
        control->setEnabled(true);
    control->show();
}

} // namespace

// All five buttons first get their normal picture and only the clicked one gets the pressed
// picture, so a button that is not among them leaves none pressed. Every page's controls are
// hidden first, so a page outside 1 to 4 leaves an empty panel.
void Main_Window::Switch_Page(int page, Picture_Button *clicked)
{
    for (int i = 0; i < 5; ++i)
        m_hot_buttons[size_t(i)]->Set_Pictures(App_Pictures::Hot_Button(i + 1, m_hot_buttons[size_t(i)]->size(), false));
    for (int i = 0; i < 5; ++i)
        if (m_hot_buttons[size_t(i)] == clicked)
            clicked->Set_Pictures(App_Pictures::Hot_Button(i + 1, clicked->size(), true));

    for (QWidget *control : std::initializer_list<QWidget *>{按钮_运行程序, 按钮_项目设置, 按钮_全部展开, 按钮_全部收拢,
                                                             树型框_快速启动, 标签_超级工具图, 树型框_常规启动, 按钮_常用工具设置})
        control->hide();
    for (QFrame *frame : {外形框_超级工具显示区, 外形框_超级网络工具, 外形框_超级电脑工具}) {
        frame->hide();
        frame->setEnabled(false);
    }
    // The title text is cleared because only page 2 sets a caption.
    标签_标题显示->clear();

    switch (page) {
    case 1:
        for (QWidget *control : std::initializer_list<QWidget *>{按钮_运行程序, 按钮_项目设置, 按钮_全部展开, 按钮_全部收拢,
                                                                 树型框_快速启动})
            control->show();
        标签_标题显示->Set_Background(m_quick_start_title);
        break;
    case 2:
        Show(外形框_超级工具显示区, true);
        Show(树型框_常规启动);
        Show(标签_超级工具图);
        Show(按钮_常用工具设置);
        Controls::Set_Caption(标签_标题显示, G("常 用 工 具"));
        标签_标题显示->Set_Background(m_common_title);
        标签_超级工具图->Set_Background(m_page_headers[0]);
        break;
    case 3:
    case 4: {
        // Page 3 uses bar 1 and page 4 uses bar 3; the thumb goes back to 114 and the content to
        // 0, so each visit starts at the top.
        const Scroll_Bar &bar = Bar(page == 3 ? 1 : 3);
        bar.thumb->move(bar.thumb->x(), 114);
        Show(标签_超级工具图);
        Show(bar.page_frame, true);
        bar.content->move(bar.content->x(), 0);
        标签_标题显示->Set_Background(m_common_title);
        // Page 3 takes header 1 and page 4 takes header 2; page 2 uses header 0.
        标签_超级工具图->Set_Background(m_page_headers[size_t(page - 2)]);
        break;
    }
    default:
        break;
    }
}

void Main_Window::On_Hot_Button_Click(int number)
{
    // Button 1 opens page 1, 2 opens page 3, 3 opens page 4 and 4 opens page 2; button 5 opens the
    // About window instead of a page.
    static const int pages[] = {1, 3, 4, 2};
    if (number == 5) {
        Windows::Load<About_Window>(this, true);
        return;
    }
    Switch_Page(pages[number - 1], Hot_Button(number));
}

void Main_Window::On_Hot_Button_Hover(int number)
{
    Common::Set_Status_Text(G(hot_button_hints[number - 1]), 标签_说明显示);
}

void Main_Window::Set_Drag(bool on)
{
    // Only a change is forwarded, so a stream of mouse moves calls Set_Drag_Anywhere once.
    if (m_drag_anywhere_on != on) {
        m_drag_anywhere_on = on;
        Set_Drag_Anywhere(on);
    }
}

void Main_Window::On_Surface_Mouse_Move()
{
    Set_Drag(true);
}

void Main_Window::On_Drag_Stop_Mouse_Move()
{
    Set_Drag(false);
}

void Main_Window::mouseMoveEvent(QMouseEvent *event)
{
    // Only a move over the bare window surface, with the left button up, turns drag-anywhere on.
    if (childAt(event->position().toPoint()) == nullptr && !(event->buttons() & Qt::LeftButton))
        On_Surface_Mouse_Move();
    Runtime_Window::mouseMoveEvent(event);
}

bool Main_Window::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    auto type = event->type();
    if (type == QEvent::MouseMove) {
        for (int i = 0; i < 5; ++i)
            if (control == m_hot_buttons[size_t(i)])
                On_Hot_Button_Hover(i + 1);
        if (control == 标签_背景 || control == 标签_超级工具图)
            On_Surface_Mouse_Move();
        // Over the grips and the scroll parts, drag-anywhere is turned off.
        if (control == 透明标签2 || control == 标签_窗口缩放控制 || control == m_bars[0].thumb ||
            control == m_bars[1].thumb || control == m_bars[0].track)
            On_Drag_Stop_Mouse_Move();
        if ((control == 透明标签2 || control == 标签_窗口缩放控制) && m_resizing_from_grip) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The new height is the pointer's screen y minus the window's top, so the bottom edge
            // follows the pointer: a window at y 0 and a pointer at 600 give 600, and
            // On_Window_Resized raises anything under 320.
            resize(width(), int(mouse->globalPosition().y()) - y());
            return true;
        }
    } else if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (control == 透明标签2 || control == 标签_窗口缩放控制) {
            On_Grip_Mouse_Down();
            return true;
        }
        for (int bar : {1, 3}) {
            // A press on the thumb is not consumed, so it still reaches the button.
            if (control == Bar(bar).thumb)
                On_Thumb_Down(bar); // the button still shows itself pressed
            if (control == Bar(bar).track) {
                On_Track_Down(bar);
                return true;
            }
        }
    } else if (type == QEvent::MouseButtonRelease) {
        // A release of any button ends a grip resize; the thumb only reacts to a left release,
        // while the track reacts to any.
        m_resizing_from_grip = false;
        bool left = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        for (int bar : {1, 3}) {
            if (left && control == Bar(bar).thumb)
                On_Thumb_Up();
            if (control == Bar(bar).track)
                On_Track_Up();
        }
    }
    return Runtime_Window::eventFilter(watched, event);
}
