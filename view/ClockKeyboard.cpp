#include "ClockKeyboard.h"

#include "ClockFocusMark.h"
#include "ClockGeometry.h"
#include "QtPlimbsClockWidget.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace qelo::vexo {

namespace {

// Keys that carry these are another program's shortcuts, not moves.
constexpr Qt::KeyboardModifiers ForeignModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

ClockKeyboard::ClockKeyboard(QtPlimbsClockWidget* clock)
    : QObject(clock), clock(clock), mark(new ClockFocusMark(clock))
{
    // Tab only: a click leaves the focus where it was, as it always has.
    clock->setFocusPolicy(Qt::TabFocus);
    clock->installEventFilter(this);
}

void ClockKeyboard::PressDial(Qt::MouseButton button)
{
    Press(ClockGeometry(clock->size()).DialRect(2 * corner.x(), 2 * corner.y()).center(), button);
}

void ClockKeyboard::PressPeg()
{
    Press(ClockGeometry(clock->size()).PegRect(corner.x(), corner.y()).center(), Qt::LeftButton);
}

bool ClockKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != clock) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return KeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) by_keyboard = true;
        ShowMark();
        emit corner_chosen();
        break;
    }
    case QEvent::FocusOut:
        ShowMark();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!pressing) {
            by_keyboard = false;
            ShowMark();
        }
        break;
    case QEvent::Resize:
        mark->resize(clock->size());
        break;
    default:
        break;
    }
    return false;
}

bool ClockKeyboard::KeyPress(QKeyEvent* event)
{
    if (event->modifiers() & ForeignModifiers) return false;
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Left:
        Choose({0, corner.y()});
        return true;
    case Qt::Key_Right:
        Choose({1, corner.y()});
        return true;
    case Qt::Key_Up:
        Choose({corner.x(), 0});
        return true;
    case Qt::Key_Down:
        Choose({corner.x(), 1});
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PressDial(shift ? Qt::RightButton : Qt::LeftButton);
        return true;
    case Qt::Key_P:
        PressPeg();
        return true;
    default:
        return false;
    }
}

void ClockKeyboard::Choose(QPoint chosen)
{
    by_keyboard = true;
    ShowMark();
    if (chosen == corner) return;
    corner = chosen;
    mark->SetCorner(corner);
    emit corner_chosen();
}

void ClockKeyboard::Press(QPointF position, Qt::MouseButton button)
{
    const QPointF global = clock->mapToGlobal(position);
    QMouseEvent press(QEvent::MouseButtonPress, position, global, button, button, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, position, global, button, Qt::NoButton,
                        Qt::NoModifier);
    pressing = true;
    QCoreApplication::sendEvent(clock, &press);
    QCoreApplication::sendEvent(clock, &release);
    pressing = false;
}

void ClockKeyboard::ShowMark() { mark->setVisible(by_keyboard && clock->hasFocus()); }

}  // namespace qelo::vexo
