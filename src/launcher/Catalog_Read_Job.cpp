#include "launcher/Catalog_Read_Job.h"

#include "common/Catalog.h"
#include "platform/core/Codec.h"
#include "platform/core/Heap.h"

#include <QMetaObject>

namespace {

Catalog_Listing Listing_Of(std::vector<Common::Catalog_Outline_Category> outline, Common::Catalog_State state)
{
    Catalog_Listing listing;
    listing.state = state;
    listing.categories.reserve(outline.size());
    for (Common::Catalog_Outline_Category &category : outline) {
        Catalog_Listing::Category entry {Codec::To_Unicode(category.name), {}};
        entry.items.reserve(category.items.size());
        for (Common::Catalog_Outline_Item &item : category.items)
            entry.items.push_back({Codec::To_Unicode(item.name), std::move(item.icon_name)});
        listing.item_count += entry.items.size();
        listing.categories.push_back(std::move(entry));
    }
    return listing;
}

} // namespace

Catalog_Read_Job::Catalog_Read_Job(const std::string &file, bool with_items, QObject *parent)
    : QObject(parent)
    , m_registration(std::make_unique<Running_Work::Registration>(
          G("读取目录"), [this] { Cancel(); }, Running_Work::On_Quit::End_Quietly))
{
    m_worker = std::thread(&Catalog_Read_Job::Run, this, file, with_items);
}

Catalog_Read_Job::~Catalog_Read_Job()
{
    Cancel();
    m_worker.join(); // a parse is not interrupted: at most the time one read of the file takes
}

void Catalog_Read_Job::Cancel() { m_cancelled = true; }

/** The worker: the file parsed into its own document, converted for showing, posted to the UI thread. */
void Catalog_Read_Job::Run(const std::string &file, bool with_items)
{
    std::shared_ptr<const Catalog_Listing> listing;
    if (!m_cancelled) {
        Common::Catalog_State state = Common::Catalog_State::Missing;
        auto outline = Common::Read_Catalog_Outline(file, with_items, &state);
        listing = std::make_shared<const Catalog_Listing>(Listing_Of(std::move(outline), state));
    }
    // The parse's many small blocks are free again but scattered among the listing's: give their
    // pages back, or a large catalog leaves the process tens of megabytes bigger.
    Heap::Return_Free_Pages();
    // Queued to this object: dropped when the job is gone before the UI thread gets to it.
    QMetaObject::invokeMethod(
        this,
        [this, listing] {
            if (!m_cancelled && listing)
                Q_EMIT Read(listing);
            Q_EMIT Ended();
        },
        Qt::QueuedConnection);
    m_registration.reset();
}
