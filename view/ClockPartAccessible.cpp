#include "ClockPartAccessible.h"

#include "ClockGeometry.h"
#include "ClockKeyboard.h"
#include "QtPlimbsClockWidget.h"

#include <QWindow>

namespace qelo::vexo {

namespace {

// Places as seen on screen, row by row from the top left; a peg's place is its corner's.
constexpr const char* Places[ClockPartAccessible::DialCount] = {
    "top left", "top",         "top right", "left",        "centre",
    "right",    "bottom left", "bottom",    "bottom right"};

constexpr int HoursOnDial = 12;

}  // namespace

ClockPartAccessible::ClockPartAccessible(QtPlimbsClockWidget* clock, int index)
    : clock(clock), index(index)
{
}

int ClockPartAccessible::X() const { return IsDial() ? index % 3 : (index - DialCount) % 2; }

int ClockPartAccessible::Y() const { return IsDial() ? index / 3 : (index - DialCount) / 2; }

int ClockPartAccessible::Reading() const
{
    return clock->GetClock().GetDial(clock->IsFrontShown(), X(), Y());
}

bool ClockPartAccessible::IsPushedIn() const
{
    return clock->GetClock().IsPegDown(clock->IsFrontShown(), X(), Y());
}

bool ClockPartAccessible::IsChosen() const
{
    const auto* keyboard = clock->findChild<ClockKeyboard*>(QString(), Qt::FindDirectChildrenOnly);
    return keyboard && IsDial() && X() == 2 * keyboard->Corner().x() &&
           Y() == 2 * keyboard->Corner().y();
}

QWindow* ClockPartAccessible::window() const { return clock->window()->windowHandle(); }

QAccessibleInterface* ClockPartAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(clock);
}

QString ClockPartAccessible::text(QAccessible::Text kind) const
{
    const QString place = Places[IsDial() ? DialIndex(X(), Y()) : DialIndex(2 * X(), 2 * Y())];
    switch (kind) {
    case QAccessible::Name:
        return place + (IsDial() ? " dial" : " peg");
    case QAccessible::Description:
        if (!IsDial()) return IsPushedIn() ? "pushed in" : "standing out";
        return QString("%1 o'clock").arg(Reading() == 0 ? HoursOnDial : Reading());
    default:
        return {};
    }
}

QRect ClockPartAccessible::rect() const
{
    const ClockGeometry geometry(clock->size());
    const QRectF local = IsDial() ? geometry.DialRect(X(), Y()) : geometry.PegRect(X(), Y());
    return local.translated(clock->mapToGlobal(QPointF(0, 0))).toAlignedRect();
}

QAccessible::Role ClockPartAccessible::role() const
{
    return IsDial() ? QAccessible::Dial : QAccessible::CheckBox;
}

QAccessible::State ClockPartAccessible::state() const
{
    QAccessible::State state;
    if (!clock->isVisible()) state.invisible = true;
    if (IsDial()) {
        // Only the wheels turn the dials; the keys choose among the corner dials.
        state.readOnly = true;
        state.focusable = X() != 1 && Y() != 1;
        state.focused = IsChosen() && clock->hasFocus();
    } else {
        state.checkable = true;
        state.checked = IsPushedIn();
    }
    return state;
}

void* ClockPartAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface && IsDial())
        return static_cast<QAccessibleValueInterface*>(this);
    return nullptr;
}

QVariant ClockPartAccessible::maximumValue() const { return HoursOnDial - 1; }

}  // namespace qelo::vexo
