#pragma once

#include "platform/core/File_Version.h"
#include "platform/core/Running_Work.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class QTextDocument;

/** A day file read and its page built, ready to be given to the editor. */
struct Day_Read
{
    /** The page; no layout yet, so that the editor lays it out as it shows it. */
    std::unique_ptr<QTextDocument> document;
    /** The weather character at the end of the file, "" for an empty file. */
    std::string weather_code;
    /** See Diary_Store::Day_Page::protection: why the page is never written, "" when it may be. */
    std::string protection;
    /** The file as it was read. */
    File_Version version;
};

/** Reads the day file and builds its page, on the calling thread. */
Day_Read Read_Day(const std::string &path);

// One read of a large day file: a worker reads it and builds its page off the UI thread and hands
// it over by a signal. Deleting the job waits for the worker.
class Day_Read_Job final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Day_Read_Job)

public:
    /** Day files larger than this are read by a job; smaller ones are read at once. */
    static constexpr long long Background_Bytes = 256 << 10;

    /** Starts the worker at once on the day file. */
    Day_Read_Job(const std::string &path, QObject *parent);
    ~Day_Read_Job() override;

    /** Read does not come any more; Ended still does. */
    void Cancel();

Q_SIGNALS:
    /** The page as read, its document living on the UI thread, unless cancelled. */
    void Read(const std::shared_ptr<Day_Read> &page);
    /** The worker is done, on the UI thread, after Read; the job can be deleted without waiting. */
    void Ended();

private:
    void Run(const std::string &path);

    std::atomic<bool> m_cancelled {false};
    /** Held by the worker until its last step, so that quitting waits for it without asking. */
    std::unique_ptr<Running_Work::Registration> m_registration;
    std::thread m_worker;
};
