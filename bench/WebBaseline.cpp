// The least Qt Widgets program that shows a window of the menu's size with something in it: what a
// page's start-up costs before the game adds anything.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.resize(400, 480);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("Plimb's Clock", &dialog));
    dialog.show();
    return QApplication::exec();
}
