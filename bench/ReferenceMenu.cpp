#include "ReferenceMenu.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>

std::unique_ptr<QDialog> MakeReferenceMenu()
{
    auto dialog = std::make_unique<QDialog>();
    dialog->resize(400, 480);
    QFont font;
    font.setPointSize(20);
    dialog->setFont(font);
    // The icon of the game's first frame: its larger sizes come after it.
    dialog->setWindowIcon(QIcon(":/images/GamePlimbsClockIcon14x14.png"));
    dialog->setStyleSheet("QDialog { \n"
                          "background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, "
                          "stop: 0  #8080ff, stop: 1 #ffffff);\n"
                          "}\n"
                          "QPushButton { background-color: rgb(255, 255, 255);  }\n"
                          "QPushButton { color: rgb(0,0,0); }\n"
                          "QPushButton { font: 48px, \"monospace\" }");

    auto* grid = new QGridLayout(dialog.get());
    for (const int column : {2, 0}) {
        grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2,
                      column);
    }
    auto* picture = new QLabel(dialog.get());
    picture->setMaximumSize(200, 200);
    picture->setPixmap(QPixmap(":/images/GamePlimbsClockTransparent.png"));
    picture->setScaledContents(true);
    picture->setAlignment(Qt::AlignCenter);
    grid->addWidget(picture, 2, 1);
    for (const auto& [text, row] : {std::pair{"Start", 1}, {"About", 4}, {"Quit", 5}}) {
        auto* button = new QPushButton(text, dialog.get());
        button->setFlat(true);
        grid->addWidget(button, row, 0, 1, 3);
    }
    return dialog;
}
