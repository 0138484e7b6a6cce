/*
 * Draws the calendar's analog and digital clock and refreshes both once a second while started.
 * Each tick reads the platform clock once, then takes the text and the hand positions from
 * Calendar_Logic.
 */
#include "calendar/Calendar_Clock.h"

#include "calendar/Calendar_Logic.h"
#include "calendar/Calendar_Widgets.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"

#include <QLabel>

namespace {

// The clock's place in the window; its controls lie at (33, 207) and (39, 399) as designed.
const QRect clock_place(33, 207, 191, 219);

} // namespace

// The board fills the top 192 pixels, and the digital label sits just below it at y 192.
Calendar_Clock::Calendar_Clock(QWidget *window)
    : QWidget(window)
    , 画板_时钟(Controls::Make<Clock_Board>(this, "画板_时钟", 0, 0, 191, 192))
    , 标签_时间显示(Controls::Make<QLabel>(this, "标签_时间显示", 6, 192, 169, 27))
{
    setGeometry(clock_place);
    // Two one-pixel labels start at the board's centre (96, 95): a vertical one 68 high and a
    // horizontal one 35 wide, both in the same fill colour.
    for (auto [name, place] : {std::pair {"标签1", QRect(96, 95, 1, 68)}, std::pair {"标签2", QRect(96, 95, 35, 1)}})
        Calendar_Controls::Fill(
            Controls::Make<QLabel>(画板_时钟, name, place.x(), place.y(), place.width(), place.height()),
            QColor(0xc8, 0xd4, 0xe2));
    标签_时间显示->setFont(Calendar_Controls::Arial_Black(18));
    标签_时间显示->setAlignment(Qt::AlignCenter);
    时钟.setObjectName(QStringLiteral("时钟"));
    connect(&时钟, &QTimer::timeout, this, &Calendar_Clock::On_Clock_Timer);
}

void Calendar_Clock::Start()
{
    // Drawing at once means the clock does not sit blank for the first second.
    On_Clock_Timer();
    时钟.start(1000);
}

void Calendar_Clock::Stop() { 时钟.stop(); }

void Calendar_Clock::On_Clock_Timer()
{
    // Hour, minute and second all come from one reading, so the label and the hands always agree.
    QDateTime now = Clock::Now();
    int h = Clock::Hour(now), m = Clock::Minute(now), s = Clock::Second(now);
    标签_时间显示->setText(Codec::To_Unicode(Calendar_Logic::Time_Text(h, m, s)));
    画板_时钟->Draw_Hands(Calendar_Logic::Hands_At(h, m, s));
}
