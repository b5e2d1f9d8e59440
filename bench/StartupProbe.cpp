// The game's start-up, step for step as its main, ending after the menu's first painted frame.

#include "QtPlimbsClockMenuDialog.h"
#include "QuitAfterFirstPaint.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    qelo::vexo::QtPlimbsClockMenuDialog menu;
    QuitAfterFirstPaint quit;
    menu.installEventFilter(&quit);
    menu.show();
    return QApplication::exec();
}
