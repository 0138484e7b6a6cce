#pragma once

#include <QLabel>
#include <QTimer>

class QFrame;
class Picture_Button;

// The drawn scroll bar of a tool page: this picture track and a picture-button thumb, both in
// the page frame. While the mouse button is held on either, a 100 ms timer moves the thumb with
// the pointer and scrolls the content inside its viewport in proportion.
class Picture_Scroll_Bar final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Picture_Scroll_Bar)

public:
    struct Parts
    {
        QFrame *page_frame;
        QFrame *viewport;
        QFrame *content;
        const char *track_name;
        const char *thumb_name;
    };

    explicit Picture_Scroll_Bar(const Parts &parts);

    Picture_Button *Thumb() const { return m_thumb; }
    /** The page is shown: thumb at the top of its travel, content at the top. */
    void Reset();

    QTimer &Scroll_Timer() { return 时钟_模拟滚动条控制; }
    int Grab_Offset() const { return m_grab_offset; }
    bool Dragging() const { return m_dragging; }
    void On_Scroll_Timer_Tick();

Q_SIGNALS:
    void Thumb_Hovered();
    void Track_Hovered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void On_Thumb_Down();
    void On_Thumb_Up();
    void On_Track_Down();
    void On_Track_Up();
    /** The pointer's height below the page frame's top, in the main window's coordinates. */
    int Pointer_Below_Frame() const;

    QFrame *m_page_frame;
    QFrame *m_viewport;
    QFrame *m_content;
    Picture_Button *m_thumb;
    QTimer 时钟_模拟滚动条控制;
    int m_grab_offset = 0;
    int m_thumb_pos = 0;
    bool m_dragging = false;
};
