/*
 * Runs backups and restores of the desktop settings through one Registry_Backup_Job at a time,
 * held in m_job. A click fills the shared file request, shows the dialog with the reminder timer
 * paused, and on confirmation starts the job; its status texts go to 标签_说明 and its outcome reaches
 * On_Job_Finished. That handler deletes the job, reports the outcome and, in an unattended run,
 * starts the close timer that destroys the window. On_Window_Created picks the unattended path
 * from State().Registry_Backup_Mode, and On_Window_Destroy resets that mode along with the shared
 * busy and reminder state.
 */
#include "sysutils/Registry_Backup_Window.h"

#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "platform/cn_calendar/Cn_Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/gui/Busy_Spinner.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Pictures.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {

const QSize Window_Size(689, 445);
// The window shape is cut from a skin one pixel wider and taller than Window_Size.
const QSize Shape_Size(690, 446);
constexpr int Reminder_Interval_Ms = 1000;
constexpr int Close_Delay_Ms = 100;

/** The background: the program's window picture with a settings box, an arrow and the tool's name. */
QImage Background()
{
    QImage picture = Pictures::Window_Skin(Window_Size, QStringLiteral("注册表备份专家"));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Pictures::Accent();
    painter.setPen(QPen(accent, 3));
    painter.setBrush(QColor(0xDD, 0xE6, 0xF2));
    // The box spans y 110 to 230, and its four lines at y 135, 157, 179 and 201 all fall inside
    // it.
    painter.drawRoundedRect(QRectF(420, 110, 150, 120), 12, 12);
    painter.setPen(QPen(accent.lighter(140), 2));
    for (int line = 0; line < 4; ++line)
        painter.drawLine(QPointF(440, 135 + 22 * line), QPointF(550, 135 + 22 * line));
    painter.setPen(QPen(accent, 6, Qt::SolidLine, Qt::RoundCap));
    // A shaft from y 245 to 290 and two strokes that meet at (495, 292) form a downward arrow.
    painter.drawLine(QPointF(495, 245), QPointF(495, 290));
    painter.drawLine(QPointF(478, 274), QPointF(495, 292));
    painter.drawLine(QPointF(512, 274), QPointF(495, 292));
    Pictures::Set_Bold_Font(painter, 22);
    painter.drawText(QRect(380, 300, 230, 40), Qt::AlignCenter, QStringLiteral("注册表备份专家"));
    return picture;
}

} // namespace

Registry_Backup_Window::Registry_Backup_Window(QWidget *parent)
    : Skinned_Window(parent)
{
    setWindowTitle(QStringLiteral("注册表备份专家"));
    Set_Skin(Background());
    Place_Title_Buttons(QRect(582, 5, 21, 21), QRect(609, 5, 21, 21));
    Build_Controls();
    // Description and pattern pairs separated by '|': backup files first, then all files.
    通用对话框_注册表文件.filter = G("注册表备份文件(*.rbak)|*.rbak|所有文件(*.*)|*.*");
    connect(按钮_备份注册表, &QPushButton::clicked, this, &Registry_Backup_Window::On_Backup_Click);
    connect(按钮_恢复注册表, &QPushButton::clicked, this, &Registry_Backup_Window::On_Restore_Click);
    connect(&时钟_关闭调用, &QTimer::timeout, this, &Registry_Backup_Window::On_Close_Timer);
}

// Deleting a running job cancels it and joins its thread; m_job is null once a job has finished.
Registry_Backup_Window::~Registry_Backup_Window() { delete m_job; }

void Registry_Backup_Window::Build_Controls()
{
    按钮_备份注册表 = Controls::Make<QPushButton>(this, "按钮_备份注册表", 125, 185, 171, 35);
    按钮_备份注册表->setText(QStringLiteral("开始备份注册表"));
    按钮_恢复注册表 = Controls::Make<QPushButton>(this, "按钮_恢复注册表", 125, 225, 171, 35);
    按钮_恢复注册表->setText(QStringLiteral("开始恢复注册表"));
    图片框_备份等待 = Controls::Make<Busy_Spinner>(this, "图片框_备份等待", 56, 120, 288, 184);
    图片框_备份等待->hide();
    标签_说明 = Controls::Make<QLabel>(this, "标签_说明", 57, 407, 562, 21);
    标签_说明->setTextFormat(Qt::PlainText);
    标签_说明->setAttribute(Qt::WA_TranslucentBackground);
    标签_说明->setText(QStringLiteral("::: 欢迎使用ZANTO超级网络&电脑辅助工具!"));
}

void Registry_Backup_Window::On_Window_Created()
{
    Bring_To_Front();
    // For 32 or 64 the window stays hidden and goes straight into that operation; any other mode
    // shows the shaped window.
    switch (State().Registry_Backup_Mode.load()) {
    case Registry_Backup_Work::Unattended_Backup:
        hide();
        On_Backup_Click();
        return;
    case Registry_Backup_Work::Unattended_Restore:
        hide();
        On_Restore_Click();
        return;
    default:
        Shape_From_Picture(this, Pictures::Window_Skin(Shape_Size, windowTitle()));
    }
}

