// The search window's controls, built from its control table.
#include "webtools/Search_Window.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Pictures.h"
#include "platform/html_view/Html_View.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace {

/** A browser button's picture: its sign drawn in the program's colour, lighter under the mouse. */
QPixmap Browser_Button_Picture(const QString &sign, QSize size, bool hover)
{
    // The pixmap starts transparent so that only the sign shows over the window's skin. The glyph
    // is two pixels shorter than the button, so a 14-pixel-high button gets a 12-pixel sign
    // centred in it.
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(hover ? Pictures::Accent().lighter(150) : Pictures::Accent());
    QFont font = painter.font();
    font.setPixelSize(size.height() - 2);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    return pixmap;
}

/** The drop-down buttons show a down arrow. */
QPushButton *Drop_Down_Button(QWidget *parent, const char *name, int x, int y)
{
    // Every drop-down button is 18 by 17. It sits one pixel inside the 19-pixel-high frame label
    // behind it.
    auto *button = Controls::Make<QPushButton>(parent, name, x, y, 18, 17);
    button->setText(QStringLiteral("▼"));
    button->setStyleSheet(QStringLiteral("font-size: 8px; padding: 0px;"));
    return button;
}

QLabel *Frame_Label(QWidget *parent, const char *name, int x, int y, int width, int height)
{
    // This is a white boxed label laid behind a control and its drop-down button, which sit one
    // pixel inside it.
    auto *label = Controls::Make<QLabel>(parent, name, x, y, width, height);
    label->setFrameShape(QFrame::Box);
    label->setStyleSheet(QStringLiteral("background: white; color: #4a6a90;"));
    return label;
}

} // namespace

void Search_Window::Build_Controls()
{
    标签4 = Controls::Make<QLabel>(this, "标签4", 22, 98, 730, 14);
    标签4->setStyleSheet(QStringLiteral("background: #dde6f2;"));
    // For example, the frame spans x 311 to 497. The display label starts one pixel inside at 312
    // and is 165 wide, so the drop-down button follows at 478.
    标签_背景1 = Frame_Label(this, "标签_背景1", 311, 74, 186, 19);
    标签_搜索引擎显示 = Controls::Make<QLabel>(this, "标签_搜索引擎显示", 312, 75, 165, 17);
    标签_搜索引擎显示->setTextFormat(Qt::PlainText);
    按钮_下拉搜索引擎列表 = Drop_Down_Button(this, "按钮_下拉搜索引擎列表", 478, 75);
    标签_背景2 = Frame_Label(this, "标签_背景2", 579, 74, 105, 19);
    // The box is 84 wide from x 580, so it ends at 664 and the keyword list button at 665 sits
    // right beside it inside 标签_背景2.
    编辑框_搜索关键字 = Controls::Make<QLineEdit>(this, "编辑框_搜索关键字", 580, 75, 84, 17);
    编辑框_搜索关键字->setFont(QFont(QStringLiteral("宋体")));
    编辑框_搜索关键字->setFrame(false);
    按钮_关键字列表 = Drop_Down_Button(this, "按钮_关键字列表", 665, 75);
    按钮_开始搜索 = Controls::Make<QPushButton>(this, "按钮_开始搜索", 686, 74, 61, 19);
    按钮_开始搜索->setText(QStringLiteral("搜 索"));
    Build_Browser_Buttons();

    外形框1 = Controls::Make<QFrame>(this, "外形框1", 22, 112, 731, 346);
    外形框1->setFrameShape(QFrame::Box);
    // The view is placed at -2,-2 and is 4 and 3 pixels larger than 外形框1. It overhangs the frame
    // on every side, so the frame clips away the view's own edges.
    超文本浏览框1 = Controls::Make<Html_View>(外形框1, "超文本浏览框1", -2, -2, 735, 349);
    说明区域 = Controls::Make<QLabel>(this, "说明区域", 55, 465, 657, 16);
    说明区域->setTextFormat(Qt::PlainText); // the browser's texts come from pages: never markup
    说明区域->setAttribute(Qt::WA_TranslucentBackground);

    // The pop-up panels lie over the browser.
    列表框_搜索引擎列表 = Controls::Make<QListWidget>(this, "列表框_搜索引擎列表", 311, 94, 377, 330);
    // The panels are created after the browser so that, as later siblings, they stack above it.
    // Both start hidden.
    列表框_搜索引擎列表->hide();
    外形框_搜索记录背景 = Controls::Make<QFrame>(this, "外形框_搜索记录背景", 579, 94, 169, 360);
    外形框_搜索记录背景->setFrameShape(QFrame::Box);
    // The filled background keeps the browser underneath from showing through around the history
    // list and the clear button.
    外形框_搜索记录背景->setAutoFillBackground(true);
    外形框_搜索记录背景->hide();
    // The list and the clear button are children of the panel, so hiding the panel hides them too.
    列表框_搜索记录 = Controls::Make<QListWidget>(外形框_搜索记录背景, "列表框_搜索记录", 2, 2, 165, 336);
    按钮_删除记录 = Controls::Make<QPushButton>(外形框_搜索记录背景, "按钮_删除记录", 2, 339, 162, 19);
    按钮_删除记录->setText(QStringLiteral("清空记录"));
}

void Search_Window::Build_Browser_Buttons()
{
    struct Button_Place
    {
        // This is a reference to the member pointer, so assigning place.button in the loop sets
        // the window's own field.
        Picture_Button *&button;
        const char *name;
        QString sign;
        QRect geometry;
    };
    const Button_Place places[] = {
        {图形按钮_后退, "图形按钮_后退", QStringLiteral("◀"), {33, 97, 14, 14}},
        {图形按钮_前进, "图形按钮_前进", QStringLiteral("▶"), {56, 97, 14, 14}},
        {图形按钮_刷新, "图形按钮_刷新", QStringLiteral("↻"), {79, 97, 15, 14}},
        {图形按钮_停止, "图形按钮_停止", QStringLiteral("■"), {104, 97, 15, 14}},
        {图形按钮_主页, "图形按钮_主页", QStringLiteral("⌂"), {128, 96, 15, 15}},
        {图形按钮_保存, "图形按钮_保存", QStringLiteral("⇩"), {156, 96, 15, 15}},
    };
    for (const Button_Place &place : places) {
        const QRect &g = place.geometry;
        place.button = Controls::Make<Picture_Button>(this, place.name, g.x(), g.y(), g.width(), g.height());
        // Each button gets two pictures of its sign at its own size: the normal one and the
        // lighter one shown under the mouse.
        place.button->Set_Pictures(Browser_Button_Picture(place.sign, g.size(), false),
                                   Browser_Button_Picture(place.sign, g.size(), true));
    }
}
