// Memory under button clicks: clicks one push button many times and prints, every SampleEvery
// clicks, "clicks heap_kib", heap being what malloc has handed out; then "cleared heap_kib", the
// same after Qt's pixmap cache is emptied.
//   button_click_memory plain|styled|game [CLICKS]
// plain: a dialog with one button; styled: the same with the game's push-button rule; game: the
// game window's Flip button, in a game opened from the menu.
#include "QtPlimbsClockMenuDialog.h"

#include <QApplication>
#include <QDialog>
#include <QPixmapCache>
#include <QPushButton>
#include <QTest>

#include <malloc.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int SampleEvery = 500;

long KiB(size_t bytes) { return static_cast<long>(bytes / 1024); }

long HeapKiB() { return KiB(mallinfo2().uordblks); }

QPushButton* GameFlipButton(QWidget& menu)
{
    menu.findChild<QPushButton*>("button_start")->click();
    for (auto* dialog : menu.findChildren<QDialog*>()) {
        if (dialog->isVisible()) return dialog->findChild<QPushButton*>("button_flip");
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "styled";
    const int clicks = argc > 2 ? std::atoi(argv[2]) : 6000;

    qelo::vexo::QtPlimbsClockMenuDialog menu;
    QDialog dialog;
    QPushButton* button = nullptr;
    if (std::strcmp(mode, "game") == 0) {
        menu.show();
        button = GameFlipButton(menu);
    } else {
        if (std::strcmp(mode, "styled") == 0) {
            dialog.setStyleSheet(
                "QPushButton { background-color: rgb(255, 255, 255); color: rgb(0, 0, 0); }");
        }
        button = new QPushButton("Flip", &dialog);
        dialog.show();
    }
    if (!button || !QTest::qWaitForWindowExposed(button->window())) return 1;

    for (int i = 0; i <= clicks; ++i) {
        if (i % SampleEvery == 0) std::printf("%d %ld\n", i, HeapKiB());
        QTest::mouseClick(button, Qt::LeftButton);
        button->repaint();
    }
    QPixmapCache::clear();
    std::printf("cleared %ld\n", HeapKiB());
    return 0;
}
