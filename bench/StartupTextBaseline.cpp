// The empty dialog of the baseline plus one plain push button with a word on it: the least a
// window that shows text costs, fonts and all, before any style sheet or picture.

#include "QuitAfterFirstPaint.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.resize(400, 480);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QPushButton("Quit", &dialog));
    QuitAfterFirstPaint quit;
    dialog.installEventFilter(&quit);
    dialog.show();
    return QApplication::exec();
}
