/*
 * Paints one face of a clock puzzle and turns mouse presses into moves on it. Painting and
 * hit-testing each build a fresh ClockGeometry from the current size, so a resize leaves nothing
 * stale. The front_shown flag selects colours and readings, and mirrors presses made on the back.
 * Each change to the puzzle or the face calls update() to schedule a repaint, but only a mouse
 * press emits clock_changed.
 */
#include "QtPlimbsClockWidget.h"

#include "ClockGeometry.h"

#include <QBrush>
#include <QColor>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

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
constexpr double HandLengthRatio = 0.75;

// A pushed-in peg is drawn smaller by this fraction of its square on every side.
constexpr double PegInInsetRatio = 0.2;

constexpr int HoursOnDial = 12;

QPen BlackPen(double width, Qt::PenCapStyle cap = Qt::SquareCap)
{
    return QPen(QBrush(Qt::black, Qt::SolidPattern), width, Qt::SolidLine, cap, Qt::BevelJoin);
}

QBrush Solid(const QColor& color) { return QBrush(color, Qt::SolidPattern); }

void DrawBody(QPainter& painter, const QRectF& square, const QColor& color)
{
    painter.setPen(BlackPen(BodyPenWidth));
    painter.setBrush(Solid(color));
    // Half of the 2-wide pen falls outside the ellipse, so an inset of 1 keeps the stroke within
    // the square.
    painter.drawEllipse(square.adjusted(BodyInset, BodyInset, -BodyInset, -BodyInset));
}

void DrawDial(QPainter& painter, const QRectF& rect, int reading, const QColor& face)
{
    const double radius = rect.width() * 0.5;
    const QPointF centre = rect.center();

    painter.setPen(BlackPen(OutlinePenWidth));
    painter.setBrush(Solid(face));
    painter.drawEllipse(rect);

    const double mark_radius = MarkRatio * radius * MarkRadiusFactor;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Solid(Qt::red));
    // With a radius of 32 the mark is centred 7.2 below the dial's top edge and has a radius of
    // 2.4.
    painter.drawEllipse(QPointF(centre.x(), rect.top() + MarkRatio * radius * MarkDropFactor),
                        mark_radius, mark_radius);

    // Reading 3 gives pi / 2, so the hand points right. Screen y grows downwards, hence the minus
    // on the cosine. Sine and cosine are periodic, so 0 and 12 draw alike.
    const double angle = reading * 2.0 * std::numbers::pi / HoursOnDial;
    const double length = radius * HandLengthRatio;
    painter.setPen(BlackPen(HandWidthRatio * radius, Qt::RoundCap));
    painter.drawLine(QLineF(centre, QPointF(centre.x() + std::sin(angle) * length,
                                            centre.y() - std::cos(angle) * length)));
}

void DrawPeg(QPainter& painter, const QRectF& rect, bool down)
{
    painter.setPen(BlackPen(OutlinePenWidth));
    if (down) {
        // A peg square of 24 is inset by 4.8 on each side, leaving a circle 14.4 across.
        const double inset = rect.width() * PegInInsetRatio;
        painter.setBrush(Solid(PegInColor));
        painter.drawEllipse(rect.adjusted(inset, inset, -inset, -inset));
    } else {
        painter.setBrush(Solid(PegOutColor));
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
    // Right button and Shift together still mean anticlockwise; they don't cancel out. Any other
    // button without Shift turns clockwise.
    const bool anticlockwise =
        event->button() == Qt::RightButton || event->modifiers().testFlag(Qt::ShiftModifier);
    // The dial under the pointer turns as asked on screen; seen from the back, that is the
    // opposite turn of the wheel.
    const int on_screen = anticlockwise ? -1 : +1;
    const int amount = front_shown ? on_screen : -on_screen;

    const ClockGeometry geometry(size());
    for (int x = 0; x != 2; ++x) {
        for (int y = 0; y != 2; ++y) {
            // The back is seen mirrored left to right, so screen column 0 is corner column 1
            // there; rows stay the same.
            const int corner = CornerIndex(front_shown ? x : 1 - x, y);
            // Pegs are tested first and on their whole square, so a small pushed-in peg is as easy
            // to hit as a large one.
            if (geometry.PegRect(x, y).contains(position)) {
                clock.TogglePeg(corner);
            } else {
                // Doubling maps 0 and 1 to grid positions 0 and 2, so only the four corner dials
                // respond.
                const QRectF dial = geometry.DialRect(2 * x, 2 * y);
                const QPointF offset = position - dial.center();
                // The hit area is the round dial, not its bounding square. A miss moves on to the
                // next corner.
                if (std::hypot(offset.x(), offset.y()) > dial.width() * 0.5) continue;
                clock.TurnWheel(corner, amount);
            }
            // Reached only after a hit: one press makes at most one move and one signal, and a
            // press on empty space makes neither.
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
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawBody(painter, geometry.Square(), front ? FrontBodyColor : BackBodyColor);
    const QColor& face = front ? FrontDialColor : BackDialColor;
    for (int x = 0; x != 3; ++x) {
        for (int y = 0; y != 3; ++y) {
            // Screen positions go to the clock unmirrored, together with the face, unlike in
            // mousePressEvent, which converts to a corner itself.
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
