#pragma once

#include "platform/core/Running_Work.h"
#include "sysutils/Registry_Backup_Work.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

// One backup or restore of the desktop settings on a thread this job owns. The job lives on the UI
// thread and reports through signals; while its thread runs it is registered as running work, so
// quitting asks first and cancels it. Deleting the job cancels it and waits for its thread.
class Registry_Backup_Job final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Registry_Backup_Job)

public:
    enum class Kind { Backup, Restore };

    /** archive_path: the backup file written or read (GBK). */
    Registry_Backup_Job(Kind kind, std::string archive_path, QObject *parent);
    ~Registry_Backup_Job() override;

    /** Starts the thread; false when none could be started. */
    bool Start();
    /** Ends the work before its next step: a cancelled backup writes no file, a cancelled restore loads nothing. */
    void Cancel();

Q_SIGNALS:
    /** A step began: its status text (GBK), queued to the receiver. */
    void Status_Changed(const std::string &text);
    /** The thread has ended and is joined; the job may be deleted. */
    void Finished(Registry_Backup_Work::Outcome outcome);

private:
    void Run();
    void On_Thread_Ended();

    const Kind m_kind;
    const std::string m_archive_path;
    std::atomic<bool> m_cancelled {false};
    Registry_Backup_Work::Outcome m_outcome = Registry_Backup_Work::Outcome::Cancelled; // read after the join
    std::unique_ptr<Running_Work::Registration> m_registration;
    std::thread m_thread;
};
