/*
 * Tests the Windows functions, which keep one window of each type, and the Skinned_Window base.
 * Load creates a window once and returns the same one afterwards, and Destroy, the close button
 * and a plain close all run the destroy handler. A skinned window takes its shape from its skin
 * picture, is centred when it has no place, and can be minimised, kept on top and dragged from any
 * point. Test_Window counts its handler calls in globals. Settle runs queued events and then
 * deletes the windows already destroyed, so each test leaves nothing behind for the next.
 */
#include "Window_Test.h"

#include "platform/gui/Picture_Button.h"
#include "platform/gui/Pictures.h"
#include "platform/gui/Skinned_Window.h"
#include "platform/gui/Windows.h"

#include <QBitmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Shared by every Test_Window. The test that checks them resets both counters first.
int created_count = 0, destroyed_count = 0;

class Test_Window final : public Skinned_Window
{
public:
    explicit Test_Window(QWidget *parent)
        : Skinned_Window(parent)
    {
        // A 200 by 120 skin. The two rectangles put the title buttons near the right edge of the
        // title band.
        Set_Skin(Pictures::Window_Skin(QSize(200, 120), "test"));
        Place_Title_Buttons(QRect(160, 4, 16, 16), QRect(180, 4, 16, 16));
    }

protected:
    void On_Window_Created() override { ++created_count; }
    void On_Window_Destroy() override { ++destroyed_count; }
};

// qWait(1) lets deferred deletes and other queued events run before Delete_Destroyed_Windows frees
// what is left.
void Settle()
{
    QTest::qWait(1);
    Delete_Destroyed_Windows();
}

} // namespace

TEST(Windows, EachWindowExistsOnceAndRunsItsHandlers)
{
    created_count = destroyed_count = 0;
    Test_Window *first = Windows::Load<Test_Window>();
    Test_Window *second = Windows::Load<Test_Window>();
    // The second Load returns the same pointer and does not run the create handler again.
    EXPECT_EQ(first, second);
    EXPECT_EQ(created_count, 1);
    EXPECT_TRUE(Windows::Is_Loaded<Test_Window>());

    first->Close_Button()->click();
    // The close button destroys the window at once: the counter is already 1 before any events are
    // processed.
    EXPECT_EQ(destroyed_count, 1);
    EXPECT_FALSE(Windows::Is_Loaded<Test_Window>());
    Windows::Destroy<Test_Window>(); // not loaded: nothing happens
    EXPECT_EQ(destroyed_count, 1);
    Settle();

    Test_Window *again = Windows::Load<Test_Window>();
    again->close(); // the window manager's close runs the destroy handler too
    EXPECT_EQ(destroyed_count, 2);
    Settle();
}

TEST(Windows, ModalLoadReturnsWhenTheWindowIsDestroyed)
{
    // The timer fires inside the event loop of the modal Load. Load then returns nullptr because
    // its window no longer exists.
    QTimer::singleShot(20, [] { Windows::Destroy<Test_Window>(); });
    EXPECT_EQ(Windows::Load<Test_Window>(nullptr, true), nullptr);
    Settle();
}

TEST(Windows, WhiteDrawnInsideTheSkinIsPartOfTheShape)
{
    // The caption is drawn in white on the title band: its letters must not become holes.
    Test_Window *window = Windows::Load<Test_Window>();
    const QImage &skin = window->Skin();
    QRegion mask = window->mask();
    int letter_pixels = 0;
    // Scans the title band, x from 8 to 149 and y from 0 to 23. Each white pixel must lie inside
    // the mask, and more than 10 are required so the check cannot pass with nothing found.
    for (int y = 0; y < 24; ++y)
        for (int x = 8; x < 150; ++x)
            if (skin.pixel(x, y) == qRgb(255, 255, 255)) {
                ++letter_pixels;
                EXPECT_TRUE(mask.contains(QPoint(x, y))) << x << "," << y;
            }
    EXPECT_GT(letter_pixels, 10) << "the caption is drawn in white";
    Windows::Destroy<Test_Window>();
    Settle();
}

TEST(Windows, AWindowWithoutAPlaceOpensCentredOverItsOwnerOrTheScreen)
{
    // Left to the window manager, the place is unknown when a box is centred over the window.
    Test_Window *window = Windows::Load<Test_Window>();
    // Without an owner, the window is centred on the screen's available area.
    EXPECT_EQ(window->geometry().center(), window->screen()->availableGeometry().center());
    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    Windows::Destroy<Test_Window>();
    Settle();
    // With an owner, the two frame centres match, so decorations on either window count alike.
    window = Windows::Load<Test_Window>(&owner);
    EXPECT_EQ(window->frameGeometry().center(), owner.frameGeometry().center());
    Windows::Destroy<Test_Window>();
    Settle();
}

TEST(Windows, SkinnedWindowIsShapedStateAndOnTop)
{
    Test_Window *window = Windows::Load<Test_Window>();
    EXPECT_EQ(window->size(), QSize(200, 120));
    QRegion mask = window->mask();
    EXPECT_TRUE(mask.contains(QPoint(100, 60)));
    // The skin's corner is white, and the mask leaves it out even though white inside the skin is
    // kept.
    EXPECT_FALSE(mask.contains(QPoint(0, 0))) << "the white corner is cut away";
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));

    window->Minimise_Button()->click();
    EXPECT_TRUE(window->Is_Minimised());
    window->Set_Minimised(false);
    EXPECT_FALSE(window->Is_Minimised());

    window->Set_Always_On_Top(true);
    EXPECT_TRUE(window->Is_Always_On_Top());
    EXPECT_TRUE(window->isVisible());
    // Bringing the window to the front must not drop its always-on-top state.
    window->Bring_To_Front();
    EXPECT_TRUE(window->Is_Always_On_Top());
    window->Set_Always_On_Top(false);
    EXPECT_FALSE(window->Is_Always_On_Top());

    QPoint start = window->pos();
    QWindow *handle = window->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(100, 60));
    QTest::mouseMove(handle, QPoint(130, 80));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(100, 60)); // the same screen point, the window having moved
    // The mouse moved from (100,60) to (130,80), so the window moves by (30,20).
    EXPECT_EQ(window->pos(), start + QPoint(30, 20)) << "dragged from anywhere";
    window->Destroy();
    Settle();
}

namespace {

// Counts its move handler calls and inherits Runtime_Window's constructors unchanged.
class Moving_Window final : public Runtime_Window
{
public:
    using Runtime_Window::Runtime_Window;
    int moves = 0;

protected:
    void On_Window_Moved() override { ++moves; }
};

} // namespace

TEST(Windows, MinimisingReportsAMove)
{
    Moving_Window *window = Windows::Load<Moving_Window>();
    window->resize(100, 80);
    Settle();
    // Reset after Settle, so that only moves caused by minimising are counted.
    window->moves = 0;
    window->Set_Minimised(true);
    EXPECT_GE(window->moves, 1);
    EXPECT_TRUE(window->Is_Minimised());
    window->Set_Minimised(false);
    EXPECT_FALSE(window->Is_Minimised());
    EXPECT_TRUE(window->isVisible());
    window->Destroy();
    Settle();
}

TEST(Windows, LoadingAMinimisedWindowAgainShowsIt)
{
    Moving_Window *window = Windows::Load<Moving_Window>();
    window->Set_Minimised(true);
    // Loading a minimised window returns the same window and also restores it.
    EXPECT_EQ(Windows::Load<Moving_Window>(), window);
    EXPECT_FALSE(window->Is_Minimised()) << "picking an open tool again brings it back";
    EXPECT_TRUE(window->isVisible());
    window->Destroy();
    Settle();
}
