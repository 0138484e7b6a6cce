/*
 * Builds the hidden weather pop-up. Five auto-raised picture buttons are stacked 41 pixels apart,
 * one for each mark from '1' to '5', with a cancel button below them.
 */
#include "diary/Weather_Panel.h"

#include "diary/Diary_Pictures.h"
#include "diary/Pop_Up_Panel.h"
#include "platform/gui/Controls.h"

#include <QPushButton>
#include <QToolButton>

Weather_Panel::Weather_Panel(QWidget *parent)
    : QFrame(parent)
{
    Pop_Up_Panel::Set_Up(this, "菜单_天气选择", {283, 112, 72, 230});
    static const char *const names[5][2] = {{"按钮_天气_晴", "晴天"},
                                            {"按钮_天气_阴", "阴天"},
                                            {"按钮_天气_雨", "雨天"},
                                            {"按钮_天气_雪", "雪天"},
                                            {"按钮_天气_风", "刮风"}};
    for (int i = 0; i < 5; ++i) {
        // Button i sits at y = 2 + 41·i, so the fifth (i = 4) spans 166 to 207, which is where the
        // cancel button starts.
        QToolButton *button = Controls::Make<QToolButton>(this, names[i][0], 2, 2 + 41 * i, 68, 41);
        // The mark is '1' + i, so i = 0 gives '1', matching the index code - '1' used by
        // Button(code).
        button->setIcon(QIcon(Diary_Pictures::Weather(char('1' + i), QSize(64, 37))));
        button->setIconSize(QSize(64, 37));
        button->setToolTip(QString::fromUtf8(names[i][1]));
        button->setAutoRaise(true);
        m_buttons[std::size_t(i)] = button;
    }
    按钮_天气_取消天气设置 = Controls::Make<QPushButton>(this, "按钮_天气_取消天气设置", 2, 207, 68, 21);
    按钮_天气_取消天气设置->setText(QStringLiteral("取消"));
}
