/*
 * Draws and styles the calendar's own controls, and gives the pages their shared list, time-check
 * and music helpers. Day_Button turns a Day_Colours set into a style sheet, and Clock_Board caches
 * its dial as a pixmap and paints the hands over it from stored end points. A page keeps a
 * Shown_List, which pairs the list box with the full records its rows show, so a selected row maps
 * back to a file record. Change_List edits the file through a List_Edit, then shows its records
 * again or, when nothing was saved, reloads the file. Music path fields write each change back
 * through Reminder_Files.
 */
#include "calendar/Calendar_Widgets.h"

#include "calendar/Reminder_Files.h"
#include "platform/core/Codec.h"
#include "platform/gui/Dialogs.h"
#include "platform/sound/Sound.h"

#include <QLineEdit>
#include <QListWidget>

#include <QPainter>
#include <QtMath>

#include <QSignalBlocker>

#include <algorithm>

namespace {

// Style sheets take colours in #rrggbb form.
QString Css(const QColor &colour) { return colour.name(QColor::HexRgb); }

// Angles start at the right and turn clockwise, since y grows downward. Every fifth of the 60
// marks is a thicker hour mark from radius 72, and the rest start at 78; all run out to 82. Hour
// numbers sit at radius 61 and use hour - 3 so that 3 lies at angle 0; 12 gives 9 * 2π / 12,
// straight up.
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
    // A day button takes no keyboard focus, and mouse tracking sends it move events even when no
    // mouse button is pressed.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void Day_Button::Set_Colours(const Calendar_Logic::Day_Colours &colours)
{
    m_colours = colours;
    // The five colours fill %1 to %5 in order: text when normal, hovered and pressed, then face
    // when normal and pressed.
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
    // Only the end points are stored; update schedules a repaint, and the repaint draws them.
    m_hands = hands;
    update();
}

void Clock_Board::paintEvent(QPaintEvent *)
{
    // The dial is drawn again only when the board's size changes.
    if (m_dial.size() != size())
        m_dial = Dial(size());
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_dial);
    QPoint centre = Calendar_Logic::Clock_Centre;
    // The hour hand goes first so the minute and second hands are drawn over it.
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
    // The bells and feet are drawn before the body, so the body's disc of radius 54 covers their
    // inner ends.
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
    // Without auto-fill, the palette's window colour is not painted behind the control.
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

namespace {

void Show_Records(Shown_List &shown, std::vector<std::string> records)
{
    // The row selected stays selected, or the last one when the list got shorter. Only when it
    // now shows another record is that one read into the page's fields, as a new selection is.
    QListWidgetItem *current = shown.list->currentItem();
    const int row = current && current->isSelected() ? shown.list->row(current) : -1;
    // was holds the full record the selected row showed before the refill.
    const std::string was = row >= 0 && size_t(row) < shown.records.size() ? shown.records[size_t(row)] : "";
    {
        // Signals are blocked while the rows are rebuilt, so clearing reports no selection changes
        // to the page.
        const QSignalBlocker quiet(shown.list);
        shown.list->clear();
        for (const std::string &record : records)
            shown.list->addItem(Codec::To_Unicode(Reminder_Files::Record_Body(record)));
    }
    shown.records = std::move(records);
    if (row < 0 || shown.list->count() == 0)
        return;
    // For example, with row 4 selected and three rows left, row 2 is selected.
    const int now = std::min(row, shown.list->count() - 1);
    std::optional<QSignalBlocker> quiet;
    // When that row still shows the same record, selecting it is silenced as well, so fields being
    // edited on the page are not read again.
    if (shown.records[size_t(now)] == was)
        quiet.emplace(shown.list);
    shown.list->setCurrentRow(now);
}

// Pieces between bars that hold no colon are dropped; "a:1||x|b:2" gives "a:1" and "b:2", and an
// empty text gives no records. A length of npos takes the rest after the last bar.
std::vector<std::string> Records_Of(std::string_view text)
{
    std::vector<std::string> records;
    size_t at = 0;
    for (;;) {
        const size_t bar = text.find('|', at);
        const std::string_view piece = text.substr(at, bar == std::string_view::npos ? bar : bar - at);
        if (piece.find(':') != std::string_view::npos)
            records.emplace_back(piece);
        if (bar == std::string_view::npos)
            return records;
        at = bar + 1;
    }
}

} // namespace

void Load_List_File(Shown_List &shown, std::string_view path)
{
    Show_Records(shown, Records_Of(Reminder_Files::Read_List_Text(path)));
}

// The count tells identical records apart: with records A, B, A and row 2 selected, the result is
// A with occurrence 1.
std::optional<Row_Record> Selected_Record(const Shown_List &shown)
{
    QListWidgetItem *item = shown.list->currentItem();
    const int row = item && item->isSelected() ? shown.list->row(item) : -1;
    if (row < 0 || size_t(row) >= shown.records.size())
        return std::nullopt;
    const std::string &record = shown.records[size_t(row)];
    return Row_Record {record, int(std::count(shown.records.begin(), shown.records.begin() + row, record))};
}

bool Change_List(std::string_view path, const std::string &what, Shown_List &shown,
                 const std::function<std::string(Reminder_Files::List_Edit &)> &change, QWidget *parent)
{
    bool saved = false;
    std::string refusal, kept_as;
    {
        // No message is shown while the file is locked: the reminder engine and other copies wait on it.
        Reminder_Files::List_Edit edit {std::string(path)};
        // change runs only on an opened file, and a refusal from it skips saving.
        refusal = edit.Opened() ? change(edit) : std::string();
        if (edit.Opened() && refusal.empty()) {
            saved = edit.Save();
            // Kept_As is taken even when saving fails, so a damaged file that was set aside is
            // still told.
            kept_as = edit.Kept_As();
            if (saved)
                Show_Records(shown, edit.Records());
        }
        // An unopened file and a failed save both become a message naming the edit's error, while
        // a refusal from change is shown as it stands.
        if (!edit.Opened() || (refusal.empty() && !saved))
            refusal = what + G("没有保存。原因:") + edit.Error();
    }
    // Messages come after the block, once the edit is gone.
    if (!refusal.empty())
        Dialogs::Message_Box(refusal, Dialogs::Warning, what, parent);
    if (!kept_as.empty())
        Dialogs::Message_Box(what + G("列表文件无法完整读取(含有空字节,或超过 4 MB)。原文件没有丢失,已改名保存为:\n") +
                                 kept_as + G("\n新的列表文件保存了能读出的部分和这次的修改。"),
                             Dialogs::Warning, what + G("列表文件已损坏"), parent);
    // Whenever nothing was saved, the list is reloaded from the file so the rows and records match
    // it again.
    if (!saved)
        Load_List_File(shown, path);
    return saved;
}

std::string Entry_Gone(const std::string &what)
{
    return G("这个") + what + G("已被其他程序修改或删除,列表已更新为文件中的内容。");
}

bool Check_Hour_Minute(const QLineEdit *hour, const QLineEdit *minute, bool memo_page, QWidget *parent)
{
    std::string message = Calendar_Logic::Check_Hour_Minute(Text_Of(hour), Text_Of(minute), memo_page);
    if (message.empty())
        return true;
    Dialogs::Message_Box(message, Dialogs::Warning, G("设置错误"), parent);
    return false;
}

void Store_Music_Path_Changes(QLineEdit *field, int kind, QWidget *page)
{
    // The static flag lives in the lambda's single call operator, so every field connected here
    // shares it. Only the first failed write of the run is told, and later successful writes do
    // not reset it.
    QObject::connect(field, &QLineEdit::textChanged, page, [field, kind, page] {
        // The fields change with every key and both are filled at creation: one message is enough.
        static bool told = false;
        if (Reminder_Files::Write_Music_Path(kind, Text_Of(field)) || told)
            return;
        told = true;
        Tell_Setting_Not_Saved(page->window());
    });
}

void Show_Music_Path(QLineEdit *field, int kind)
{
    const QString path = Codec::To_Unicode(Reminder_Files::Read_Music_Path(kind));
    std::optional<QSignalBlocker> cut;
    // setText would cut a longer path to maxLength, so signals are blocked to keep the cut text
    // from being stored over the full path. Any other path fires the store handler, which writes
    // it back unchanged.
    if (path.size() > field->maxLength())
        cut.emplace(field);
    field->setText(path);
}

void Tell_Setting_Not_Saved(QWidget *parent)
{
    Dialogs::Message_Box(G("提醒设置没有保存。原因:无法写入 ") + Reminder_Files::Music_Settings_File(),
                         Dialogs::Warning, G("提醒设置"), parent);
}

void Choose_Music(QLineEdit *field, QWidget *parent)
{
    Dialogs::File_Request request;
    request.title = G("请选择提示时播放的音乐");
    request.file_name = Text_Of(field);
    // When the field's change handler is connected, it stores the new path.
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
