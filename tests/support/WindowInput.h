#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

// Input as the window system delivers it: to the widget's window, which routes it on, whether or
// not the window is still shown. QTest's widget overloads hand events to the widget directly.
inline void ClickThroughWindow(QWidget* widget)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

inline void KeyThroughWindow(QWidget* window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}
