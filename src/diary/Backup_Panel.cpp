/*
 * Lays out the backup panel: four 36-pixel-high extent buttons stacked from y 2 (at 2, 38, 74 and
 * 110), with the 20-pixel cancel button below at y 146. Pop_Up_Panel::Set_Up gives the panel its
 * name and its place over the window.
 */
#include "diary/Backup_Panel.h"

#include "diary/Pop_Up_Panel.h"
#include "platform/gui/Controls.h"

#include <QPushButton>

Backup_Panel::Backup_Panel(QWidget *parent)
    : QFrame(parent)
{
    Pop_Up_Panel::Set_Up(this, "菜单_日记备份", {26, 270, 136, 168});
    static const char *const names[4][2] = {{"按钮_备份_日", "备份本日日记"},
                                            {"按钮_备份_月", "备份本月日记"},
                                            {"按钮_备份_年", "备份本年日记"},
                                            {"按钮_备份_全部", "备份全部日记"}};
    for (int i = 0; i < 4; ++i) {
        QPushButton *button = Controls::Make<QPushButton>(this, names[i][0], 2, 2 + 36 * i, 132, 36);
        button->setText(QString::fromUtf8(names[i][1]));
        // Slot i holds extent i + 1, the mapping that Button(mode) reads back.
        m_buttons[std::size_t(i)] = button;
    }
    按钮_备份_取消 = Controls::Make<QPushButton>(this, "按钮_备份_取消", 2, 146, 132, 20);
    按钮_备份_取消->setText(QStringLiteral("取消"));
}
