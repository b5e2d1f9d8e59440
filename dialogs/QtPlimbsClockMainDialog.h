#pragma once

#include "QtHideAndShowDialog.h"

namespace Ui {
class QtPlimbsClockMainDialog;
}

namespace qelo::vexo {

// The game window: a status line, the clock, and the buttons Flip and Scramble. Opens on a freshly
// scrambled puzzle.
class QtPlimbsClockMainDialog : public QtHideAndShowDialog {
    Q_OBJECT

public:
    explicit QtPlimbsClockMainDialog(QWidget* parent = nullptr);
    ~QtPlimbsClockMainDialog() override;

private slots:
    void on_button_flip_clicked();
    void on_button_scramble_clicked();
    // Says which face is shown and whether the puzzle is solved.
    void UpdateStatus();

private:
    Ui::QtPlimbsClockMainDialog* ui;
};

}  // namespace qelo::vexo
