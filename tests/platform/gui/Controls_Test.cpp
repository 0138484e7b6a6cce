#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

TEST(Controls, StatusTextIsShownAsItIsAndAnIdenticalTextLeavesTheLabelAlone)
{
    struct Case
    {
        const char *text, *shown;
    };
    for (Case c : {Case {"关于ZANTO :::", " ::: 关于ZANTO :::"},
                   Case {"上传 <b>报告</b>.doc", " ::: 上传 <b>报告</b>.doc"}}) { // markup is not rendered
        QLabel label;
        Controls::Set_Status_Text(G(c.text), &label);
        EXPECT_EQ(label.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(label.textFormat(), Qt::PlainText) << c.text;
        // A marker that setting the label again would reset: repeated mouse moves must not repaint.
        label.setTextFormat(Qt::AutoText);
        Controls::Set_Status_Text(G(c.text), &label);
        EXPECT_EQ(label.textFormat(), Qt::AutoText) << c.text;
        Controls::Set_Status_Text(G("other"), &label);
        EXPECT_EQ(label.text(), QStringLiteral(" ::: other"));
    }
}

// A move runs both watches; an enter (a control shown under a still pointer) runs only On_Hover.
TEST(Controls, MouseMoveWatchesAMoveAndHoverAlsoAnEnter)
{
    QLabel control;
    int moves = 0, hovers = 0;
    Controls::On_Mouse_Move(&control, [&] { ++moves; });
    Controls::On_Hover(&control, [&] { ++hovers; });
    EXPECT_TRUE(control.hasMouseTracking());
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&control, &enter);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(hovers, 1);
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &move);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(hovers, 2);
}

} // namespace
