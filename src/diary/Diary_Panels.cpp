/*
 * Builds the two pop-up frames of the diary window, one of five weather buttons and one of four
 * backup buttons. Frame gives each the same boxed look and leaves it hidden at a fixed place. The
 * buttons are kept in m_buttons by index, and a cancel button sits below them.
 */
#include "diary/Diary_Panels.h"

#include "diary/Diary_Pictures.h"
#include "platform/gui/Controls.h"

#include <QPushButton>
#include <QToolButton>

namespace {

void Frame(QFrame *panel, const char *name, QRect place)
{
    panel->setObjectName(QString::fromUtf8(name));
    panel->setGeometry(place);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    panel->hide();
}

} // namespace

Weather_Panel::Weather_Panel(QWidget *parent) : QFrame(parent)
{
    // Five 41-pixel buttons from y 2 end at 207, where the cancel button starts. 207 plus its 21
    // pixels leaves 2 of the frame's 230.
    Frame(this, "菜单_天气选择", {283, 112, 72, 230});
    static const char *const names[5][2] = {{"按钮_天气_晴", "晴天"}, {"按钮_天气_阴", "阴天"}, {"按钮_天气_雨", "雨天"},
                                            {"按钮_天气_雪", "雪天"}, {"按钮_天气_风", "刮风"}};
    for (int i = 0; i < 5; ++i) {
        QToolButton *button = Controls::Make<QToolButton>(this, names[i][0], 2, 2 + 41 * i, 68, 41);
        // Index 0 to 4 becomes code '1' to '5', the codes that Diary_Pictures::Weather draws. '1'
        // reaches its default case, the sun.
        button->setIcon(QIcon(Diary_Pictures::Weather(char('1' + i), QSize(64, 37))));
        button->setIconSize(QSize(64, 37));
        button->setToolTip(QString::fromUtf8(names[i][1]));
        button->setAutoRaise(true);
        m_buttons[std::size_t(i)] = button;
    }
    按钮_天气_取消天气设置 = Controls::Make<QPushButton>(this, "按钮_天气_取消天气设置", 2, 207, 68, 21);
    按钮_天气_取消天气设置->setText(QStringLiteral("取消"));
}

Backup_Panel::Backup_Panel(QWidget *parent) : QFrame(parent)
{
    Frame(this, "菜单_日记备份", {26, 270, 136, 168});
    static const char *const names[4][2] = {{"按钮_备份_日", "备份本日日记"}, {"按钮_备份_月", "备份本月日记"},
                                            {"按钮_备份_年", "备份本年日记"}, {"按钮_备份_全部", "备份全部日记"}};
    for (int i = 0; i < 4; ++i) {
        // Four 36-pixel buttons from y 2 end at 146, where the 20-pixel cancel button starts. This
        // leaves 2 pixels of the frame's 168.
        QPushButton *button = Controls::Make<QPushButton>(this, names[i][0], 2, 2 + 36 * i, 132, 36);
        button->setText(QString::fromUtf8(names[i][1]));
        m_buttons[std::size_t(i)] = button;
    }
    按钮_备份_取消 = Controls::Make<QPushButton>(this, "按钮_备份_取消", 2, 146, 132, 20);
    按钮_备份_取消->setText(QStringLiteral("取消"));
}
