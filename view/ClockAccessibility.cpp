#include "ClockAccessibility.h"

#include "ClockAccessible.h"
#include "ClockKeyboard.h"
#include "QtPlimbsClockWidget.h"
#ifdef Q_OS_WASM
#include "ClockPageCopy.h"
#endif

#include <QAccessible>
#include <QStringList>

#include <utility>

namespace qelo::vexo {

ClockAccessibility::ClockAccessibility(QtPlimbsClockWidget* clock, ClockKeyboard* keyboard)
    : QObject(clock), clock(clock)
{
    QAccessible::installFactory(ClockAccessibleFactory);
    clock->installEventFilter(this);
    // Qt tells of the clock's own focus after the clock has taken it; the dial's comes after.
    connect(keyboard, &ClockKeyboard::corner_chosen, this, &ClockAccessibility::TellFocus,
            Qt::QueuedConnection);
}

bool ClockAccessibility::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != clock) return false;
    switch (event->type()) {
    case QEvent::Paint:
        // Every change of the puzzle or of the face shown repaints the clock, whoever made it.
        TellChanges();
        break;
    case QEvent::FocusOut:
    case QEvent::Hide:
        TellPage();
        break;
    default:
        break;
    }
    return false;
}

ClockAccessibility::Shown ClockAccessibility::Now() const
{
    Shown shown{clock->IsFrontShown(), {}, {}};
    const PlimbsClock& puzzle = clock->GetClock();
    for (int y = 0; y != 3; ++y) {
        for (int x = 0; x != 3; ++x) {
            shown.dials[ClockPartAccessible::DialIndex(x, y)] = puzzle.GetDial(shown.front, x, y);
        }
    }
    for (int y = 0; y != 2; ++y) {
        for (int x = 0; x != 2; ++x) {
            shown.pegs[ClockPartAccessible::PegIndex(x, y) - ClockPartAccessible::DialCount] =
                puzzle.IsPegDown(shown.front, x, y);
        }
    }
    return shown;
}

void ClockAccessibility::TellChanges()
{
    const Shown now = Now();
    const std::optional<Shown> before = std::exchange(told, now);
    if (!before || *before == now) {
        TellPage();
        return;
    }
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(clock);
    QStringList changes;
    if (before->front != now.front) {
        QAccessibleEvent renamed(clock, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        changes << face->text(QAccessible::Name);
    }
    for (int index = 0; index != ClockPartAccessible::Count; ++index) {
        QAccessibleInterface* part = face->child(index);
        if (index < ClockPartAccessible::DialCount) {
            if (before->dials[index] == now.dials[index]) continue;
            QAccessibleValueChangeEvent turned(part, now.dials[index]);
            QAccessible::updateAccessibility(&turned);
        } else {
            const int peg = index - ClockPartAccessible::DialCount;
            if (before->pegs[peg] == now.pegs[peg]) continue;
            QAccessible::State checked;
            checked.checked = true;
            QAccessibleStateChangeEvent pushed(part, checked);
            QAccessible::updateAccessibility(&pushed);
        }
        changes << part->text(QAccessible::Name) + ' ' + part->text(QAccessible::Description);
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // A screen reader speaks the value of the dial it is on; this tells of the others too.
    QAccessibleAnnouncementEvent announcement(clock, changes.join(", "));
    QAccessible::updateAccessibility(&announcement);
#endif
    TellPage(changes.join(", "));
}

void ClockAccessibility::TellFocus()
{
    if (!clock->hasFocus()) return;
    QAccessibleInterface* dial = QAccessible::queryAccessibleInterface(clock)->focusChild();
    if (!dial) return;
    QAccessibleEvent focus(dial, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    TellPage();
}

void ClockAccessibility::TellPage([[maybe_unused]] const QString& announcement)
{
#ifdef Q_OS_WASM
    CopyClockToPage(clock, announcement);
#endif
}

}  // namespace qelo::vexo
