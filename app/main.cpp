#include "EndsWithoutTeardown.h"
#include "QtPlimbsClockMenuDialog.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    qelo::vexo::QtPlimbsClockMenuDialog menu;
    menu.show();
    const int status = QApplication::exec();
    // The game keeps nothing to save, and exec() has already emitted aboutToQuit; the compositor
    // frees what the connection held.
    if (EndsWithoutTeardown(QGuiApplication::platformName())) std::_Exit(status);
    return status;
}
