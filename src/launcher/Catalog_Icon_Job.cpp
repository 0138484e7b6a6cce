#include "launcher/Catalog_Icon_Job.h"

#include "common/Catalog.h"
#include "platform/icon_file/Icon_File.h"

#include <QMetaObject>

namespace {

// Pictures handed over at a time: a screenful, so the tree is drawn again once per screen.
constexpr size_t Batch = 64;

} // namespace

Catalog_Icon_Job::Catalog_Icon_Job(int size)
    : m_size(size)
    , m_worker(&Catalog_Icon_Job::Run, this)
{
}

Catalog_Icon_Job::~Catalog_Icon_Job()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_give_up = true;
    m_wake.notify_one();
    m_worker.join();
}

void Catalog_Icon_Job::Request(const std::string &icon_name)
{
    {
        std::lock_guard lock(m_mutex);
        m_wanted.push_back(icon_name);
    }
    m_wake.notify_one();
}

/** The worker: decodes what is wanted, handing over a batch whenever it is full or nothing more waits. */
void Catalog_Icon_Job::Run()
{
    Pictures done;
    const auto hand_over = [this, &done] {
        // Queued to this object: dropped when the job is gone before the UI thread gets to it.
        QMetaObject::invokeMethod(
            this, [this, pictures = std::move(done)] { Q_EMIT Decoded(pictures); }, Qt::QueuedConnection);
        done.clear();
    };
    for (;;) {
        std::string icon_name;
        {
            std::unique_lock lock(m_mutex);
            if (m_wanted.empty() && !done.empty()) {
                lock.unlock();
                hand_over();
                continue;
            }
            m_wake.wait(lock, [this] { return m_stopping || !m_wanted.empty(); });
            if (m_stopping)
                return;
            icon_name = std::move(m_wanted.front());
            m_wanted.pop_front();
        }
        done.emplace_back(icon_name, Icon_File::Read(Common::Read_Catalog_Icon_File(icon_name), m_size, &m_give_up));
        if (done.size() >= Batch)
            hand_over();
    }
}
