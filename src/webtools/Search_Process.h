#pragma once

#include "common/Shell_Link.h"

#include <QObject>

class QProcess;

// The search window runs in a process of its own, so that the browser engine's memory and helper
// processes are all given back when the window closes. This side starts that process once, brings
// its window to the front when it is opened again, and runs the window's closing contract when
// the process ends, however it ends. Without the search program it opens the window in this process.
class Search_Process final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Search_Process)

public:
    /** The one instance, created on first use and owned by the application. */
    static Search_Process &Instance();

    /** Opens the search window, or brings it to the front when it is open. */
    void Open(const Shell_Link::Open_Request &request = {});
    /** Whether the search window is open (in its process or in this one). */
    bool Is_Open() const;
    /** Asks the search process to close its window, as its close button does. */
    void Close();

Q_SIGNALS:
    /** The search process has shown its window. */
    void Window_Shown();
    /** The search window has closed and the closing contract has run. */
    void Closed();

private:
    explicit Search_Process(QObject *parent);
    void On_Output();
    void On_Finished();
    /** The search window in this process, opened as the search process would have been. */
    void Open_Here();

    QProcess *m_process;
    Shell_Link::Opening m_opening; // of the window in the search process, until it ends
};
