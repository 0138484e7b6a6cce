#include "sysutils/Keyword_Search_Bar.h"

#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"
#include "sysutils/Browser_Controls.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Browser_Controls::Extended_Button;
using Browser_Controls::Header_Label;

// One pixel left of the window, so that the title label's left border is off the window.
Keyword_Search_Bar::Keyword_Search_Bar(QWidget *window)
    : QWidget(window)
{
    setGeometry(-1, 0, 662, 32);
    标签_标题 = Header_Label(this, "标签_标题", "字段名:", {0, 0, 258, 32}, Qt::AlignRight);
    标签_标题背景 =
        Header_Label(this, "标签_标题背景", "                        关键字:", {256, 0, 404, 32}, Qt::AlignLeft);
    // The caption's 24 leading blanks place it just before the keyword box in a font of fixed
    // pitch with blanks 6 pixels wide.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(10);
    标签_标题背景->setFont(fixed);
    组合框_字段显示 = Controls::Make<QComboBox>(this, "组合框_字段显示", 262, 5, 124, 20);
    编辑框_关键字 = Controls::Make<QLineEdit>(this, "编辑框_关键字", 448, 6, 124, 20);
    按钮_查找关键字 =
        Extended_Button(this, "按钮_查找关键字", "查 找", QStyle::SP_FileDialogContentsView, {579, 6, 68, 19});
    using Side = Edge_Anchors::Side;
    m_anchors.Take(this, {{标签_标题背景, Side::Width}, {编辑框_关键字, Side::Width}, {按钮_查找关键字, Side::Left}});
}

void Keyword_Search_Bar::Set_Fields(const std::vector<std::string> &names)
{
    组合框_字段显示->clear();
    for (const std::string &name : names)
        组合框_字段显示->addItem(Codec::To_Unicode(name));
}

std::vector<std::string> Keyword_Search_Bar::Fields() const
{
    std::vector<std::string> names;
    for (int i = 0; i < 组合框_字段显示->count(); ++i)
        names.push_back(Codec::From_Unicode(组合框_字段显示->itemText(i)));
    return names;
}

void Keyword_Search_Bar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_anchors.Apply(this);
}
