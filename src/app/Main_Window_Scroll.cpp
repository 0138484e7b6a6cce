// Main window: the drawn scroll bars of pages 3 and 4.
#include "app/Main_Window.h"

#include "app/App_Pictures.h"
#include "common/Process_State.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Picture_Button.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>

namespace {

const int thumb_top = 114;
const int thumb_travel = 75;

/** The content's top for a thumb at top t, computed in this order in double precision. */
int Content_Top(int content_height, int viewport_height, int t)
{
    if (viewport_height >= content_height)
        return 0;
    double top = -(double(content_height) - viewport_height) / 100;
    top = top * (t - thumb_top);
    top = top / thumb_travel;
    top = top * 100;
    return int(top); // truncated toward zero
}

} // namespace

void Main_Window::Build_Scroll_Bar(int bar, QFrame *page_frame, const char *thumb_name, const char *track_name)
{
    auto *track = Controls::Make<QLabel>(page_frame, track_name, 146, 92, 23, 144);
    track->setPixmap(App_Pictures::Scroll_Track(track->size()));
    track->setMouseTracking(true);
    auto *thumb = Controls::Make<Picture_Button>(page_frame, thumb_name, 148, thumb_top, 19, 25);
    thumb->Set_Pictures(App_Pictures::Scroll_Thumb(thumb->size(), false), App_Pictures::Scroll_Thumb(thumb->size(), false),
                        App_Pictures::Scroll_Thumb(thumb->size(), true));
    thumb->setMouseTracking(true);
    Watch(track);
    Watch(thumb);
    // Press and release come from the event filter: the button's own pressed and released
    // signals also fire whenever the held pointer leaves or re-enters the thumb.
    Scroll_Bar &entry = m_bars[bar == 1 ? 0 : 1];
    entry.thumb = thumb;
    entry.track = track;
}

const Main_Window::Scroll_Bar &Main_Window::Bar(int number) const
{
    return m_bars[number == 1 ? 0 : 1];
}

void Main_Window::On_Thumb_Down(int bar)
{
    Process_State &state = State();
    state.Scroll_Dragging = 1;
    state.Scroll_Drag_State.Grab_Offset = QCursor::pos().y() - y() - Bar(bar).page_frame->y() - Bar(bar).thumb->y();
    state.Dragged_Scroll_Bar = bar;
    Controls::Set_Timer(时钟_模拟滚动条控制, 100);
}

void Main_Window::On_Thumb_Up()
{
    State().Scroll_Dragging = 0; // the timer stops itself after one last move
}

void Main_Window::On_Track_Down(int bar)
{
    Process_State &state = State();
    state.Scroll_Drag_State.Grab_Offset = 5;
    state.Scroll_Dragging = 1;
    state.Dragged_Scroll_Bar = bar;
    Controls::Set_Timer(时钟_模拟滚动条控制, 100);
}

void Main_Window::On_Track_Up()
{
    State().Scroll_Dragging = 0;
    Controls::Set_Timer(时钟_模拟滚动条控制, 0);
}

void Main_Window::On_Scroll_Timer_Tick()
{
    Process_State &state = State();
    const Scroll_Bar &bar = Bar(state.Dragged_Scroll_Bar == 1 ? 1 : 3);
    int position = QCursor::pos().y() - y() - bar.page_frame->y() - thumb_top - state.Scroll_Drag_State.Grab_Offset;
    state.Scroll_Drag_State.Thumb_Pos = position;
    int t = position <= 0 ? thumb_top : position >= thumb_travel ? thumb_top + thumb_travel : position + thumb_top;
    bar.thumb->move(bar.thumb->x(), t);
    bar.content->move(bar.content->x(), Content_Top(bar.content->height(), bar.viewport->height(), t));
    if (state.Scroll_Dragging == 0)
        Controls::Set_Timer(时钟_模拟滚动条控制, 0);
}
