/*
 * Runs an export of a whole table or search result on its own thread, through its own
 * Record_Source. Start registers the job as running work and starts Run. Run opens the source,
 * waits for locks, and exports with a keep_going that reads m_cancelled; it then queues
 * On_Thread_Ended to the job's thread, which joins, drops the registration and emits Finished. The
 * destructor cancels and joins a thread that has not been joined yet.
 */
#include "sysutils/Record_Export_Job.h"

#include "platform/core/Codec.h"
#include "platform/record_source/Record_Source.h"

#include <system_error>

Record_Export_Job::Record_Export_Job(Record_Set records, std::vector<std::string> field_names, std::string target,
                                     QObject *parent)
    : QObject(parent)
    , m_records(std::move(records))
    , m_field_names(std::move(field_names))
    , m_target(std::move(target))
{
}

Record_Export_Job::~Record_Export_Job()
{
    if (!m_thread.joinable())
        return;
    Cancel();
    m_thread.join(); // the export stops at its next record
}

bool Record_Export_Job::Start()
{
    // The job is registered before the thread starts, so quitting can cancel it from the first
    // record; the registration is dropped if no thread can be made.
    m_registration = std::make_unique<Running_Work::Registration>(G("数据库浏览器: 导出记录"), [this] { Cancel(); });
    try {
        m_thread = std::thread(&Record_Export_Job::Run, this);
    } catch (const std::system_error &) {
        m_registration.reset();
        return false;
    }
    return true;
}

void Record_Export_Job::Cancel() { m_cancelled = true; }

void Record_Export_Job::Run()
{
    const std::unique_ptr<Record_Source> source = Record_Source::Open(m_records.database_path);
    if (source) // off the UI thread: another program's short write is waited for
        source->Wait_For_Locks(2000);
    const bool opened = source && (m_records.search ? source->Open_Matching(m_records.table, m_records.search_field,
                                                                            m_records.search_pattern)
                                                    : source->Open_Table(m_records.table));
    if (opened && !m_cancelled)
        m_result = Record_Export::Write(*source, m_field_names, -1, m_target, [this] { return !m_cancelled; });
    // Queued to this object: dropped when the job is deleted (and its thread joined) first.
    QMetaObject::invokeMethod(this, &Record_Export_Job::On_Thread_Ended, Qt::QueuedConnection);
}

void Record_Export_Job::On_Thread_Ended()
{
    // The join happens on the job's own thread, before m_result is read for the signal.
    m_thread.join();
    m_registration.reset();
    Q_EMIT Finished(m_result, m_cancelled);
}
