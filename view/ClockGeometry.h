#pragma once

#include <QRectF>
#include <QSize>

namespace qelo::vexo {

// Where the body, the dials and the pegs of one face sit inside a widget of the given size.
// A pure function of the size, shared by painting and hit-testing so the two always agree.
class ClockGeometry {
public:
    // Dials and pegs are laid out in a 3 x 3 grid of cells inside this margin of the square.
    static constexpr double MarginRatio = 0.1;
    // A dial's diameter and a peg's side, as fractions of a cell.
    static constexpr double DialRatio = 0.8;
    static constexpr double PegRatio = 0.3;

    explicit ClockGeometry(QSize size);

    // The largest square centred in the widget; left and top may fall on half pixels.
    QRectF Square() const { return square; }
    // Bounding square of dial (x, y), x, y in 0..2, in screen positions.
    QRectF DialRect(int x, int y) const;
    // Bounding square of peg (x, y), x, y in 0..1, centred where four dials meet.
    QRectF PegRect(int x, int y) const;

private:
    QRectF square;
    double cell;
};

}  // namespace qelo::vexo
