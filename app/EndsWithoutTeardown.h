#pragma once

#include <QStringView>

// Whether the game ends as soon as its event loop has, without the toolkit's teardown: on
// Wayland, under any of the plugin's names ("wayland", "wayland-egl", ...).
//
// Qt's Wayland plugin can hang while it stops its two event threads (qtwaylandclient's
// QWaylandDisplay::~QWaylandDisplay, seen in Qt 6.4.2 and 6.8.2): one may quit without cancelling
// a read the main thread has just prepared for it, and the other then waits for that read
// forever, so the game, its window gone, would never end. It is yet to be reported at
// bugreports.qt.io (QPA: Wayland); drop this once the oldest supported Qt cancels that read.
inline bool EndsWithoutTeardown(QStringView platform_name)
{
    return platform_name.startsWith(u"wayland");
}
