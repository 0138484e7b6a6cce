#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(Controls, StatusTextIsShownAsItIsAndAnIdenticalTextLeavesTheLabelAlone)
{
    struct Case { const char *text, *shown; };
    for (Case c : {Case{"关于ZANTO :::", " ::: 关于ZANTO :::"},
                   Case{"上传 <b>报告</b>.doc", " ::: 上传 <b>报告</b>.doc"}}) { // markup is not rendered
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

} // namespace
