// The weather window's controls, built from its control table.
#include "webtools/Weather_Window.h"

#include "platform/gui/Controls.h"
#include "webtools/Weather_Pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QLabel *Transparent_Label(QWidget *parent, const char *name, int x, int y, int width, int height)
{
    auto *label = Controls::Make<QLabel>(parent, name, x, y, width, height);
    label->setTextFormat(Qt::PlainText); // texts from the page: never markup
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

} // namespace

void Weather_Window::Build_Controls()
{
    编辑框_搜索 = Controls::Make<QLineEdit>(this, "编辑框_搜索", 370, 75, 173, 14);
    编辑框_搜索->setFrame(false);
    按钮_搜索 = Controls::Make<QPushButton>(this, "按钮_搜索", 549, 72, 53, 18);
    按钮_搜索->setText(QStringLiteral("搜索"));
    树型框_表显示 = Controls::Make<QTreeWidget>(this, "树型框_表显示", 30, 138, 175, 229);
    树型框_表显示->setHeaderHidden(true);
    树型框_表显示->setRootIsDecorated(false);
    树型框_表显示->setIconSize(QSize(23, 23));
    图片框_更新等待 = Controls::Make<Waiting_Picture>(this, "图片框_更新等待", 30, 137, 175, 230);
    标签_更新数据1 = Controls::Make<QLabel>(图片框_更新等待, "标签_更新数据1", 21, 166, 120, 14);
    标签_更新数据1->setText(QStringLiteral("正在更新网络数据"));
    标签_更新数据2 = Controls::Make<QLabel>(图片框_更新等待, "标签_更新数据2", 42, 183, 79, 14);
    标签_更新数据2->setText(QStringLiteral("  请稍后..."));
    图片框_更新等待->hide();
    按钮_刷新显示 = Controls::Make<QPushButton>(this, "按钮_刷新显示", 30, 368, 175, 19);
    按钮_刷新显示->setText(QStringLiteral("刷新显示    "));
    标签_地区名称 = Transparent_Label(this, "标签_地区名称", 366, 126, 186, 16);
    标签_地区名称->setText(QStringLiteral("天气预报精灵"));
    Build_Day_Labels();
    标签_说明显示 = Transparent_Label(this, "标签_说明显示", 55, 409, 564, 16);
    标签_说明显示->setText(QStringLiteral("::: 欢迎使用星语天气预报精灵,希望您有一个好心情!"));
}

void Weather_Window::Build_Day_Labels()
{
    标签_日期1 = Transparent_Label(this, "标签_日期1", 286, 201, 71, 16);
    标签_天气1 = Transparent_Label(this, "标签_天气1", 456, 201, 130, 16);
    标签_气温1 = Transparent_Label(this, "标签_气温1", 404, 173, 130, 16);
    标签_风力1 = Transparent_Label(this, "标签_风力1", 417, 230, 130, 16);
    图片框_日期1 = Transparent_Label(this, "图片框_日期1", 606, 192, 31, 31);
    标签_日期2 = Transparent_Label(this, "标签_日期2", 269, 316, 71, 16);
    标签_天气2 = Transparent_Label(this, "标签_天气2", 439, 315, 130, 16);
    标签_气温2 = Transparent_Label(this, "标签_气温2", 387, 287, 130, 16);
    标签_风力2 = Transparent_Label(this, "标签_风力2", 402, 344, 130, 16);
    图片框_日期2 = Transparent_Label(this, "图片框_日期2", 589, 307, 31, 31);
    for (QLabel *picture : {图片框_日期1, 图片框_日期2})
        picture->setAlignment(Qt::AlignCenter);
}
