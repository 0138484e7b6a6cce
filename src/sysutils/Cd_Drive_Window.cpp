/*
 * Builds the CD-tray tool window: a painted skin, two title buttons and three buttons whose clicks
 * go to static handlers. Once the window is created, it is shaped from its picture. The handlers
 * work through Cd_Drive and Program and report problems in message boxes; being static, they read
 * no member state. m_opening keeps how the window was opened and is handed to Shell_Link when the
 * window is destroyed.
 */
#include "sysutils/Cd_Drive_Window.h"

#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "platform/cd_drive/Cd_Drive.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Pictures.h"
#include "platform/processes/Processes.h"

#include <QPainter>
#include <QPushButton>

namespace {

// The drawing coordinates in Background and every control position assume this fixed size.
const QSize Window_Size(343, 185);

/** The background: the program's window picture with a disc and the tool's name on it. */
QImage Background()
{
    QImage picture = Pictures::Window_Skin(Window_Size, QStringLiteral("光驱小管家"));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(70, 62);
    painter.setPen(QPen(Pictures::Accent(), 2));
    painter.setBrush(QColor(0xDD, 0xE6, 0xF2));
    painter.drawEllipse(centre, 30, 30);
    painter.setBrush(Pictures::Body());
    painter.drawEllipse(centre, 8, 8);
    painter.setPen(QPen(Pictures::Accent().lighter(150), 1));
    painter.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree: the highlight starts at 30 degrees and spans
    // 60.
    painter.drawArc(QRectF(centre - QPointF(21, 21), QSizeF(42, 42)), 30 * 16, 60 * 16);
    Pictures::Set_Bold_Font(painter, 18);
    painter.setPen(Pictures::Accent());
    painter.drawText(QRect(120, 42, 200, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("光驱小管家"));
    return picture;
}

} // namespace

Cd_Drive_Window::Cd_Drive_Window(QWidget *parent)
    : Skinned_Window(parent)
{
    setWindowTitle(QStringLiteral("光驱小管家"));
    Set_Skin(Background());
    Place_Title_Buttons(QRect(260, 2, 21, 21), QRect(287, 2, 21, 21));
    auto button = [this](const char *name, int x, int y, int width, const char *caption) {
        // All three buttons share the height of 18.
        auto *made = Controls::Make<QPushButton>(this, name, x, y, width, 18);
        made->setText(QString::fromUtf8(caption));
        return made;
    };
    按钮_打开光驱 = button("按钮_打开光驱", 32, 104, 104, "打开光驱");
    按钮_关闭光驱 = button("按钮_关闭光驱", 32, 124, 104, "关闭光驱");
    按钮_浏览光盘内容 = button("按钮_浏览光盘内容", 167, 123, 118, "浏览光盘内容");
    // The lambdas capture nothing, since the handlers are static.
    connect(按钮_打开光驱, &QPushButton::clicked, this, [] { On_Open_Tray_Click(); });
    connect(按钮_关闭光驱, &QPushButton::clicked, this, [] { On_Close_Tray_Click(); });
    connect(按钮_浏览光盘内容, &QPushButton::clicked, this, [] { On_Browse_Disc_Click(); });
}

void Cd_Drive_Window::On_Window_Created()
{
    // The window takes the outline of its skin picture.
    Shape_From_Picture(this, Skin());
    Bring_To_Front();
}

void Cd_Drive_Window::On_Open_Tray_Click()
{
    // A disc the desktop mounted locks the door: it is unmounted first, and only that failure
    // is worth a word; no drive, no disc or a drive that cannot move its tray stay silent.
    std::string why;
    if (!Cd_Drive::Open_Door(&why) && !why.empty())
        Dialogs::Message_Box(G("光盘正在使用, 无法打开光驱:\n") + why, Dialogs::Warning, G("打开光驱失败"));
}

void Cd_Drive_Window::On_Close_Tray_Click() { Cd_Drive::Close_Door(); }

void Cd_Drive_Window::On_Browse_Disc_Click()
{
    // The drive is checked before the mount point, so "no drive" and "no disc" get their own
    // messages.
    if (Find_First_Cd_Drive().empty()) {
        Dialogs::Message_Box(G("在您的电脑未发现光驱!"), Dialogs::Warning, G("找不到光驱"));
        return;
    }
    std::string root = Cd_Drive::Mount_Point();
    if (root.empty()) {
        Dialogs::Message_Box(G("光驱中没有可以浏览的光盘!"), Dialogs::Warning, G("找不到光盘"));
        return;
    }
    Program::Open_Through_Desktop(root, root);
}

std::string Cd_Drive_Window::Find_First_Cd_Drive()
{
    std::vector<std::string> drives = Cd_Drive::List();
    // An empty list gives "".
    return drives.empty() ? std::string() : drives.front();
}

// The opening kept by Keep_Opening is handed back as the window goes.
void Cd_Drive_Window::On_Window_Destroy() { Shell_Link::Close_Standard(m_opening); }
