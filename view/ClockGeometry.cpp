/*
 * Places the body square, dials and pegs from the widget size alone. The constructor derives
 * square and cell, and both rect methods offset from these.
 */
#include "ClockGeometry.h"

#include <algorithm>

namespace qelo::vexo {

ClockGeometry::ClockGeometry(QSize size)
{
    const int side = std::min(size.width(), size.height());
    square = QRectF((size.width() - side) * 0.5, (size.height() - side) * 0.5, side, side);
    // A 300 x 300 widget gives a margin of 30, a cell of 80, dials 64 across and pegs 24 across.
    cell = (side - 2.0 * side * MarginRatio) / 3.0;
}

QRectF ClockGeometry::DialRect(int x, int y) const
{
    const double margin = square.width() * MarginRatio;
    const double diameter = cell * DialRatio;
    const double inset = (cell - diameter) * 0.5;
    return QRectF(square.left() + margin + x * cell + inset,
                  square.top() + margin + y * cell + inset, diameter, diameter);
}

QRectF ClockGeometry::PegRect(int x, int y) const
{
    const double margin = square.width() * MarginRatio;
    const double side = cell * PegRatio;
    return QRectF(square.left() + margin + (x + 1) * cell - side * 0.5,
                  square.top() + margin + (y + 1) * cell - side * 0.5, side, side);
}

}  // namespace qelo::vexo
