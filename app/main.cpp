#include "QtPlimbsClockMenuDialog.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    qelo::vexo::QtPlimbsClockMenuDialog menu;
    menu.show();
    const int status = QApplication::exec();
    // Qt's Wayland plugin can hang while it stops its two event threads (qtwaylandclient's
    // QWaylandDisplay::~QWaylandDisplay, seen in Qt 6.4.2 and 6.8.2): one may quit without
    // cancelling a read the main thread has just prepared for it, and the other then waits for that
    // read forever, so the game, its window gone, would never end. It is yet to be reported at
    // bugreports.qt.io (QPA: Wayland); drop this once the oldest supported Qt cancels that read.
    // The game keeps nothing to save, and exec() has already emitted aboutToQuit, so on Wayland,
    // under any of the plugin's names ("wayland", "wayland-egl", ...), it ends here; the
    // compositor frees what the connection held.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) std::_Exit(status);
    return status;
}
