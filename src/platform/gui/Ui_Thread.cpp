/*
 * Hands work to the thread that owns the application object. Run calls the work directly when
 * already on that thread; otherwise it makes a blocking queued call and reports whether the work
 * ran. Post queues a copy and returns at once. Both give up when there is no application, and
 * guarded work is skipped once its target is gone.
 */
#include "platform/gui/Ui_Thread.h"

#include <QCoreApplication>
#include <QThread>

namespace Ui_Thread {

bool Is_Ui_Thread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

namespace {

bool Run_Guarded(bool guarded, const QPointer<QObject> &target, const std::function<void()> &work)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    bool ran = false;
    // Capturing by reference is fine because the caller waits until the call has run.
    auto call = [&] {
        // The target is checked on the UI thread just before the work runs.
        if (guarded && !target)
            return;
        work();
        ran = true;
    };
    if (Is_Ui_Thread())
        call();
    else
        QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
    return ran;
}

} // namespace

bool Run(const QPointer<QObject> &target, const std::function<void()> &work) { return Run_Guarded(true, target, work); }

bool Run(const std::function<void()> &work) { return Run_Guarded(false, {}, work); }

void Post(const QPointer<QObject> &target, std::function<void()> work)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [target, work = std::move(work)] {
            // The target is checked when the queued call runs, not when it is posted.
            if (target)
                work();
        },
        Qt::QueuedConnection);
}

} // namespace Ui_Thread
