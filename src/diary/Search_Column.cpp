/*
 * Builds the search column's keyword box, search button, hide button and result list, and runs a
 * search when the button is clicked. The hits fill the list, which is then shown with its hide
 * button and announced by Results_Shown(true). Selecting a hit emits Day_Chosen with the date its
 * text reads as. Hiding emits Results_Shown(false).
 */
#include "diary/Search_Column.h"

#include "diary/Diary_Search.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

Search_Column::Search_Column(QWidget *window)
    : QWidget(window)
{
    setGeometry(26, 173, 205, 264);
    // The label paints its own background white; without setAutoFillBackground, the palette's
    // Window colour would not be drawn.
    auto *keyword_label = Controls::Make_Captioned<QLabel>(this, "外型框_背景6", 1, 0, 203, 18, " 关键字:");
    keyword_label->setAutoFillBackground(true);
    QPalette palette = keyword_label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    keyword_label->setPalette(palette);
    编辑框_搜索关键字 = Controls::Make<QLineEdit>(this, "编辑框_搜索关键字", 50, 1, 76, 16);
    编辑框_搜索关键字->setFrame(false);
    按钮_搜索日记 = Controls::Make_Captioned<QPushButton>(this, "按钮_搜索日记", 130, 1, 73, 16, "搜索日记");
    按钮_隐藏搜索结果 =
        Controls::Make_Captioned<QPushButton>(this, "按钮_隐藏搜索结果", 0, 19, 205, 18, "关闭搜索结果显示区");
    按钮_隐藏搜索结果->hide();
    列表框_搜索结果显示 = Controls::Make<QListWidget>(this, "列表框_搜索结果显示", 0, 37, 205, 227);
    列表框_搜索结果显示->hide();

    connect(按钮_搜索日记, &QPushButton::clicked, this, &Search_Column::On_Search_Click);
    connect(列表框_搜索结果显示, &QListWidget::itemSelectionChanged, this, &Search_Column::On_Search_Result_Selected);
    connect(按钮_隐藏搜索结果, &QPushButton::clicked, this, &Search_Column::On_Hide_Search_Results_Click);
}

void Search_Column::On_Search_Click()
{
    {
        // Blocked so that clearing and refilling the list do not fire itemSelectionChanged, which
        // would run On_Search_Result_Selected.
        QSignalBlocker quiet(列表框_搜索结果显示);
        列表框_搜索结果显示->clear();
    }
    // Search runs the event loop between its steps, so this widget may be destroyed meanwhile; the
    // QPointer turns null if it is.
    QPointer<Search_Column> self = this;
    std::vector<std::string> hits = Diary_Search::Search(编辑框_搜索关键字->text(), [] { Program::Process_Events(); });
    if (!self)
        return; // the window was closed meanwhile
    if (hits.empty()) {
        Dialogs::Message_Box(G("搜索已经完毕!没有找到包含您查找的关键字的日记!"), Dialogs::Ok, G("没有找到"), window());
        return;
    }
    {
        QSignalBlocker quiet(列表框_搜索结果显示);
        for (const std::string &hit : hits)
            列表框_搜索结果显示->addItem(Codec::To_Unicode(hit));
    }
    按钮_隐藏搜索结果->show();
    列表框_搜索结果显示->show();
    Q_EMIT Results_Shown(true);
}

void Search_Column::On_Search_Result_Selected()
{
    QListWidgetItem *item = 列表框_搜索结果显示->currentItem();
    if (!item)
        return;
    // Each listed text is converted back to the stored encoding before it is read as a date.
    QDate date = Clock::From_Text(Codec::From_Unicode(item->text())).date();
    if (date.isValid()) // a folder name that reads as no date chooses none
        Q_EMIT Day_Chosen(date);
}

void Search_Column::On_Hide_Search_Results_Click()
{
    按钮_隐藏搜索结果->hide();
    列表框_搜索结果显示->hide();
    Q_EMIT Results_Shown(false);
}
