#pragma once

#include "common/Catalog.h"
#include "platform/core/Running_Work.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

/** A catalog as a tree shows it: names ready to show, each item with its icon file's name. */
struct Catalog_Listing
{
    struct Item
    {
        QString name;
        std::string icon_name;
    };
    struct Category
    {
        QString name;
        std::vector<Item> items;
    };
    std::vector<Category> categories;
    size_t item_count = 0;
    Common::Catalog_State state = Common::Catalog_State::Missing;
};

// One read of a catalog file: a worker parses it off the UI thread into a plain listing and hands
// it over by a signal. Deleting the job waits for the worker.
class Catalog_Read_Job final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Catalog_Read_Job)

public:
    /** Starts the worker at once on the catalog file; items are listed only when with_items. */
    Catalog_Read_Job(const std::string &file, bool with_items, QObject *parent);
    ~Catalog_Read_Job() override;

    /** Read does not come any more; Ended still does. */
    void Cancel();

Q_SIGNALS:
    /** The catalog as read (empty when unreadable), on the UI thread, unless cancelled. */
    void Read(const std::shared_ptr<const Catalog_Listing> &listing);
    /** The worker is done, on the UI thread, after Read; the job can be deleted without waiting. */
    void Ended();

private:
    void Run(const std::string &file, bool with_items);

    std::atomic<bool> m_cancelled {false};
    /** Held by the worker until its last step, so that quitting waits for it without asking. */
    std::unique_ptr<Running_Work::Registration> m_registration;
    std::thread m_worker;
};
