#pragma once

#include <functional>
#include <string>
#include <vector>

// The work running in the background (a mail send, an upload), so that quitting can ask first
// and end it before the objects it uses go away. Usable from any thread.

namespace Running_Work {

/** Whether quitting asks the user before it ends the work, or ends it without a word (a read). */
enum class On_Quit { Ask, End_Quietly };

/**
 * Registers work for as long as it lives: a name the user understands (GBK) and how to cancel it.
 * A job holds one from its start until the last step of its worker thread, which releases it after
 * posting its outcome: Any() false then means no worker still uses anything quitting takes away. The
 * threads themselves are joined later, when their jobs are deleted.
 */
class Registration final
{
public:
    Registration(std::string name, std::function<void()> cancel, On_Quit on_quit = On_Quit::Ask);
    ~Registration();
    Registration(const Registration &) = delete;
    Registration &operator=(const Registration &) = delete;

private:
    unsigned long long m_id;
};

/** Whether any work is registered that quitting asks about. */
bool Any();

/** The names of the registered work that quitting asks about, oldest first. */
std::vector<std::string> Names();

/**
 * What quitting does: asks every registered work to cancel (each ends in its own time and
 * unregisters then). Quitting has begun from here until Wait_All returns.
 */
void Cancel_All();

/**
 * Runs pump (e.g. one round of the event loop, so jobs can finish on the UI thread) until no work is
 * registered, also none that ends quietly, or timeout_ms passed; true when none is left.
 */
bool Wait_All(int timeout_ms, const std::function<void()> &pump);

/** Whether quitting has begun (between Cancel_All and the end of Wait_All): no box or dialog opens then. */
bool Quitting();

} // namespace Running_Work
