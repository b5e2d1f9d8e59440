#include "ClockFocusMark.h"

#include "ClockGeometry.h"

#include <QPainter>
#include <QPen>

namespace qelo::vexo {

namespace {

// The ring lies in the gap between the dial and its neighbours, in fractions of a cell: white
// between two black edges, so it stands out from the body of either face and from the dial.
constexpr double RingGapRatio = 0.05;
constexpr double EdgeWidthRatio = 0.0625;
constexpr double RingWidthRatio = 0.0375;

}  // namespace

ClockFocusMark::ClockFocusMark(QWidget* clock) : QWidget(clock)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(clock->size());
    hide();
}

void ClockFocusMark::SetCorner(QPoint chosen)
{
    corner = chosen;
    update();
}

void ClockFocusMark::paintEvent(QPaintEvent*)
{
    const ClockGeometry geometry(size());
    const QRectF dial = geometry.DialRect(2 * corner.x(), 2 * corner.y());
    const double cell = dial.width() / ClockGeometry::DialRatio;
    const double radius = dial.width() * 0.5 + cell * RingGapRatio;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, cell * EdgeWidthRatio));
    painter.drawEllipse(dial.center(), radius, radius);
    painter.setPen(QPen(Qt::white, cell * RingWidthRatio));
    painter.drawEllipse(dial.center(), radius, radius);
}

}  // namespace qelo::vexo
