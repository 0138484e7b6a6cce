#pragma once

#include "platform/core/Running_Work.h"
#include "sysutils/Record_Export.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The export of every record of a table or search result, on a thread this job owns, through a
// record source of its own on the same file (the window's source stays with the window). While
// its thread runs it is registered as running work, so quitting asks first and cancels it; a
// cancelled export leaves the target file as it was. Deleting the job cancels it and waits for
// its thread.
class Record_Export_Job final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Record_Export_Job)

public:
    /** The records to export: a table, or the records of it whose field holds the keyword pattern. */
    struct Record_Set
    {
        std::string database_path;
        std::string table;
        bool search = false;
        std::string search_field;
        std::string search_pattern; // as Record_Source::Open_Matching takes it
    };

    /** field_names: the labels' names in order; target: the export file (GBK path). */
    Record_Export_Job(Record_Set records, std::vector<std::string> field_names, std::string target, QObject *parent);
    ~Record_Export_Job() override;

    /** Starts the thread; false when none could be started. */
    bool Start();
    /** Ends the export before its next record; nothing is written then. */
    void Cancel();

Q_SIGNALS:
    /** The thread has ended and is joined; cancelled tells that Cancel ended it (result Failed). */
    void Finished(Record_Export::Result result, bool cancelled);

private:
    void Run();
    void On_Thread_Ended();

    const Record_Set m_records;
    const std::vector<std::string> m_field_names;
    const std::string m_target;
    std::atomic<bool> m_cancelled {false};
    Record_Export::Result m_result = Record_Export::Result::Failed; // read after the join
    std::unique_ptr<Running_Work::Registration> m_registration;
    std::thread m_thread;
};
