#pragma once

#include "ClockPartAccessible.h"

#include <QAccessibleWidget>

#include <array>

namespace qelo::vexo {

class QtPlimbsClockWidget;

// The clock as screen readers read it: named after the face shown, describing the keys, with the
// nine dials and the four pegs of that face as its children, and the chosen corner's dial as its
// focus while it has the keyboard.
class ClockAccessible : public QAccessibleWidget {
public:
    explicit ClockAccessible(QtPlimbsClockWidget* clock);
    ~ClockAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text kind) const override;

private:
    std::array<QAccessible::Id, ClockPartAccessible::Count> parts;
};

// Gives the clock's class the interface above; installed with QAccessible::installFactory.
QAccessibleInterface* ClockAccessibleFactory(const QString& class_name, QObject* object);

}  // namespace qelo::vexo
