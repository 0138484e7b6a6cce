/*
 * Simulates a scroll bar from a picture track and a picture-button thumb placed at fixed spots in
 * the page frame. A left press on the thumb (seen through an event filter) or on the track starts
 * the 100 ms timer 时钟_模拟滚动条控制. Each tick reads the global pointer, clamps the thumb into its
 * 75-pixel travel and moves the content to a matching negative offset. Releasing the thumb only
 * clears the dragging flag, so the timer stops after one more tick; releasing the track stops it
 * at once.
 */
#include "app/Picture_Scroll_Bar.h"

#include "app/App_Pictures.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Picture_Button.h"

#include <QCursor>
#include <QFrame>
#include <QMouseEvent>

namespace {

const int thumb_top = 114;
const int thumb_travel = 75;
const QRect track_place(146, 92, 23, 144);
const QRect thumb_place(148, thumb_top, 19, 25);

/** The content's top for a thumb at top t, computed in this order in double precision. */
int Content_Top(int content_height, int viewport_height, int t)
{
    // Content that fits the viewport never scrolls, which also keeps the offset from turning
    // positive.
    if (viewport_height >= content_height)
        return 0;
    // Example: content 300 high in a 150 viewport gives -1.5; a thumb at 150 gives -54, then
    // -0.72, then -72. At the bottom (t = 189) it gives -150, so the content's end meets the
    // viewport's bottom.
    double top = -(double(content_height) - viewport_height) / 100;
    top = top * (t - thumb_top);
    top = top / thumb_travel;
    top = top * 100;
    return int(top); // truncated toward zero
}

} // namespace

Picture_Scroll_Bar::Picture_Scroll_Bar(const Parts &parts)
    : QLabel(parts.page_frame)
    , m_page_frame(parts.page_frame)
    , m_viewport(parts.viewport)
    , m_content(parts.content)
    , m_thumb(Controls::Make<Picture_Button>(parts.page_frame, parts.thumb_name, thumb_place.x(), thumb_place.y(),
                                             thumb_place.width(), thumb_place.height()))
{
    setObjectName(QString::fromUtf8(parts.track_name));
    setGeometry(track_place);
    setPixmap(App_Pictures::Scroll_Track(size()));
    setMouseTracking(true);
    const QSize thumb = thumb_place.size();
    m_thumb->Set_Pictures(App_Pictures::Scroll_Thumb(thumb, false), App_Pictures::Scroll_Thumb(thumb, false),
                          App_Pictures::Scroll_Thumb(thumb, true));
    m_thumb->setMouseTracking(true);
    // Press and release come from this filter: the button's own pressed and released signals
    // also fire whenever the held pointer leaves or re-enters the thumb.
    m_thumb->installEventFilter(this);
    时钟_模拟滚动条控制.setObjectName(QStringLiteral("时钟_模拟滚动条控制"));
    connect(&时钟_模拟滚动条控制, &QTimer::timeout, this, &Picture_Scroll_Bar::On_Scroll_Timer_Tick);
}

void Picture_Scroll_Bar::Reset()
{
    m_thumb->move(m_thumb->x(), thumb_top);
    m_content->move(m_content->x(), 0);
}

int Picture_Scroll_Bar::Pointer_Below_Frame() const
{
    return QCursor::pos().y() - m_page_frame->window()->y() - m_page_frame->y();
}

void Picture_Scroll_Bar::On_Thumb_Down()
{
    m_dragging = true;
    // Keeps the pointer on the same spot of the thumb: pointer 130 below the frame with the thumb
    // at 114 gives 16, so the first tick leaves the thumb where it was.
    m_grab_offset = Pointer_Below_Frame() - m_thumb->y();
    Controls::Set_Timer(时钟_模拟滚动条控制, 100);
}

void Picture_Scroll_Bar::On_Thumb_Up()
{
    m_dragging = false; // the timer stops itself after one last move
}

void Picture_Scroll_Bar::On_Track_Down()
{
    // A press on the track has no grab point, so the thumb jumps until the pointer is 5 pixels
    // below its top.
    m_grab_offset = 5;
    m_dragging = true;
    Controls::Set_Timer(时钟_模拟滚动条控制, 100);
}

void Picture_Scroll_Bar::On_Track_Up()
{
    m_dragging = false;
    Controls::Set_Timer(时钟_模拟滚动条控制, 0);
}

void Picture_Scroll_Bar::On_Scroll_Timer_Tick()
{
    // Example: pointer 200 below the frame with offset 16 gives 70, so t = 184; pointer 250 gives
    // 120, past the travel, so t = 189; anything at or under 0 gives 114.
    m_thumb_pos = Pointer_Below_Frame() - thumb_top - m_grab_offset;
    const int t = m_thumb_pos <= 0              ? thumb_top
                  : m_thumb_pos >= thumb_travel ? thumb_top + thumb_travel
                                                : m_thumb_pos + thumb_top;
    m_thumb->move(m_thumb->x(), t);
    m_content->move(m_content->x(), Content_Top(m_content->height(), m_viewport->height(), t));
    if (!m_dragging)
        Controls::Set_Timer(时钟_模拟滚动条控制, 0);
}

bool Picture_Scroll_Bar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_thumb)
        return QLabel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        Q_EMIT Thumb_Hovered();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            On_Thumb_Down(); // the button still shows itself pressed
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            On_Thumb_Up();
        break;
    default:
        break;
    }
    // Returning false lets the Picture_Button still receive press and release, so it keeps drawing
    // itself pressed.
    return false;
}

void Picture_Scroll_Bar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        On_Track_Down();
}

// Any button's release on the track stops the timer.
void Picture_Scroll_Bar::mouseReleaseEvent(QMouseEvent *) { On_Track_Up(); }

void Picture_Scroll_Bar::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT Track_Hovered();
    QLabel::mouseMoveEvent(event);
}
