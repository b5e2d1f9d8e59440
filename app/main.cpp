#include "QtPlimbsClockMenuDialog.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    qelo::vexo::QtPlimbsClockMenuDialog menu;
    menu.show();
    const int status = QApplication::exec();
    // Qt's Wayland plugin can deadlock while it stops its event threads: when the main thread has
    // just prepared a read that the first thread quits without cancelling, the second waits for it
    // forever, and the game, its window gone, never ends. The game keeps nothing to save, so on
    // Wayland it ends here; the compositor frees what the connection held.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        std::_Exit(status);
    return status;
}
