/*
 * Lays out the record move bar: the frame is placed by Browser_Controls, then six buttons are made
 * from one table of name, caption, standard icon and geometry.
 */
#include "sysutils/Record_Move_Bar.h"

#include "sysutils/Browser_Controls.h"

#include <QPushButton>

Record_Move_Bar::Record_Move_Bar(QWidget *parent)
    : QFrame(parent)
{
    Browser_Controls::Set_Up_Panel(this, "外形框_记录位置", {2, 241, 461, 24});
    struct Design
    {
        const char *name;
        const char *caption;
        QStyle::StandardPixmap icon;
        QRect geometry;
    };
    static const Design buttons[] = {
        {"按钮_记录_首记录", "首记录", QStyle::SP_MediaSkipBackward, {2, 2, 63, 20}},
        {"按钮_记录_上一条", "上一条", QStyle::SP_MediaSeekBackward, {66, 2, 63, 20}},
        {"按钮_记录_下一条", "下一条", QStyle::SP_MediaSeekForward, {130, 2, 63, 20}},
        {"按钮_记录_尾记录", "尾记录", QStyle::SP_MediaSkipForward, {194, 2, 64, 20}},
        {"按钮_记录_导出单条记录", "导出单条记录", QStyle::SP_DialogSaveButton, {259, 2, 97, 20}},
        {"按钮_记录_导出所有记录", "导出所有记录", QStyle::SP_DialogSaveButton, {357, 2, 102, 20}},
    };
    // The table has six rows and m_buttons has six slots in Button_Kind order, so Button(Next)
    // returns the button made from 按钮_记录_下一条; reordering the table changes which button each kind
    // returns.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i] = Browser_Controls::Extended_Button(this, buttons[i].name, buttons[i].caption, buttons[i].icon,
                                                         buttons[i].geometry);
}
