#include "webtools/Weather_Fetch_Job.h"

#include "platform/http/Http.h"

#include <QMetaObject>

#include <algorithm>

Weather_Fetch_Job::Weather_Fetch_Job(const std::string &address, QObject *parent)
    : QObject(parent)
{
    m_worker = std::thread(&Weather_Fetch_Job::Run, this, address);
}

Weather_Fetch_Job::~Weather_Fetch_Job()
{
    Cancel();
    m_worker.join(); // the request notices the cancel within a second
}

void Weather_Fetch_Job::Cancel() { m_cancelled = true; }

/** The worker: one GET, the body up to its first NUL, parsed; its records posted to the UI thread. */
void Weather_Fetch_Job::Run(const std::string &address)
{
    Http::Get_Limits limits;
    limits.max_bytes = Weather_Page::Max_Page_Bytes;
    limits.cancelled = [this] { return m_cancelled.load(); };
    std::string page = Http::Get(address, limits).value_or("");
    page.resize(std::min(page.size(), page.find('\0')));
    if (page.empty()) // a failed request: no page comes, the window waits until the user ends it
        return;
    auto records = std::make_shared<std::vector<Forecast_Record>>(Weather_Page::Parse(page));
    if (m_cancelled)
        return;
    // Queued to this object: dropped when the job is gone before the UI thread gets to it.
    QMetaObject::invokeMethod(
        this,
        [this, records] {
            if (!m_cancelled)
                Q_EMIT Page_Parsed(*records);
        },
        Qt::QueuedConnection);
}
