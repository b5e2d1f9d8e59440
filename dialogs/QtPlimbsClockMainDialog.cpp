#include "QtPlimbsClockMainDialog.h"

#include "QtPlimbsClockWidget.h"
#include "ui_QtPlimbsClockMainDialog.h"

#include <QRandomGenerator>

#include <random>

namespace qelo::vexo {

namespace {

// Every scramble gets its own engine, seeded afresh, so no two games share a sequence.
std::mt19937 FreshEngine() { return std::mt19937(QRandomGenerator::global()->generate()); }

}  // namespace

QtPlimbsClockMainDialog::QtPlimbsClockMainDialog(QWidget* parent)
    : QtHideAndShowDialog(parent), ui(new Ui::QtPlimbsClockMainDialog)
{
    ui->setupUi(this);
    connect(ui->clock, &QtPlimbsClockWidget::clock_changed, this,
            &QtPlimbsClockMainDialog::UpdateStatus);
    std::mt19937 engine = FreshEngine();
    ui->clock->Scramble(engine);
    UpdateStatus();
}

QtPlimbsClockMainDialog::~QtPlimbsClockMainDialog() { delete ui; }

void QtPlimbsClockMainDialog::on_button_flip_clicked()
{
    ui->clock->Flip();
    UpdateStatus();
}

void QtPlimbsClockMainDialog::on_button_scramble_clicked()
{
    std::mt19937 engine = FreshEngine();
    ui->clock->Scramble(engine);
    UpdateStatus();
}

void QtPlimbsClockMainDialog::UpdateStatus()
{
    const QString face = ui->clock->IsFrontShown() ? "Front" : "Back";
    const QString state =
        ui->clock->GetClock().IsSolved() ? ": solved!" : ": make all dials point up";
    ui->label_status->setText(face + state);
}

}  // namespace qelo::vexo
