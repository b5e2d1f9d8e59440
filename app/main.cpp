#include "QtPlimbsClockMenuDialog.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    qelo::vexo::QtPlimbsClockMenuDialog menu;
    menu.show();
    const int status = QApplication::exec();
    // Qt's Wayland plugin can hang while it stops its two event threads: one may quit without
    // cancelling a read the main thread has just prepared for it, and the other then waits for that
    // read forever, so the game, its window gone, would never end. The game keeps nothing to save,
    // so on Wayland it ends here; the compositor frees what the connection held.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        std::_Exit(status);
    return status;
}
