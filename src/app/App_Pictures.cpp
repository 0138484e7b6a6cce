/*
 * Draws every picture of the shell with QPainter at run time, taking its colours from
 * Pictures::Accent and Pictures::Body so all pictures share one palette. The helpers in the
 * anonymous namespace supply the deep tone, fonts by pixel size, shrink-to-fit text, blank
 * canvases, vertical gradients and the lettered badge. Each public function paints one kind of
 * picture on a fresh canvas and returns it by value. The functions here keep no cache, so each
 * call paints again and callers store what they reuse.
 */
#include "app/App_Pictures.h"

#include "platform/gui/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// The deep tone for text, strips and edges is the accent with its value divided by 1.8, so a value
// of 180 becomes 100.
QColor Dark() { return Pictures::Accent().darker(180); }

// Sizes are set in pixels rather than points, so text keeps the same pixel size against these
// fixed-pixel pictures at any screen density. Qt substitutes another family when the named one is
// missing.
QFont Font(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

/** The font of pixels (or smaller, down to smallest) in which text fits on one line of width. */
QFont Font_Fitting(const QString &text, int width, int pixels, int smallest, bool bold = false)
{
    // Shrinks one pixel at a time until the text fits or smallest is reached, and at smallest the
    // text may still be wider than width. Example: pixels 12, smallest 10, width 120, and text 130
    // wide at 12 and 118 at 11; the loop stops at 11.
    QFont font = Font(pixels, bold);
    while (pixels > smallest && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPixelSize(--pixels);
    return font;
}

// The default transparent fill lets the unpainted parts of rounded or partial pictures show
// whatever lies beneath them.
QPixmap Blank(QSize size, QColor fill = Qt::transparent)
{
    QPixmap picture(size);
    picture.fill(fill);
    return picture;
}

QPixmap Badge(QSize size, QColor colour, const QString &glyph) { return Pictures::Badge(size, colour, glyph); }

// The gradient runs between the top-left and bottom-left points, so it is vertical for any width.
void Vertical_Gradient(QPainter &painter, const QRect &area, QColor top, QColor bottom)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(area, gradient);
}

} // namespace

namespace App_Pictures {

// One badge is added for each usual icon size, so the system can pick the closest size for the
// title bar and the tray instead of scaling a single picture.
QIcon Program_Icon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48})
        icon.addPixmap(Badge(QSize(side, side), Pictures::Accent(), QStringLiteral("Z")));
    return icon;
}

// Format_RGB32 has no alpha, and the gradient covers every pixel, so the image is opaque. The
// darker 26-pixel column on the left lies under the 26-wide hot buttons of Main_Window, and the
// rule at y 31 stops 24 pixels short of the right edge.
QImage Main_Background(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    Vertical_Gradient(painter, image.rect(), Pictures::Accent(), Dark());
    painter.fillRect(QRect(0, 0, 26, size.height()), Dark().darker(120));
    painter.setPen(Qt::white);
    painter.setFont(Font(14, true));
    painter.drawText(QRect(30, 2, 120, 30), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("ZANTO"));
    painter.setPen(QPen(Pictures::Accent().lighter(160), 1));
    painter.drawLine(30, 31, size.width() - 24, 31);
    return image;
}

// The top rule starts at x 26 so it does not cross the dark left column of the main background.
QPixmap Bottom_Strip(QSize size)
{
    QPixmap picture = Blank(size);
    QPainter painter(&picture);
    Vertical_Gradient(painter, picture.rect(), Dark(), Dark().darker(130));
    painter.setPen(QPen(Pictures::Accent().lighter(160), 1));
    painter.drawLine(26, 0, size.width(), 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 150));
    // For i 0 the inner loop runs j 0..2, for i 1 it runs j 0..1, and for i 2 only j 0: six 2x2
    // dots, cornered at (212, 48) and stepping 5 pixels left and up. With the strip at its design
    // top 497, they fall inside the grip label at 196, 531 (20 x 18).
    for (int i = 0; i < 3; ++i) // the resize grip: a triangle of dots where the grip label lies
        for (int j = 0; i + j < 3; ++j)
            painter.drawRect(QRect(212 - 5 * i, 48 - 5 * j, 2, 2));
    return picture;
}

QPixmap Hot_Button(int number, QSize size, bool selected)
{
    static const char *const names[] = {"快速", "网络", "电脑", "常用", "关于"};
    QPixmap picture = Blank(size, Dark().darker(120));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QRect face = picture.rect().adjusted(2, 1, -1, -1);
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Pictures::Body());
        painter.drawRoundedRect(face, 4, 4);
    }
    painter.setPen(selected ? Pictures::Accent() : QColor(230, 238, 250));
    painter.setFont(Font(11, selected));
    // Only numbers 1..5 have names; any other number draws the button face with no text. The name
    // is split after its first character, so a two-character name stands as one character per line
    // in the narrow column.
    QString text = number >= 1 && number <= 5 ? QString::fromUtf8(names[number - 1]) : QString();
    painter.drawText(face, Qt::AlignCenter, text.left(1) + '\n' + text.mid(1));
    return picture;
}

