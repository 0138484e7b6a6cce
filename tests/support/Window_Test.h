#pragma once

// What window tests share: finding a control by its (Chinese) object name, a fixture around one
// window, and closing a window.
#include "platform/gui/Runtime_Window.h"
#include "platform/gui/Windows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

/** A control a test asked for is not there; GoogleTest fails that one test with the text. */
class Missing_Control : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/**
 * The control of window named utf8_name. When there is none the running test fails there and
 * then (a misspelt name ends that test, not the whole test program).
 */
template <class T = QWidget>
T *Find_Control(const QWidget *window, const char *utf8_name)
{
    T *control = window ? window->findChild<T *>(QString::fromUtf8(utf8_name)) : nullptr;
    if (!control)
        throw Missing_Control(std::string("no control ") + utf8_name);
    return control;
}

/** A fixture around one window under test, m_window: Control<T>(name) finds its controls. */
template <class W>
class Window_Fixture : public ::testing::Test
{
protected:
    template <class T = QWidget>
    T *Control(const char *utf8_name) const
    {
        return Find_Control<T>(m_window, utf8_name);
    }

    W *m_window = nullptr;
};

/** Lets Qt delete the windows destroyed so far at once. */
inline void Delete_Destroyed_Windows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

/** Destroys the window (its destroy handler runs) and lets Qt delete it at once. */
inline void Close_Window(Runtime_Window *window)
{
    if (window)
        window->Destroy();
    Delete_Destroyed_Windows();
}

/** Destroys window W when it is loaded (its destroy handler runs) and lets Qt delete it at once. */
template <class W>
void Close_Window()
{
    Close_Window(Windows::Find<W>());
}
