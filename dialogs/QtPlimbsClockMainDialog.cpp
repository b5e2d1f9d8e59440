#include "QtPlimbsClockMainDialog.h"

#include "ClockAccessibility.h"
#include "ClockKeyboard.h"
#include "KeepTextBlack.h"
#include "QtPlimbsClockWidget.h"
#include "ui_QtPlimbsClockMainDialog.h"

#include <QPushButton>
#include <QRandomGenerator>

#include <random>

namespace qelo::vexo {

namespace {

// Every scramble gets its own engine, seeded afresh, so no two games share a sequence.
std::mt19937 FreshEngine() { return std::mt19937(QRandomGenerator::global()->generate()); }

// The push-button rule's background, and the shades of it that the style sheet gives the bevel.
constexpr QColor ButtonBackground(255, 255, 255);
constexpr int LightFactor = 115;
constexpr int MidlightFactor = 107;
constexpr int DarkFactor = 150;
constexpr int ShadowFactor = 300;

// Qt 6.4's style sheet style paints a styled button with a copy of its palette that it sets these
// four shades on, a copy with a cache key of its own on every paint: the Fusion style then caches
// the bevel anew each time under a new name, and Qt's pixmap cache keeps every name, about 0.8 KiB
// a click that is never given back. Qt 6.8 no longer does: drop this with Qt 6.4, Debian 12's
// (bench/button_click_memory shows it). What stops the growth is that the button's own palette
// holds all four roles: the copy then keeps the button's key, whatever the shades are. They are
// the style sheet's own, so the bevel looks as it would anyway.
void HoldBevelShades(QPushButton* button)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Light, ButtonBackground.lighter(LightFactor));
    palette.setColor(QPalette::Midlight, ButtonBackground.lighter(MidlightFactor));
    palette.setColor(QPalette::Dark, ButtonBackground.darker(DarkFactor));
    palette.setColor(QPalette::Shadow, ButtonBackground.darker(ShadowFactor));
    button->setPalette(palette);
}

}  // namespace

QtPlimbsClockMainDialog::QtPlimbsClockMainDialog(QWidget* parent)
    : QtHideAndShowDialog(parent), ui(new Ui::QtPlimbsClockMainDialog)
{
    ui->setupUi(this);
    AddLargerIcons();
    KeepTextBlack(this);
    HoldBevelShades(ui->button_flip);
    HoldBevelShades(ui->button_scramble);
    // The clock knows the mouse only; the keyboard and screen readers reach it through these.
    new ClockAccessibility(ui->clock, new ClockKeyboard(ui->clock));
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
