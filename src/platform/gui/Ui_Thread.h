#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

// Worker threads never touch a widget: they hand the work to the UI thread through here.
namespace Ui_Thread {

bool Is_Ui_Thread();

/**
 * Runs work on the UI thread and waits for it (at once when already there). With a target,
 * the work is dropped when the target is gone by then; returns whether it ran.
 */
bool Run(const QPointer<QObject> &target, const std::function<void()> &work);
bool Run(const std::function<void()> &work);

/** Queues work for the UI thread without waiting; dropped when the target is gone. */
void Post(const QPointer<QObject> &target, std::function<void()> work);

} // namespace Ui_Thread
