#include "calendar/Calendar_Widgets.h"

#include "calendar/Reminder_Files.h"
#include "platform/core/Codec.h"
#include "platform/gui/Dialogs.h"
#include "platform/sound/Sound.h"

#include <QLineEdit>
#include <QListWidget>

#include <QPainter>
#include <QtMath>

namespace {

QString Css(const QColor &colour) { return colour.name(QColor::HexRgb); }

QPixmap Dial(QSize size)
{
    QPixmap dial(size);
    dial.fill(Qt::transparent);
    QPainter painter(&dial);
    painter.setRenderHint(QPainter::Antialiasing);
    QPointF centre(Calendar_Logic::Clock_Centre);
    painter.setPen(QPen(QColor(0x2b, 0x6c, 0xb0), 3));
    painter.setBrush(QColor(0xfb, 0xfd, 0xff));
    painter.drawEllipse(centre, 86, 86);
    for (int mark = 0; mark < 60; ++mark) {
        double angle = mark * 2 * M_PI / 60;
        double inner = mark % 5 == 0 ? 72 : 78;
        painter.setPen(QPen(QColor(0x40, 0x50, 0x60), mark % 5 == 0 ? 2.5 : 1));
        painter.drawLine(centre + QPointF(std::cos(angle) * inner, std::sin(angle) * inner),
                         centre + QPointF(std::cos(angle) * 82, std::sin(angle) * 82));
    }
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x30, 0x30, 0x30));
    for (int hour = 1; hour <= 12; ++hour) {
        double angle = (hour - 3) * 2 * M_PI / 12;
        QPointF at = centre + QPointF(std::cos(angle) * 61, std::sin(angle) * 61);
        painter.drawText(QRectF(at.x() - 12, at.y() - 9, 24, 18), Qt::AlignCenter, QString::number(hour));
    }
    return dial;
}

} // namespace

Day_Button::Day_Button(QWidget *parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void Day_Button::Set_Colours(const Calendar_Logic::Day_Colours &colours)
{
    m_colours = colours;
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %4; border: 1px solid #c9d3df; }"
                                 "QPushButton:hover { color: %2; }"
                                 "QPushButton:pressed { color: %3; background: %5; }")
                      .arg(Css(colours.text[0]), Css(colours.text[1]), Css(colours.text[2]), Css(colours.face[0]),
                           Css(colours.face[1])));
}

Clock_Board::Clock_Board(QWidget *parent)
    : QWidget(parent)
{
}

void Clock_Board::Draw_Hands(const Calendar_Logic::Clock_Hands &hands)
{
    m_hands = hands;
    update();
}

void Clock_Board::paintEvent(QPaintEvent *)
{
    if (m_dial.size() != size())
        m_dial = Dial(size());
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_dial);
    QPoint centre = Calendar_Logic::Clock_Centre;
    painter.setPen(QPen(QColor(0, 0, 255), 3));
    painter.drawLine(centre, m_hands.hour);
    painter.setPen(QPen(QColor(0, 0, 0), 2));
    painter.drawEllipse(QRect(QPoint(94, 93), QPoint(98, 97)));
    painter.drawLine(centre, m_hands.minute);
    painter.setPen(QPen(QColor(0, 0, 0), 1));
    painter.drawLine(centre, m_hands.second);
}

namespace Calendar_Pictures {

QPixmap Alarm_Clock(QSize size)
{
    QPixmap picture(size);
    picture.fill(QColor(0xee, 0xf3, 0xfa));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPointF centre(size.width() / 2.0, 72);
    painter.setPen(QPen(QColor(0x8a, 0x1c, 0x1c), 4));
    painter.setBrush(QColor(0xd9, 0x3a, 0x2e));
    painter.drawEllipse(centre + QPointF(-38, -44), 16, 16); // bells
    painter.drawEllipse(centre + QPointF(38, -44), 16, 16);
    painter.drawLine(centre + QPointF(-30, 44), centre + QPointF(-40, 60)); // feet
    painter.drawLine(centre + QPointF(30, 44), centre + QPointF(40, 60));
    painter.drawEllipse(centre, 54, 54);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0x8a, 0x1c, 0x1c), 2));
    painter.drawEllipse(centre, 44, 44);
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre, centre + QPointF(0, -30));
    painter.drawLine(centre, centre + QPointF(22, 8));
    painter.setBrush(Qt::black);
    painter.drawEllipse(centre, 3, 3);
    return picture;
}

} // namespace Calendar_Pictures

namespace Calendar_Controls {

void Fill(QWidget *control, const QColor &colour)
{
    control->setAutoFillBackground(true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, colour);
    control->setPalette(palette);
}

QFont Arial_Black(int pixels)
{
    QFont font(QStringLiteral("Arial Black"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

std::string Text_Of(const QLineEdit *field) { return Codec::From_Unicode(field->text()); }

std::string Selected_Text(const QListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? Codec::From_Unicode(item->text()) : std::string();
}

void Save_List_File(const QListWidget *list, int kind, std::string_view path)
{
    std::vector<std::string> bodies;
    for (int i = 0; i < list->count(); ++i)
        bodies.push_back(Codec::From_Unicode(list->item(i)->text()));
    Reminder_Files::Save_List_File(bodies, kind, path);
}

void Load_List_File(QListWidget *list, std::string_view path)
{
    list->clear();
    for (const std::string &body : Reminder_Files::Load_List_File(path))
        list->addItem(Codec::To_Unicode(body));
}

bool Check_Hour_Minute(const QLineEdit *hour, const QLineEdit *minute, bool memo_page, QWidget *parent)
{
    std::string message = Calendar_Logic::Check_Hour_Minute(Text_Of(hour), Text_Of(minute), memo_page);
    if (message.empty())
        return true;
    Dialogs::Message_Box(message, Dialogs::Warning, G("设置错误"), parent);
    return false;
}

void Choose_Music(QLineEdit *field, QWidget *parent)
{
    Dialogs::File_Request request;
    request.title = G("请选择提示时播放的音乐");
    request.file_name = Text_Of(field);
    if (Dialogs::File_Dialog(request, parent) && !request.file_name.empty())
        field->setText(Codec::To_Unicode(request.file_name));
}

void Play_Reminder_Music(int kind)
{
    std::string path = Reminder_Files::Read_Music_Path(kind);
    // A missing or unplayable file plays nothing; the reminder is shown all the same.
    if (Calendar_Logic::Is_Mp3_Path(path))
        Sound::Play_Mp3(path);
    else
        Sound::Play_Midi_Or_Wav(path);
}

} // namespace Calendar_Controls
