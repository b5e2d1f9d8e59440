#include "EndsWithoutTeardown.h"
#include "QtPlimbsClockMenuDialog.h"

#include <QApplication>

#include <cstdlib>

#ifdef Q_OS_WASM
#include <emscripten.h>
#endif

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    qelo::vexo::QtPlimbsClockMenuDialog menu;
    menu.show();
#ifdef Q_OS_WASM
    // In a page the event loop never returns: the program ends with its last window, and the page
    // learns of it from the runtime's exit. The runtime exits by throwing, which only its own
    // callbacks catch; inside the browser's event that closed the window it would reach the page
    // as an uncaught error, so the exit waits for a callback of the runtime's.
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, [] {
        emscripten_async_call([](void*) { emscripten_force_exit(EXIT_SUCCESS); }, nullptr, 0);
    });
#endif
    const int status = QApplication::exec();
    // The game keeps nothing to save, and exec() has already emitted aboutToQuit; the compositor
    // frees what the connection held.
    if (EndsWithoutTeardown(QGuiApplication::platformName())) std::_Exit(status);
    return status;
}
