#pragma once

#include "webtools/Weather_Page.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// One fetch of the weather page: a worker downloads and parses it off the UI thread and hands the
// records over by a signal. Deleting the job cancels the request and waits for the worker.
class Weather_Fetch_Job final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Weather_Fetch_Job)

public:
    /** Starts the worker at once on the page at address. */
    Weather_Fetch_Job(const std::string &address, QObject *parent);
    ~Weather_Fetch_Job() override;

    /** Ends the request; Page_Parsed does not come any more. */
    void Cancel();

Q_SIGNALS:
    /** The page has arrived: its cities (none when it holds none), on the UI thread. A failed request sends nothing. */
    void Page_Parsed(const std::vector<Forecast_Record> &records);

private:
    void Run(const std::string &address);

    std::atomic<bool> m_cancelled {false};
    std::thread m_worker;
};
