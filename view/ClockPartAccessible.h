#pragma once

#include <QAccessibleInterface>
#include <QPointer>

namespace qelo::vexo {

class QtPlimbsClockWidget;

// One dial or peg of the face shown, as a screen reader finds it among the clock's children: named
// by its place as seen ("top left dial", "bottom right peg"), a dial with its reading as its value
// and in words as its description, a peg checked while it is pushed in on that face; each with its
// place on screen.
class ClockPartAccessible : public QAccessibleInterface, public QAccessibleValueInterface {
public:
    static constexpr int DialCount = 9;
    static constexpr int PegCount = 4;
    static constexpr int Count = DialCount + PegCount;

    // Dials come first, row by row from the top left as seen, then the pegs the same way.
    static int DialIndex(int x, int y) { return y * 3 + x; }
    static int PegIndex(int x, int y) { return DialCount + y * 2 + x; }

    ClockPartAccessible(QtPlimbsClockWidget* clock, int index);

    bool IsDial() const { return index < DialCount; }
    // The dial's reading, 0..11, or whether the peg is pushed in, on the face shown.
    int Reading() const;
    bool IsPushedIn() const;

    bool isValid() const override { return !clock.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override { return Reading(); }
    // Only the wheels turn the dials.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override;
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // The part's place as seen on screen: x and y in 0..2 for a dial, 0..1 for a peg.
    int X() const;
    int Y() const;
    bool IsChosen() const;

    QPointer<QtPlimbsClockWidget> clock;
    int index;
};

}  // namespace qelo::vexo
