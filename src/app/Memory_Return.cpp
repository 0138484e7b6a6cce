#include "app/Memory_Return.h"

#include <QObject>
#include <QTimer>

#include <malloc.h>

namespace Memory_Return {

void Limit_Arenas()
{
    // One arena per thread keeps each thread's freed memory apart from the others; two serve a
    // program whose work is on the UI thread.
    mallopt(M_ARENA_MAX, 2);
}

void Soon()
{
    // After the deferred deletes the window's destruction queued, so their memory is freed too.
    QTimer::singleShot(0, [] { QTimer::singleShot(0, [] { malloc_trim(0); }); });
}

void After_Window(QObject *window)
{
    if (window)
        QObject::connect(window, &QObject::destroyed, [] { Soon(); });
    else
        Soon();
}

} // namespace Memory_Return
