#pragma once

#include "ClockPartAccessible.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

namespace qelo::vexo {

class ClockKeyboard;
class QtPlimbsClockWidget;

// Keeps screen readers up to date with a clock: gives its class its accessible interface, reports
// the chosen corner's dial as focused as the keys move, and tells of every dial and peg that
// changes, whether a key, a click, Flip or Scramble changed it.
class ClockAccessibility : public QObject {
    Q_OBJECT

public:
    // Owned by the clock.
    ClockAccessibility(QtPlimbsClockWidget* clock, ClockKeyboard* keyboard);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the face shown shows, in the clock's children's order.
    struct Shown {
        bool front;
        std::array<int, ClockPartAccessible::DialCount> dials;
        std::array<bool, ClockPartAccessible::PegCount> pegs;
        bool operator==(const Shown&) const = default;
    };

    Shown Now() const;
    void TellChanges();
    void TellFocus();
    // Keeps the copy that a page showing the game holds for screen readers up to date.
    void TellPage(const QString& announcement = {});

    QtPlimbsClockWidget* clock;
    // Last told, at the last paint; none before the first.
    std::optional<Shown> told;
};

}  // namespace qelo::vexo
