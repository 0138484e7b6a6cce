#pragma once

// What window tests share: finding a control by its (Chinese) object name and closing a window.
#include "platform/gui/Windows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

/** The control of window named utf8_name; a failure naming the control when there is none. */
template <class T = QWidget>
T *Find_Control(const QWidget *window, const char *utf8_name)
{
    T *control = window ? window->findChild<T *>(QString::fromUtf8(utf8_name)) : nullptr;
    EXPECT_NE(control, nullptr) << "no control " << utf8_name;
    return control;
}

/** Destroys window W when it is loaded (its destroy handler runs) and lets Qt delete it at once. */
template <class W>
void Close_Window()
{
    Windows::Destroy<W>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