std::string Registry_Backup_Window::Default_Backup_Name(const QDateTime &now)
{
    // The time as the clock shows it, but with characters every file system takes.
    const std::string time = Codec::From_Unicode(now.time().toString(QStringLiteral("HH时mm分ss秒")));
    // For 14:05:09 the time part is 14时05分09秒, with no colons; the date part comes before it and
    // .rbak after it.
    return CnCalendar::Format(now.date(), "%y-%m-%d ") + time + ".rbak";
}

void Registry_Backup_Window::On_Backup_Click()
{
    if (m_job)
        return; // one backup or restore at a time: they would share the settings file
    // Both buttons share this request, so each click sets the fields it relies on; a restore
    // leaves file_name and extension as the last backup set them.
    通用对话框_注册表文件.save = true;
    通用对话框_注册表文件.file_name = Default_Backup_Name(Clock::Now());
    通用对话框_注册表文件.extension = "rbak";
    通用对话框_注册表文件.title = G("请输入要保存的注册表备份文件名");
    Start_When_Confirmed(Registry_Backup_Job::Kind::Backup, Registry_Backup_Work::Unattended_Backup);
}

void Registry_Backup_Window::On_Restore_Click()
{
    if (m_job)
        return;
    通用对话框_注册表文件.save = false;
    通用对话框_注册表文件.title = G("请选择一个注册表备份文件(*.rbak)");
    Start_When_Confirmed(Registry_Backup_Job::Kind::Restore, Registry_Backup_Work::Unattended_Restore);
}

void Registry_Backup_Window::Start_When_Confirmed(Registry_Backup_Job::Kind kind, int unattended_mode)
{
    // A cancelled dialog leaves an interactive window open.
    if (Ask_For_File())
        Start_Job(kind, unattended_mode);
    else if (State().Registry_Backup_Mode == unattended_mode)
        Destroy(); // the hidden window of an unattended run has nothing left to do
}

bool Registry_Backup_Window::Ask_For_File()
{
    // The reminders would pop up over the dialog: they wait until it closes.
    Shell_Link::Set_Reminder_Timer(0);
    const bool confirmed = Dialogs::File_Dialog(通用对话框_注册表文件, this);
    Shell_Link::Set_Reminder_Timer(Reminder_Interval_Ms);
    return confirmed;
}

void Registry_Backup_Window::Start_Job(Registry_Backup_Job::Kind kind, int unattended_mode)
{
    // The job gets its own copy of the chosen file: the dialog may be asked again meanwhile.
    m_job = new Registry_Backup_Job(kind, 通用对话框_注册表文件.file_name, this);
    // Status texts come from the job's thread, but the label is changed here, on the window's
    // thread.
    connect(m_job, &Registry_Backup_Job::Status_Changed, this,
            [this](const std::string &text) { Controls::Set_Caption(标签_说明, text); });
    connect(
        m_job, &Registry_Backup_Job::Finished, this,
        [this, unattended_mode](Registry_Backup_Work::Outcome outcome) { On_Job_Finished(outcome, unattended_mode); });
    if (State().Registry_Backup_Mode == unattended_mode)
        hide();
    // Busy stays on until On_Job_Finished or On_Window_Destroy turns it off.
    Shell_Link::Set_Mini_Window_Busy(true);
    图片框_备份等待->show();
    // With no thread, the finish runs at once with Cancelled. Report_Of gives no message and no
    // status for that outcome, so only the spinner hides and an unattended window closes.
    if (!m_job->Start())
        On_Job_Finished(Registry_Backup_Work::Outcome::Cancelled, unattended_mode);
}

// The job's thread has ended: the user is told how it went, then the window waits for the next operation.
void Registry_Backup_Window::On_Job_Finished(Registry_Backup_Work::Outcome outcome, int unattended_mode)
{
    m_job->deleteLater(); // not before the current event is done, not inside the message box's loop
    m_job = nullptr;
    const QPointer<Registry_Backup_Window> self(this); // the message box runs events of its own
    const Registry_Backup_Work::Report report = Registry_Backup_Work::Report_Of(outcome);
    // No box appears for Editor_Not_Started or Cancelled.
    if (report.message)
        Dialogs::Message_Box(G(report.message), report.flags, G(report.title));
    // The window was destroyed while the box was open, so nothing of it may be touched.
    if (!self)
        return;
    if (report.status)
        Controls::Set_Caption(标签_说明, G(report.status));
    图片框_备份等待->hide();
    // An unattended run ends Close_Delay_Ms (100 ms) later, in On_Close_Timer.
    if (State().Registry_Backup_Mode == unattended_mode)
        Controls::Set_Timer(时钟_关闭调用, Close_Delay_Ms);
    Shell_Link::Set_Mini_Window_Busy(false);
}

void Registry_Backup_Window::On_Close_Timer()
{
    Controls::Set_Timer(时钟_关闭调用, 0);
    Destroy();
}

void Registry_Backup_Window::On_Window_Destroy()
{
    // Whatever ended the window, the next opening starts interactive, and the busy flag and the
    // reminders are put back as they were before any job or dialog.
    State().Registry_Backup_Mode = Registry_Backup_Work::Interactive;
    Shell_Link::Set_Mini_Window_Busy(false);
    Shell_Link::Set_Reminder_Timer(Reminder_Interval_Ms);
    Shell_Link::Close_Standard(m_opening);
}
