/*
 * Builds one tool page: a frame at a fixed place filled with the body colour, a viewport frame
 * inside it and a content frame inside that, which the page's Picture_Scroll_Bar moves. The
 * buttons come from Tool_Table, only entries whose page matches, each placed in the content at its
 * entry's top and width, 91 high, with two pictures built with the last flag false and true. A
 * click emits Tool_Clicked with that entry.
 */
#include "app/Tool_Page.h"

#include "app/App_Pictures.h"
#include "app/Picture_Scroll_Bar.h"
#include "app/Tool_Table.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Pictures.h"

namespace {

const QRect page_place(27, 48, 174, 475);

QFrame *Make_Frame(QWidget *parent, const char *name, QRect place)
{
    return Controls::Make<QFrame>(parent, name, place.x(), place.y(), place.width(), place.height());
}

} // namespace

Tool_Page::Tool_Page(int page, const Names &names, QRect viewport_place, QRect content_place, QWidget *window)
    : QFrame(window)
    , m_viewport(Make_Frame(this, names.viewport, viewport_place))
    , m_content(Make_Frame(m_viewport, names.content, content_place))
{
    setObjectName(QString::fromUtf8(names.frame));
    setGeometry(page_place);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Pictures::Body());
    setPalette(palette);
    Add_Tool_Buttons(page);
    // The viewport and content must exist first, since the scroll bar keeps both and moves the
    // content.
    m_scroll_bar = new Picture_Scroll_Bar({this, m_viewport, m_content, names.track, names.thumb});
}

void Tool_Page::Add_Tool_Buttons(int page)
{
    for (const Tool_Entry &tool : Tool_Table()) {
        if (tool.page != page)
            continue;
        QString caption = QString::fromUtf8(tool.caption), glyph = QString::fromUtf8(tool.glyph);
        auto *button = Controls::Make<Picture_Button>(m_content, tool.button, -2, tool.top, tool.width, 91);
        button->Set_Pictures(App_Pictures::Tool_Button(caption, glyph, button->size(), false),
                             App_Pictures::Tool_Button(caption, glyph, button->size(), true));
        button->setToolTip(caption);
        // The lambda keeps a reference to the table entry itself, not a copy, and emits it on each
        // click.
        connect(button, &QAbstractButton::clicked, this, [this, &tool] { Q_EMIT Tool_Clicked(tool); });
    }
}
