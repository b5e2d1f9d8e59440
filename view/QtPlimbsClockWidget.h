#pragma once

#include "PlimbsClock.h"

#include <QRectF>
#include <QWidget>

#include <random>

namespace qelo::vexo {

// Shows one face of the puzzle at any size and works it with the mouse: a press on a corner dial
// turns its wheel one hour, clockwise on screen with any button but the right one, anticlockwise
// with the right button or with Shift held; a press on a peg pushes it through the body.
class QtPlimbsClockWidget : public QWidget {
    Q_OBJECT

public:
    explicit QtPlimbsClockWidget(QWidget* parent = nullptr);

    QRectF GetSquare() const;
    QRectF GetDialRect(int x, int y) const;
    QRectF GetPegRect(int x, int y) const;

    bool IsFrontShown() const { return front_shown; }
    const PlimbsClock& GetClock() const { return clock; }

    // Shows the other face. Emits nothing: the caller refreshes what it derives from the view.
    void Flip();
    // Plays ScrambleCount random actions from the current position. Emits nothing either.
    void Scramble(std::mt19937& engine);

signals:
    // The player changed the puzzle with a mouse press.
    void clock_changed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PlimbsClock clock;
    bool front_shown = true;
};

}  // namespace qelo::vexo
