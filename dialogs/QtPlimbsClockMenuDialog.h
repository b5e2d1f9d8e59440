#pragma once

#include "QtHideAndShowDialog.h"

namespace Ui {
class QtPlimbsClockMenuDialog;
}

namespace qelo::vexo {

// The first window: a picture of the puzzle and the buttons Start, About and Quit.
class QtPlimbsClockMenuDialog : public QtHideAndShowDialog {
    Q_OBJECT

public:
    explicit QtPlimbsClockMenuDialog(QWidget* parent = nullptr);
    ~QtPlimbsClockMenuDialog() override;

private slots:
    void on_button_about_clicked();
    void on_button_quit_clicked();
    void on_button_start_clicked();

private:
    Ui::QtPlimbsClockMenuDialog* ui;
};

}  // namespace qelo::vexo
