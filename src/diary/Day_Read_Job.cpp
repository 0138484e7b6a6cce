#include "diary/Day_Read_Job.h"

#include "diary/Diary_Store.h"
#include "platform/core/Codec.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTextDocument>
#include <QThread>

Day_Read Read_Day(const std::string &path)
{
    auto document = std::make_unique<QTextDocument>();
    Diary_Store::Day_Page page = Diary_Store::Read_Day_File(path, document.get());
    return {std::move(document), Diary_Store::Weather_Code_Of(page.text), std::move(page.protection), page.version};
}

Day_Read_Job::Day_Read_Job(const std::string &path, QObject *parent)
    : QObject(parent)
    , m_registration(std::make_unique<Running_Work::Registration>(
          G("读取日记"), [this] { Cancel(); }, Running_Work::On_Quit::End_Quietly))
{
    m_worker = std::thread(&Day_Read_Job::Run, this, path);
}

Day_Read_Job::~Day_Read_Job()
{
    Cancel();
    m_worker.join(); // a read is not interrupted: at most the time one read of a day takes
}

void Day_Read_Job::Cancel() { m_cancelled = true; }

/** The worker: the page built in a document of its own, which then moves to the UI thread. */
void Day_Read_Job::Run(const std::string &path)
{
    std::shared_ptr<Day_Read> page;
    if (!m_cancelled) {
        page = std::make_shared<Day_Read>(Read_Day(path));
        page->document->moveToThread(QCoreApplication::instance()->thread());
    }
    // Queued to this object: dropped when the job is gone before the UI thread gets to it.
    QMetaObject::invokeMethod(
        this,
        [this, page] {
            if (!m_cancelled && page)
                Q_EMIT Read(page);
            Q_EMIT Ended();
        },
        Qt::QueuedConnection);
    m_registration.reset();
}
