#include "platform/gui/Windows.h"

#include <QEventLoop>
#include <QPointer>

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

} // namespace

namespace Windows {

Runtime_Window *Find(std::type_index identity)
{
    auto it = Loaded().find(identity);
    if (it == Loaded().end() || !it->second || it->second->Is_Destroyed())
        return nullptr;
    return it->second.data();
}

void Remember(std::type_index identity, Runtime_Window *window)
{
    Loaded()[identity] = window;
}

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
    if (Placement())
        Placement()(window);
    window->show();
    window->Run_Created_Handler();
    if (!modal || !guard || guard->Is_Destroyed())
        return;
    QEventLoop loop;
    QObject::connect(window, &Runtime_Window::Window_Destroyed, &loop, &QEventLoop::quit);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

void Set_Placement(std::function<void(Runtime_Window *)> place)
{
    Placement() = std::move(place);
}

} // namespace Windows
