#pragma once

#include "platform/gui/Runtime_Window.h"

#include <functional>
#include <typeindex>

// Every window exists at most once, addressed by its class.
namespace Windows {

Runtime_Window *Find(std::type_index identity);
void Remember(std::type_index identity, Runtime_Window *window);
void Forget(Runtime_Window *window);
/** Shows the window, runs its created handler and, when modal, returns once it is destroyed. */
void Show(Runtime_Window *window, bool modal);
/**
 * Where a newly loaded window stays: the rule runs on it once its created handler has run (the
 * shell keeps tool windows clear of its docked panel). An empty rule leaves windows where they are.
 */
void Set_Placement(std::function<void(Runtime_Window *)> place);

template <class W>
W *Find()
{
    return static_cast<W *>(Find(std::type_index(typeid(W))));
}

template <class W>
bool Is_Loaded()
{
    return Find<W>() != nullptr;
}

/**
 * Creates and shows the window and runs its created handler; a loaded window is only brought
 * to the front. Modal: returns when the window is destroyed. Returns the window while it exists.
 */
template <class W>
W *Load(QWidget *parent = nullptr, bool modal = false)
{
    if (W *loaded = Find<W>()) {
        loaded->Bring_To_Front();
        return loaded;
    }
    W *window = new W(parent);
    Remember(std::type_index(typeid(W)), window);
    Show(window, modal);
    return Find<W>();
}

/** Runs the window's destroy handler and removes it; nothing when it is not loaded. */
template <class W>
void Destroy()
{
    if (W *window = Find<W>())
        window->Destroy();
}

} // namespace Windows
