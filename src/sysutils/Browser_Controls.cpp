/*
 * Builds the database browser's styled controls. Each helper creates or sets up one widget with an
 * object name, a fixed geometry and fixed colours, font or icon, and returns it for the caller to
 * connect.
 */
#include "sysutils/Browser_Controls.h"

#include "platform/gui/Controls.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace Browser_Controls {

QPushButton *Extended_Button(QWidget *parent, const char *name, const char *caption, QStyle::StandardPixmap icon,
                             QRect geometry)
{
    auto *button =
        Controls::Make<QPushButton>(parent, name, geometry.x(), geometry.y(), geometry.width(), geometry.height());
    button->setText(QString::fromUtf8(caption));
    // The icon comes from the parent's style, so parent must not be null.
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(12, 12));
    button->setFont(QFont(QStringLiteral("宋体"), 9));
    return button;
}

QLabel *Header_Label(QWidget *parent, const char *name, const char *caption, QRect geometry, Qt::Alignment align)
{
    auto *label = Controls::Make<QLabel>(parent, name, geometry.x(), geometry.y(), geometry.width(), geometry.height());
    label->setText(QString::fromUtf8(caption));
    // Vertical centring is always added to the caller's horizontal alignment.
    label->setAlignment(align | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E8F0FB, "
                                        "stop:1 #B9CDEB); color: #1F3B66;"));
    return label;
}

void Set_Up_Panel(QFrame *frame, const char *name, QRect geometry)
{
    frame->setObjectName(QString::fromUtf8(name));
    frame->setGeometry(geometry);
    frame->setFrameShape(QFrame::StyledPanel);
    // The selector names this frame alone. A plain QFrame selector would also colour and border
    // child labels, since QLabel derives from QFrame.
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: #F3F6FB; border: 1px solid #B9CDEB; }").arg(frame->objectName()));
}

} // namespace Browser_Controls
