#include "QtPlimbsClockMenuDialog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    qelo::vexo::QtPlimbsClockMenuDialog menu;
    menu.show();
    return QApplication::exec();
}
