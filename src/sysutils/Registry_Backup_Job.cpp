/*
 * Starts the work on its own std::thread and brings the end back to the job: Run stores the
 * outcome and queues On_Thread_Ended to the job, which joins the thread, drops the running-work
 * registration and emits Finished. Cancel only sets the atomic flag that the work reads before
 * each step.
 */
#include "sysutils/Registry_Backup_Job.h"

#include "platform/core/Codec.h"

#include <system_error>

Registry_Backup_Job::Registry_Backup_Job(Kind kind, std::string archive_path, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_archive_path(std::move(archive_path))
{
}

Registry_Backup_Job::~Registry_Backup_Job()
{
    // Never started, or already joined in On_Thread_Ended.
    if (!m_thread.joinable())
        return;
    Cancel();
    m_thread.join(); // the step under way (a settings program run, a small archive) ends soon
}

bool Registry_Backup_Job::Start()
{
    const char *name = m_kind == Kind::Backup ? "注册表备份专家: 备份注册表" : "注册表备份专家: 恢复注册表";
    m_registration = std::make_unique<Running_Work::Registration>(G(name), [this] { Cancel(); });
    try {
        m_thread = std::thread(&Registry_Backup_Job::Run, this);
    } catch (const std::system_error &) {
        // The thread could not be created, so the registration is dropped and the work is no
        // longer listed as running.
        m_registration.reset();
        return false;
    }
    return true;
}

void Registry_Backup_Job::Cancel() { m_cancelled = true; }

void Registry_Backup_Job::Run()
{
    const auto status = [this](std::string_view text) { Q_EMIT Status_Changed(std::string(text)); };
    const auto cancelled = [this] { return m_cancelled.load(); };
    m_outcome = m_kind == Kind::Backup ? Registry_Backup_Work::Backup(m_archive_path, status, cancelled)
                                       : Registry_Backup_Work::Restore(m_archive_path, status, cancelled);
    // Queued to this object: dropped when the job is deleted (and its thread joined) first.
    QMetaObject::invokeMethod(this, &Registry_Backup_Job::On_Thread_Ended, Qt::QueuedConnection);
}

void Registry_Backup_Job::On_Thread_Ended()
{
    // Run queued this as its last step, so the join is short; m_outcome is read only after it.
    m_thread.join();
    m_registration.reset();
    Q_EMIT Finished(m_outcome);
}
