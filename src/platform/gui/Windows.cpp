#include "platform/gui/Windows.h"

#include <QEventLoop>
#include <QPointer>
#include <QScreen>

#include <map>

namespace {

std::map<std::type_index, QPointer<Runtime_Window>> &Loaded()
{
    static std::map<std::type_index, QPointer<Runtime_Window>> windows;
    return windows;
}

std::function<void(Runtime_Window *)> &Placement()
{
    static std::function<void(Runtime_Window *)> place;
    return place;
}

/** A window without a place of its own opens centred over the window it was opened from, or
 *  on the screen: the window manager then has nothing to choose, and boxes centred over the
 *  window appear where it really is. */
void Centre_Unplaced(Runtime_Window *window)
{
    if (window->testAttribute(Qt::WA_Moved))
        return;
    QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen *screen = window->screen())
        area = screen->availableGeometry();
    if (!area.isValid())
        return;
    QRect place(QPoint(), window->size());
    place.moveCenter(area.center());
    window->move(place.topLeft());
}

} // namespace

namespace Windows {

Runtime_Window *Find(std::type_index identity)
{
    auto it = Loaded().find(identity);
    if (it == Loaded().end() || !it->second || it->second->Is_Destroyed())
        return nullptr;
    return it->second.data();
}

void Remember(std::type_index identity, Runtime_Window *window) { Loaded()[identity] = window; }

void Forget(Runtime_Window *window)
{
    for (auto it = Loaded().begin(); it != Loaded().end();) {
        if (it->second == window || !it->second)
            it = Loaded().erase(it);
        else
            ++it;
    }
}

void Show(Runtime_Window *window, bool modal)
{
    QPointer<Runtime_Window> guard(window);
    if (modal)
        window->setWindowModality(Qt::ApplicationModal);
    Centre_Unplaced(window);
    window->show();
    window->Run_Created_Handler();
    if (!guard || guard->Is_Destroyed())
        return;
    if (Placement())
        Placement()(window); // once the created handler has set the window and its surroundings up
    if (!modal)
        return;
    QEventLoop loop;
    QObject::connect(window, &Runtime_Window::Window_Destroyed, &loop, &QEventLoop::quit);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

void Set_Placement(std::function<void(Runtime_Window *)> place) { Placement() = std::move(place); }

} // namespace Windows
