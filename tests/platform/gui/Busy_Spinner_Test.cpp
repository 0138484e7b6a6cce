#include "platform/gui/Busy_Spinner.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Every spinner of the program: every frame of a turn is its own picture, and the timer runs
// only while the spinner is on the screen (a hidden one costs nothing).
TEST(Busy_Spinner_Test, TurnsThroughDistinctFramesOnlyWhileShown)
{
    struct Case
    {
        const char *name;
        Busy_Spinner::Style style;
        QSize size;
    };
    for (const Case &c :
         {Case {"small", Busy_Spinner::Small(), {16, 16}}, Case {"panel", Busy_Spinner::Panel(), {288, 184}},
          Case {"waiting panel", Busy_Spinner::Waiting_Panel(), {175, 230}},
          Case {"transfer", Busy_Spinner::Transfer(), {72, 64}}}) {
        Busy_Spinner spinner(nullptr, c.style);
        spinner.resize(c.size);
        EXPECT_FALSE(spinner.Turning()) << c.name;
        spinner.show();
        EXPECT_TRUE(spinner.Turning()) << c.name;
        std::vector<QImage> frames;
        for (int frame = 0; frame < c.style.dots; ++frame) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return spinner.Frame() == frame; }, 60000)) << c.name << frame;
            frames.push_back(spinner.grab().toImage());
        }
        for (size_t i = 0; i < frames.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(frames[i], frames[j]) << c.name << " frames " << i << " and " << j;
        spinner.hide();
        EXPECT_FALSE(spinner.Turning()) << c.name;
    }
}

} // namespace
