/*
 * Fetches the weather page on one detached thread per Start and hands it to the UI thread through
 * the shared Forecast_Page_Text, where an empty text means no page yet. Each worker owns its
 * Download flag through a shared_ptr, while the running list keeps only weak_ptrs. A finished
 * worker's entry therefore expires, and Cancel_All reaches only downloads still held.
 */
#include "webtools/Weather_Download.h"

#include "common/Process_State.h"
#include "platform/gui/Ui_Thread.h"
#include "platform/http/Http.h"
#include "webtools/Weather_Page.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Download
{
    std::atomic<bool> cancelled{false};
};

std::mutex downloads_mutex;
std::vector<std::weak_ptr<Download>> running;

void Track(const std::shared_ptr<Download> &download)
{
    std::lock_guard lock(downloads_mutex);
    // Expired entries are dropped on each new download, so the list does not grow with finished
    // workers.
    std::erase_if(running, [](const std::weak_ptr<Download> &entry) { return entry.expired(); });
    running.push_back(download);
}

/** The worker: one GET, the body up to its first NUL published whole, then the UI thread woken. */
void Download_Forecast_Page_Thread(const std::shared_ptr<Download> &download, const std::string &address)
{
    Http::Get_Limits limits;
    limits.max_bytes = Weather_Page::Max_Page_Bytes;
    limits.cancelled = [download] { return download->cancelled.load(); };
    std::string page = Http::Get(address, limits);
    // find yields npos when the body holds no NUL, so the min keeps the whole body.
    page.resize(std::min(page.size(), page.find('\0')));
    if (download->cancelled)
        return;
    State().Forecast_Page_Text.Set(page);
    Ui_Thread::Post(QCoreApplication::instance(), [] {}); // wakes a wait that sleeps until an event
}

} // namespace

namespace Weather_Download {

void Start()
{
    State().Forecast_Page_Text.Set("");
    auto download = std::make_shared<Download>();
    Track(download);
    std::thread(Download_Forecast_Page_Thread, download, Weather_Page::Address()).detach();
}

void Wait_For_Page()
{
    for (;;) {
        if (!State().Forecast_Page_Text.Get().empty())
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (State().Weather_Fetch_Idle != 0)
            return;
    }
}

void Cancel_All()
{
    std::lock_guard lock(downloads_mutex);
    for (const std::weak_ptr<Download> &entry : running)
        if (const std::shared_ptr<Download> download = entry.lock())
            download->cancelled = true;
    // The list is cleared after flagging, so later Starts track only their own downloads.
    running.clear();
}

} // namespace Weather_Download
