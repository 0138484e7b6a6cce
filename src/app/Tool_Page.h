#pragma once

#include <QFrame>

class Picture_Scroll_Bar;
struct Tool_Entry;

// One of the main window's tool pages (page 3, network tools; page 4, computer tools): the
// page frame, a viewport over the content that holds the page's tool buttons, and the drawn
// scroll bar that moves the content. The window sets the heights and learns which tool was
// clicked.
class Tool_Page final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tool_Page)

public:
    /** The object names of the page's frames and of its scroll bar's track and thumb (UTF-8). */
    struct Names
    {
        const char *frame;
        const char *viewport;
        const char *content;
        const char *track;
        const char *thumb;
    };

    Tool_Page(int page, const Names &names, QRect viewport_place, QRect content_place, QWidget *window);

    QFrame *Viewport() const { return m_viewport; }
    Picture_Scroll_Bar *Scroll_Bar() const { return m_scroll_bar; }

Q_SIGNALS:
    void Tool_Clicked(const Tool_Entry &tool);

private:
    void Add_Tool_Buttons(int page);

    QFrame *m_viewport;
    QFrame *m_content;
    Picture_Scroll_Bar *m_scroll_bar;
};
