/*
 * Holds the single Process_State in a function-local unique_ptr. State creates it on first use,
 * Reset_State swaps in a fresh one with initial values, and the registered atexit handler destroys
 * it when the process ends.
 */
#include "common/Process_State.h"

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<Process_State> &Instance()
{
    static std::unique_ptr<Process_State> state;
    return state;
}

void Release_State() { Instance().reset(); }

} // namespace

Process_State &State()
{
    auto &state = Instance();
    if (!state)
        state = std::make_unique<Process_State>();
    return *state;
}

// Any reference taken from State before this call refers to the released object afterwards.
void Reset_State() { Instance() = std::make_unique<Process_State>(); }

void Register_State_Clean_Up() { std::atexit(Release_State); }
