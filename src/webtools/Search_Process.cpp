/*
 * Opens the search window in a child process where possible. Open starts the program beside the
 * executable, passing the program directory, or writes Bring_To_Front when it already runs. The
 * child's "shown" lines become Window_Shown, and its end, however it comes, runs Close_Standard on
 * the kept opening and emits Closed. When the program is missing or fails to start, Open_Here
 * loads the window in this process and hands it the kept request.
 */
#include "webtools/Search_Process.h"

#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/gui/Windows.h"
#include "webtools/Search_Process_Protocol.h"
#include "webtools/Search_Window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <utility>

namespace {

/** The search program beside the executable (and nowhere else); "" when there is none. */
QString Search_Program()
{
    const QString path = QCoreApplication::applicationDirPath() + "/" + Search_Protocol::Program_Name;
    // A missing or non-executable file gives "", which makes Open fall back to Open_Here.
    return QFileInfo(path).isExecutable() ? path : QString();
}

} // namespace

Search_Process &Search_Process::Instance()
{
    // Parented to the application object, so the application must exist before the first call and
    // deletes the instance when it goes.
    static Search_Process *instance = new Search_Process(QCoreApplication::instance());
    return *instance;
}

Search_Process::Search_Process(QObject *parent)
    : QObject(parent)
    , m_process(new QProcess(this))
{
    // The child's error output goes straight to this process's, so standard output carries only
    // the protocol lines.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &Search_Process::On_Output);
    connect(m_process, &QProcess::finished, this, &Search_Process::On_Finished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Open_Here(); // the window in this process, with its own closing
    });
}

void Search_Process::Open(const Shell_Link::Open_Request &request)
{
    // The request is kept before any branch, so Open_Here and On_Finished find it whichever way
    // the window is opened.
    m_opening.Keep(request);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->write(Search_Protocol::Bring_To_Front);
        return;
    }
    const QString program = Search_Program();
    if (program.isEmpty()) {
        Open_Here();
        return;
    }
    m_process->start(program, {QString::fromStdString(Files::Native_Path(Program::Directory()).string())});
}

void Search_Process::Open_Here()
{
    Shell_Link::Open_Request request;
    // m_opening is emptied here and only its from_menu flag goes to the in-process window, whose
    // own On_Window_Destroy runs its closing.
    request.from_menu = std::exchange(m_opening, {}).From_Menu();
    if (Search_Window *window = Windows::Load<Search_Window>())
        window->Keep_Opening(request);
}

bool Search_Process::Is_Open() const
{
    return m_process->state() != QProcess::NotRunning || Windows::Is_Loaded<Search_Window>();
}

void Search_Process::Close()
{
    if (m_process->state() != QProcess::NotRunning)
        m_process->closeWriteChannel(); // the search process closes its window when its input ends
    Windows::Destroy<Search_Window>();
}

void Search_Process::On_Output()
{
    // readLine keeps the newline, which Shown also ends with; a partial line waits until the rest
    // arrives.
    while (m_process->canReadLine())
        if (m_process->readLine() == Search_Protocol::Shown)
            Q_EMIT Window_Shown();
}

void Search_Process::On_Finished()
{
    // The opening is taken out first, so m_opening is already empty when Close_Standard runs and
    // Closed is emitted.
    const Shell_Link::Opening opening = std::exchange(m_opening, {});
    Shell_Link::Close_Standard(opening);
    Q_EMIT Closed();
}