QPixmap Quick_Start_Title(QSize size)
{
    // Only the upper 13 pixels show: the page's command buttons lie over the rest.
    QPixmap picture = Blank(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Pictures::Accent().lighter(120));
    // The band is always 13 pixels high whatever size is given, and the rest of the canvas stays
    // transparent.
    painter.drawRoundedRect(QRectF(0, 0, size.width(), 13), 4, 4);
    painter.setPen(Qt::white);
    painter.setFont(Font(10, true));
    painter.drawText(QRect(0, 0, size.width(), 13), Qt::AlignCenter, QStringLiteral("快 速 启 动"));
    return picture;
}

// The band is inset 4 pixels at the top and bottom, so at the 31-pixel height Main_Window asks for
// it is 23 pixels high. It shades from a lighter to a darker accent, left to right.
QPixmap Common_Title(QSize size)
{
    QPixmap picture = Blank(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, size.width(), 0);
    band.setColorAt(0, Pictures::Accent().lighter(130));
    band.setColorAt(1, Pictures::Accent().darker(110));
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(0, 4, 0, -4), 6, 6);
    return picture;
}

QPixmap Page_Header(int page, QSize size)
{
    static const char *const captions[] = {"常用工具", "超级网络工具", "超级电脑工具"};
    static const char *const notes[] = {"常用程序一点即开", "网络U盘 邮件 搜索 天气", "进程 光驱 日记 日历 数据库"};
    static const char *const glyphs[] = {"常", "网", "电"};
    QPixmap picture = Blank(size);
    // The three arrays are indexed by page - 2, so only pages 2, 3 and 4 are drawn. Any other page
    // returns the blank transparent canvas.
    if (page < 2 || page > 4)
        return picture;
    // The upper part stays clear for the page title band that lies over it.
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(4, 58, Badge(QSize(40, 40), Pictures::Accent(), QString::fromUtf8(glyphs[page - 2])));
    painter.setPen(Dark());
    painter.setFont(Font(14, true));
    painter.drawText(QRect(50, 56, size.width() - 50, 22), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromUtf8(captions[page - 2]));
    painter.setPen(Dark().lighter(150));
    const QRect note_line(50, 78, size.width() - 52, 20);
    const QString note = QString::fromUtf8(notes[page - 2]);
    // The note tries 10 pixels and shrinks down to 8 to fit its line. Word wrap in drawText takes
    // over for text still too wide at 8.
    painter.setFont(Font_Fitting(note, note_line.width(), 10, 8));
    painter.drawText(note_line, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, note);
    return picture;
}

QPixmap Tool_Button(const QString &name, const QString &glyph, QSize size, bool hover)
{
    QPixmap picture = Blank(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 4.5 inset puts the 1- or 2-pixel outline on pixel centres, so it stays crisp under
    // antialiasing. Hover swaps in a white-to-body gradient and a thicker full-accent outline.
    QRectF card = QRectF(picture.rect()).adjusted(4.5, 4.5, -4.5, -4.5);
    QLinearGradient face(card.topLeft(), card.bottomLeft());
    face.setColorAt(0, hover ? Qt::white : Pictures::Body());
    face.setColorAt(1, hover ? Pictures::Body() : Pictures::Body().darker(108));
    painter.setPen(QPen(hover ? Pictures::Accent() : Pictures::Accent().lighter(160), hover ? 2 : 1));
    painter.setBrush(face);
    painter.drawRoundedRect(card, 8, 8);
    // The 36-pixel badge sits 8 pixels into the card and is centred vertically: the card's centre
    // minus half of 36.
    painter.drawPixmap(int(card.left()) + 8, int(card.center().y()) - 18,
                       Badge(QSize(36, 36), Pictures::Accent(), glyph));
    painter.setPen(Dark());
    // The name starts 50 pixels into the card, past the badge (8 + 36 plus a gap). It tries 12
    // pixels bold and shrinks to 10 before wrapping.
    const QRectF name_room = card.adjusted(50, 0, -4, 0);
    painter.setFont(Font_Fitting(name, int(name_room.width()), 12, 10, true));
    painter.drawText(name_room, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, name);
    return picture;
}

QPixmap Scroll_Thumb(QSize size, bool pressed)
{
    QPixmap picture = Blank(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor face = pressed ? Pictures::Accent().darker(120) : Pictures::Accent();
    painter.setPen(QPen(face.darker(140), 1));
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(2.5, 0.5, -2.5, -0.5), 4, 4);
    painter.setPen(QPen(QColor(255, 255, 255, 180), 1));
    // The three grip lines lie 3 pixels apart around the vertical middle, and the +0.5 puts each
    // 1-pixel line on a pixel centre. Example: a height of 40 gives lines at y 17.5, 20.5 and
    // 23.5.
    for (int y : {size.height() / 2 - 3, size.height() / 2, size.height() / 2 + 3})
        painter.drawLine(QPointF(6.5, y + 0.5), QPointF(size.width() - 6.5, y + 0.5));
    return picture;
}

QPixmap Scroll_Track(QSize size)
{
    QPixmap picture = Blank(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Pictures::Accent().lighter(150), 1));
    painter.setBrush(Pictures::Body().darker(106));
    // The track is inset 6.5 on each side, so it is width - 13 wide against width - 5 for a thumb
    // drawn at the same width.
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(6.5, 0.5, -6.5, -0.5), 5, 5);
    return picture;
}

