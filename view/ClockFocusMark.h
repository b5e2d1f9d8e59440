#pragma once

#include <QPoint>
#include <QWidget>

namespace qelo::vexo {

// A ring around the corner dial that the keyboard has chosen, laid over the clock as a child
// that the mouse passes through. Hidden, it leaves the clock's pixels as they are.
class ClockFocusMark : public QWidget {
public:
    explicit ClockFocusMark(QWidget* clock);

    // The corner as seen on screen: x and y in 0..1.
    void SetCorner(QPoint chosen);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint corner;
};

}  // namespace qelo::vexo
