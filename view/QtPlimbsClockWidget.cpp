#include "QtPlimbsClockWidget.h"

#include "ClockGeometry.h"

#include <QBrush>
#include <QColor>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelo::vexo {

namespace {

constexpr QColor FrontBodyColor(127, 127, 196);
constexpr QColor BackBodyColor(96, 96, 196);
constexpr QColor FrontDialColor(196, 196, 255);
constexpr QColor BackDialColor(128, 128, 255);
constexpr QColor PegOutColor(255, 255, 0);
constexpr QColor PegInColor(128, 128, 0);

constexpr double BodyPenWidth = 2.0;
// Keeps the body's outline inside the square.
constexpr double BodyInset = 1.0;
constexpr double OutlinePenWidth = 1.0;

// The twelve o'clock mark, in fractions of a dial's radius.
constexpr double MarkRatio = 0.15;
constexpr double MarkDropFactor = 1.5;
constexpr double MarkRadiusFactor = 0.5;

constexpr double HandWidthRatio = 0.12;
// Keeps hands visible on a small clock.
constexpr double MinHandWidth = 2.0;
constexpr double HandLengthRatio = 0.75;

// A pushed-in peg is drawn smaller by this fraction of its square on every side.
constexpr double PegInInsetRatio = 0.2;

constexpr int HoursOnDial = 12;

QPen BlackPen(double width, Qt::PenCapStyle cap = Qt::SquareCap)
{
    return QPen(QBrush(Qt::black, Qt::SolidPattern), width, Qt::SolidLine, cap, Qt::BevelJoin);
}

// Pens and brushes keep their settings on the heap, so they are built once rather than on every
// paint. Only the hand's width follows the size; paintEvent sets it afresh each time.
struct PaintKit {
    QPen body_pen = BlackPen(BodyPenWidth);
    QPen outline_pen = BlackPen(OutlinePenWidth);
    QPen hand_pen = BlackPen(MinHandWidth, Qt::RoundCap);
    QBrush front_body{FrontBodyColor, Qt::SolidPattern};
    QBrush back_body{BackBodyColor, Qt::SolidPattern};
    QBrush front_dial{FrontDialColor, Qt::SolidPattern};
    QBrush back_dial{BackDialColor, Qt::SolidPattern};
    QBrush mark{Qt::red, Qt::SolidPattern};
    QBrush peg_out{PegOutColor, Qt::SolidPattern};
    QBrush peg_in{PegInColor, Qt::SolidPattern};
};

PaintKit& Kit()
{
    static PaintKit kit;
    return kit;
}

void DrawBody(QPainter& painter, const QRectF& square, const QBrush& brush)
{
    painter.setPen(Kit().body_pen);
    painter.setBrush(brush);
    painter.drawEllipse(square.adjusted(BodyInset, BodyInset, -BodyInset, -BodyInset));
}

void DrawDial(QPainter& painter, const QRectF& rect, int reading, const QBrush& face)
{
    const PaintKit& kit = Kit();
    const double radius = rect.width() * 0.5;
    const QPointF centre = rect.center();

    painter.setPen(kit.outline_pen);
    painter.setBrush(face);
    painter.drawEllipse(rect);

    const double mark_radius = MarkRatio * radius * MarkRadiusFactor;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit.mark);
    painter.drawEllipse(QPointF(centre.x(), rect.top() + MarkRatio * radius * MarkDropFactor),
                        mark_radius, mark_radius);

    const double angle = reading * 2.0 * std::numbers::pi / HoursOnDial;
    const double length = radius * HandLengthRatio;
    painter.setPen(kit.hand_pen);
    painter.drawLine(QLineF(centre, QPointF(centre.x() + std::sin(angle) * length,
                                            centre.y() - std::cos(angle) * length)));
}

void DrawPeg(QPainter& painter, const QRectF& rect, bool down)
{
    const PaintKit& kit = Kit();
    painter.setPen(kit.outline_pen);
    if (down) {
        const double inset = rect.width() * PegInInsetRatio;
        painter.setBrush(kit.peg_in);
        painter.drawEllipse(rect.adjusted(inset, inset, -inset, -inset));
    } else {
        painter.setBrush(kit.peg_out);
        painter.drawEllipse(rect);
    }
}

}  // namespace

QtPlimbsClockWidget::QtPlimbsClockWidget(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(300, 300);
}

QRectF QtPlimbsClockWidget::GetSquare() const { return ClockGeometry(size()).Square(); }

QRectF QtPlimbsClockWidget::GetDialRect(int x, int y) const
{
    return ClockGeometry(size()).DialRect(x, y);
}

QRectF QtPlimbsClockWidget::GetPegRect(int x, int y) const
{
    return ClockGeometry(size()).PegRect(x, y);
}

void QtPlimbsClockWidget::Flip()
{
    front_shown = !front_shown;
    update();
}

void QtPlimbsClockWidget::Scramble(std::mt19937& engine)
{
    clock.Scramble(engine, ScrambleCount);
    update();
}

void QtPlimbsClockWidget::mousePressEvent(QMouseEvent* event)
{
    const QPointF position = event->position();
    const bool anticlockwise =
        event->button() == Qt::RightButton || event->modifiers().testFlag(Qt::ShiftModifier);
    // The dial under the pointer turns as asked on screen; seen from the back, that is the
    // opposite turn of the wheel.
    const int on_screen = anticlockwise ? -1 : +1;
    const int amount = front_shown ? on_screen : -on_screen;

    const ClockGeometry geometry(size());
    for (int x = 0; x != 2; ++x) {
        for (int y = 0; y != 2; ++y) {
            const int corner = CornerIndex(front_shown ? x : 1 - x, y);
            // Pegs are tested first and on their whole square, so a small pushed-in peg is as easy
            // to hit as a large one.
            if (geometry.PegRect(x, y).contains(position)) {
                clock.TogglePeg(corner);
            } else {
                const QRectF dial = geometry.DialRect(2 * x, 2 * y);
                const QPointF offset = position - dial.center();
                if (std::hypot(offset.x(), offset.y()) > dial.width() * 0.5) continue;
                clock.TurnWheel(corner, amount);
            }
            update();
            emit clock_changed();
            return;
        }
    }
}

void QtPlimbsClockWidget::paintEvent(QPaintEvent*)
{
    const bool front = front_shown;
    const ClockGeometry geometry(size());
    PaintKit& kit = Kit();
    // Every dial has the same radius, so one hand width serves the whole face. Set before the
    // painter takes a copy of the pen, it changes the pen in place.
    const double radius = geometry.DialRect(0, 0).width() * 0.5;
    kit.hand_pen.setWidthF(std::max(HandWidthRatio * radius, MinHandWidth));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawBody(painter, geometry.Square(), front ? kit.front_body : kit.back_body);
    const QBrush& face = front ? kit.front_dial : kit.back_dial;
    for (int x = 0; x != 3; ++x) {
        for (int y = 0; y != 3; ++y) {
            DrawDial(painter, geometry.DialRect(x, y), clock.GetDial(front, x, y), face);
        }
    }
    for (int x = 0; x != 2; ++x) {
        for (int y = 0; y != 2; ++y) {
            DrawPeg(painter, geometry.PegRect(x, y), clock.IsPegDown(front, x, y));
        }
    }
}

}  // namespace qelo::vexo