std::vector<QPixmap> Menu_Icons()
{
    struct Icon
    {
        const char *glyph;
        QColor colour;
    };
    // The array order is the picture number that Menu_Entry::icon uses in Main_Menu.cpp.
    // Reordering these entries changes which picture every menu item shows.
    static const Icon icons[15] = {
        {"显", QColor(0x2b, 0x6c, 0xb0)}, {"电", QColor(0x6b, 0x46, 0xc1)}, {"网", QColor(0x2f, 0x85, 0x5a)},
        {"设", QColor(0x8a, 0x5a, 0x00)}, {"关", QColor(0x31, 0x82, 0xce)}, {"退", QColor(0xc5, 0x30, 0x30)},
        {"开", QColor(0x2c, 0x7a, 0x7b)}, {"合", QColor(0x2c, 0x7a, 0x7b)}, {"览", QColor(0x2c, 0x7a, 0x7b)},
        {"小", QColor(0x2b, 0x6c, 0xb0)}, {"工", QColor(0x4a, 0x55, 0x68)}, {"备", QColor(0xb7, 0x79, 0x1f)},
        {"恢", QColor(0xb7, 0x79, 0x1f)}, {"记", QColor(0xd5, 0x3f, 0x8c)}, {"历", QColor(0xdd, 0x6b, 0x20)},
    };
    std::vector<QPixmap> pictures;
    for (const Icon &icon : icons)
        pictures.push_back(Badge(QSize(16, 16), icon.colour, QString::fromUtf8(icon.glyph)));
    return pictures;
}

// A one-pixel frame of the deep tone surrounds a badge that fills the rest, so size must exceed 2
// x 2 for the badge to have any area.
QPixmap Mini_Window(QSize size)
{
    QPixmap picture = Blank(size, Dark());
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(QRect(QPoint(1, 1), size - QSize(2, 2)),
                       Badge(size - QSize(2, 2), Pictures::Accent(), QStringLiteral("Z")));
    return picture;
}

QImage About_Box(QSize size)
{
    QImage image = Pictures::Window_Skin(size, QStringLiteral("关于 ZANTO"), 28);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The content area is inset 40 on the sides and bottom and 60 at the top. The 96-pixel badge
    // takes its top-left corner, the heading and subtitle start 130 pixels right of it, and the
    // tool list starts 140 pixels down, below the badge.
    QRect content = image.rect().adjusted(40, 60, -40, -40);
    painter.drawPixmap(content.left(), content.top(), Badge(QSize(96, 96), Pictures::Accent(), QStringLiteral("Z")));
    painter.setPen(Dark());
    painter.setFont(Font(28, true));
    painter.drawText(content.adjusted(130, 0, 0, 0), Qt::AlignTop | Qt::AlignLeft,
                     QStringLiteral("ZANTO Version 1.0.0"));
    painter.setFont(Font(16));
    painter.drawText(content.adjusted(130, 50, 0, 0), Qt::AlignTop | Qt::AlignLeft,
                     QStringLiteral("新一代超级电脑&网络辅助工具"));
    painter.setFont(Font(13));
    painter.setPen(Dark().lighter(130));
    painter.drawText(content.adjusted(0, 140, 0, 0), Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("超级网络工具：超级网络U盘、邮件快递精灵、dodudo、星语天气预报\n"
                                    "超级电脑工具：进程管理专家、光驱小管家、doraz、日历薄、闹铃设定、\n"
                                    "　　　　　　　我的备忘录、数据库浏览器、注册表备份专家\n"
                                    "程序启动器：快速启动与常用工具"));
    return image;
}

QImage Shape_Mask(QSize size)
{
    QImage mask(size, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPainterPath outline;
    // The rounded rectangle spans size minus one, so its outline stays inside the image.
    // About_Window asks for 690 x 446, one pixel more each way than its 689 x 445 skin.
    outline.addRoundedRect(QRectF(0, 0, size.width() - 1, size.height() - 1), 8, 8);
    painter.drawPath(outline);
    return mask;
}

} // namespace App_Pictures
