// The menu's first frame shown by the plainest program that can show it, ending after that frame.

#include "QuitAfterFirstPaint.h"
#include "ReferenceMenu.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const std::unique_ptr<QDialog> menu = MakeReferenceMenu();
    QuitAfterFirstPaint quit;
    menu->installEventFilter(&quit);
    menu->show();
    return QApplication::exec();
}
