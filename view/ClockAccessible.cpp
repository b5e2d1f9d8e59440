#include "ClockAccessible.h"

#include "QtPlimbsClockWidget.h"

#include <algorithm>

namespace qelo::vexo {

namespace {

constexpr auto Keys = "Arrow keys choose a corner. Space or Enter turns its dial one hour "
                      "clockwise, Shift+Space or Shift+Enter anticlockwise; P pushes its peg.";

}  // namespace

ClockAccessible::ClockAccessible(QtPlimbsClockWidget* clock)
    : QAccessibleWidget(clock, QAccessible::Grouping)
{
    for (int index = 0; index != ClockPartAccessible::Count; ++index) {
        parts[index] =
            QAccessible::registerAccessibleInterface(new ClockPartAccessible(clock, index));
    }
}

ClockAccessible::~ClockAccessible()
{
    for (const QAccessible::Id part : parts) QAccessible::deleteAccessibleInterface(part);
}

int ClockAccessible::childCount() const { return ClockPartAccessible::Count; }

QAccessibleInterface* ClockAccessible::child(int index) const
{
    if (index < 0 || index >= ClockPartAccessible::Count) return nullptr;
    return QAccessible::accessibleInterface(parts[index]);
}

int ClockAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto found = std::find(parts.begin(), parts.end(),
                                 QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)));
    return found == parts.end() ? -1 : int(found - parts.begin());
}

QAccessibleInterface* ClockAccessible::childAt(int x, int y) const
{
    // Pegs lie over the dials' corners, so they are found first.
    for (int index = ClockPartAccessible::Count - 1; index >= 0; --index) {
        QAccessibleInterface* part = child(index);
        if (part->rect().contains(x, y)) return part;
    }
    return nullptr;
}

QAccessibleInterface* ClockAccessible::focusChild() const
{
    for (int index = 0; index != ClockPartAccessible::DialCount; ++index) {
        QAccessibleInterface* dial = child(index);
        if (dial->state().focused) return dial;
    }
    return nullptr;
}

QString ClockAccessible::text(QAccessible::Text kind) const
{
    const auto* clock = static_cast<const QtPlimbsClockWidget*>(widget());
    switch (kind) {
    case QAccessible::Name:
        return clock->IsFrontShown() ? "Front face" : "Back face";
    case QAccessible::Description:
        return Keys;
    default:
        return QAccessibleWidget::text(kind);
    }
}

QAccessibleInterface* ClockAccessibleFactory(const QString& class_name, QObject* object)
{
    if (class_name != QtPlimbsClockWidget::staticMetaObject.className()) return nullptr;
    return new ClockAccessible(static_cast<QtPlimbsClockWidget*>(object));
}

}  // namespace qelo::vexo
