// The least Qt Widgets program that shows a window of the menu's size: what start-up costs before
// the game adds anything.

#include "QuitAfterFirstPaint.h"

#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.resize(400, 480);
    QuitAfterFirstPaint quit;
    dialog.installEventFilter(&quit);
    dialog.show();
    return QApplication::exec();
}
