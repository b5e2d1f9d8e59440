#pragma once

#include <QObject>
#include <QPoint>

class QKeyEvent;
class QPointF;

namespace qelo::vexo {

class ClockFocusMark;
class QtPlimbsClockWidget;

// Plays a clock from the keyboard, attached from outside so that the clock itself knows only the
// mouse. Tab reaches the clock; the arrow keys choose a corner as seen on screen; Space or Enter
// is a left click on the chosen corner's dial, Shift+Space or Shift+Enter a right click, and P a
// click on its peg. Each key becomes that very mouse press, so both faces follow the mouse rules.
// The chosen corner is marked only while the focus came from the keyboard.
class ClockKeyboard : public QObject {
    Q_OBJECT

public:
    // Owned by the clock, which Tab then reaches in its window's focus chain.
    explicit ClockKeyboard(QtPlimbsClockWidget* clock);

    // The chosen corner as seen on screen: x and y in 0..1, top-left first.
    QPoint Corner() const { return corner; }

signals:
    // Another corner was chosen, or the clock took the focus with one chosen.
    void corner_chosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool KeyPress(QKeyEvent* event);
    // Presses the mouse where a player would: on the chosen corner's dial or peg.
    void PressDial(Qt::MouseButton button);
    void PressPeg();
    void Choose(QPoint chosen);
    void Press(QPointF position, Qt::MouseButton button);
    void ShowMark();

    QtPlimbsClockWidget* clock;
    ClockFocusMark* mark;
    QPoint corner;
    // Whether the clock's focus came from the keyboard, which the mark shows.
    bool by_keyboard = false;
    // Set while a key's own press goes to the clock, which is no player's click.
    bool pressing = false;
};

}  // namespace qelo::vexo
