#pragma once

// The weather page's download: one worker thread per fetch, handing the page to the UI thread
// through Forecast_Page_Text, which it publishes whole.
namespace Weather_Download {

/** Empties Forecast_Page_Text and starts a worker that fetches the page into it. */
void Start();

/**
 * Waits on the UI thread, handling events, until the page has arrived or Weather_Fetch_Idle is
 * no longer 0 (the window's close button ends the wait that way).
 */
void Wait_For_Page();

/** Ends the requests of every running worker; they then publish nothing. */
void Cancel_All();

} // namespace Weather_Download
