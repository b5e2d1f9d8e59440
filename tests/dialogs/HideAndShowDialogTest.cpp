#include "CloseAction.h"
#include "QtHideAndShowDialog.h"
#include "WindowInput.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using qelo::QtHideAndShowDialog;

namespace {

// A key event as the window system delivers it: at a time, and marked as a repeat or not.
struct KeyStep {
    QEvent::Type type;
    quint64 time;
    bool repeat;
};

void Deliver(QWidget* widget, const KeyStep& step)
{
    QKeyEvent event(step.type, Qt::Key_Escape, Qt::NoModifier, QString(), step.repeat);
    event.setTimestamp(step.time);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

Q_DECLARE_METATYPE(KeyStep)

class HideAndShowDialogTest : public QObject {
    Q_OBJECT

private slots:
    void showChildSwapsTheWindows();
    void childTakesTheKeyboardItself();
    void parentShowsInsideTheChildsCloseEvent_data();
    void parentShowsInsideTheChildsCloseEvent();
    void onCloseRunsOnceBeforeTheParentShows();
    void escapeClosesWithoutRejecting_data();
    void escapeClosesWithoutRejecting();
    void otherKeysReachTheDialog();
    void destroyedParentDropsTheConnection();
    void inputQueuedForAHiddenOrClosedDialogIsDropped();
    void dialogStandingAsideStillCloses_data();
    void dialogStandingAsideStillCloses();
    void heldEscapeClosesOnlyTheChild_data();
    void heldEscapeClosesOnlyTheChild();
    void parentComesBackWhereItWasMoved();
};

void HideAndShowDialogTest::showChildSwapsTheWindows()
{
    QtHideAndShowDialog parent;
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    auto* child = new QtHideAndShowDialog(&parent);
    parent.ShowChild(child);
    QVERIFY(!parent.isVisible());
    QVERIFY(child->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(child));
}

// The child holds the keyboard focus itself, not its first button, so a key meant for the dialog
// (the puzzle, in the game) presses nothing.
void HideAndShowDialogTest::childTakesTheKeyboardItself()
{
    QtHideAndShowDialog parent;
    parent.show();
    auto* child = new QtHideAndShowDialog(&parent);
    auto* button = new QPushButton("Go", child);
    QSignalSpy clicks(button, &QPushButton::clicked);
    parent.ShowChild(child);
    QVERIFY(QTest::qWaitForWindowActive(child));
    QCOMPARE(QApplication::focusWidget(), child);
    KeyThroughWindow(child, Qt::Key_Space);
    QCOMPARE(clicks.count(), 0);
}

void HideAndShowDialogTest::parentShowsInsideTheChildsCloseEvent_data()
{
    QTest::addColumn<CloseAction>("action");
    AddCloseRows();
}

void HideAndShowDialogTest::parentShowsInsideTheChildsCloseEvent()
{
    QFETCH(CloseAction, action);
    QtHideAndShowDialog parent;
    parent.show();
    auto* child = new QtHideAndShowDialog(&parent);
    child->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QtHideAndShowDialog> watch(child);
    parent.ShowChild(child);
    QVERIFY(QTest::qWaitForWindowExposed(child));

    // Connected after ShowChild's own connection, so it sees the state just after the swap.
    int closes = 0;
    bool swapped = false;
    connect(child, &QtHideAndShowDialog::close_me, [&] {
        ++closes;
        swapped = parent.isVisible() && !child->isVisible();
    });
    Close(child, action);
    QCOMPARE(closes, 1);
    QVERIFY(swapped);
    QVERIFY(parent.isVisible());
    QTRY_VERIFY(watch.isNull());
}

void HideAndShowDialogTest::onCloseRunsOnceBeforeTheParentShows()
{
    QtHideAndShowDialog parent;
    parent.show();
    auto* child = new QtHideAndShowDialog(&parent);
    QStringList events;
    parent.ShowChild(
        child, [&] { events << (parent.isVisible() ? "on_close, parent shown" : "on_close"); });
    child->close();
    QCOMPARE(events, QStringList{"on_close"});
    QVERIFY(parent.isVisible());

    // The connection was single-shot: a later close of the same child leaves the parent alone.
    parent.hide();
    child->show();
    child->close();
    QCOMPARE(events, QStringList{"on_close"});
    QVERIFY(!parent.isVisible());
}

void HideAndShowDialogTest::escapeClosesWithoutRejecting_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("plain") << Qt::KeyboardModifiers();
    QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void HideAndShowDialogTest::escapeClosesWithoutRejecting()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QtHideAndShowDialog dialog;
    dialog.show();
    QSignalSpy closes(&dialog, &QtHideAndShowDialog::close_me);
    QSignalSpy finished(&dialog, &QDialog::finished);
    QTest::keyClick(&dialog, Qt::Key_Escape, modifiers);
    QCOMPARE(closes.count(), 1);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!dialog.isVisible());
}

void HideAndShowDialogTest::otherKeysReachTheDialog()
{
    QtHideAndShowDialog dialog;
    auto* button = new QPushButton("OK", &dialog);
    button->setDefault(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QSignalSpy clicks(button, &QPushButton::clicked);
    QSignalSpy closes(&dialog, &QtHideAndShowDialog::close_me);
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(clicks.count(), 1);
    QTest::keyClick(&dialog, Qt::Key_A);
    QCOMPARE(closes.count(), 0);
    QVERIFY(dialog.isVisible());
}

void HideAndShowDialogTest::destroyedParentDropsTheConnection()
{
    QtHideAndShowDialog child;
    {
        QtHideAndShowDialog parent;
        parent.ShowChild(&child);
    }
    QSignalSpy closes(&child, &QtHideAndShowDialog::close_me);
    child.close();  // would reach a dead parent if the connection outlived it
    QCOMPARE(closes.count(), 1);
}

// Clicks and keys that reach a dialog's window after it stood aside for a child, or after it
// closed, were queued before; the dialog acts on none of them. Shown again, it works as before.
void HideAndShowDialogTest::inputQueuedForAHiddenOrClosedDialogIsDropped()
{
    QtHideAndShowDialog parent;
    auto* button = new QPushButton("Go", &parent);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy clicks(button, &QPushButton::clicked);
    QSignalSpy closes(&parent, &QtHideAndShowDialog::close_me);

    auto* child = new QtHideAndShowDialog(&parent);
    parent.ShowChild(child);
    ClickThroughWindow(button);
    KeyThroughWindow(&parent, Qt::Key_Space);  // the button has the focus
    KeyThroughWindow(&parent, Qt::Key_Escape);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(closes.count(), 0);
    QVERIFY(child->isVisible());

    child->close();
    QVERIFY(parent.isVisible());
    ClickThroughWindow(button);
    QCOMPARE(clicks.count(), 1);

    KeyThroughWindow(&parent, Qt::Key_Escape);
    QCOMPARE(closes.count(), 1);
    QVERIFY(!parent.isVisible());
    ClickThroughWindow(button);
    KeyThroughWindow(&parent, Qt::Key_Escape);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(closes.count(), 1);
}

void HideAndShowDialogTest::dialogStandingAsideStillCloses_data()
{
    QTest::addColumn<CloseAction>("action");
    QTest::newRow("close()") << CloseAction::CloseCall;
    QTest::newRow("close asked of its window") << CloseAction::CloseButton;
}

// Only input is dropped while a dialog stands aside: a close that the program or the session asks
// of it goes through its window and must still reach its close event.
void HideAndShowDialogTest::dialogStandingAsideStillCloses()
{
    QFETCH(CloseAction, action);
    QtHideAndShowDialog parent;
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    parent.ShowChild(new QtHideAndShowDialog(&parent));
    QSignalSpy closes(&parent, &QtHideAndShowDialog::close_me);
    Close(&parent, action);
    QCOMPARE(closes.count(), 1);
}

void HideAndShowDialogTest::heldEscapeClosesOnlyTheChild_data()
{
    QTest::addColumn<QList<KeyStep>>("after");  // what reaches the parent after the first press
    QTest::addColumn<bool>("parent_stays");
    const auto release = [](quint64 time, bool repeat = false) {
        return KeyStep{QEvent::KeyRelease, time, repeat};
    };
    const auto press = [](quint64 time, bool repeat = false) {
        return KeyStep{QEvent::KeyPress, time, repeat};
    };
    QTest::newRow("repeats marked as such")
        << QList{release(1660, true), press(1660, true), release(1700, true), press(1700, true),
                 release(1900)}
        << true;
    QTest::newRow("a repeat left unmarked")
        << QList{release(1660, true), press(1660, true), release(1700), press(1700),
                 release(1740, true), press(1740, true), release(1900)}
        << true;
    // As platforms that repeat a key without releasing it send them.
    QTest::newRow("repeats as presses alone")
        << QList{press(1660, true), press(1700, true), release(1900)} << true;
    QTest::newRow("released, then pressed again") << QList{release(1100), press(1900)} << false;
    QTest::newRow("events without a time") << QList{release(0), press(0)} << false;
}

// Escape held down in the child: the first press closes it, and the key's repeats then reach the
// parent shown in its place. Only a new press may close the parent too.
void HideAndShowDialogTest::heldEscapeClosesOnlyTheChild()
{
    QFETCH(QList<KeyStep>, after);
    QFETCH(bool, parent_stays);
    QtHideAndShowDialog parent;
    parent.show();
    auto* child = new QtHideAndShowDialog(&parent);
    parent.ShowChild(child);
    Deliver(child, KeyStep{QEvent::KeyPress, 1000, false});
    QVERIFY(!child->isVisible());
    QVERIFY(parent.isVisible());
    for (const KeyStep& step : after) Deliver(&parent, step);
    QCOMPARE(parent.isVisible(), parent_stays);
}

// The player moved the parent with the window manager; it comes back there after the child.
void HideAndShowDialogTest::parentComesBackWhereItWasMoved()
{
    QtHideAndShowDialog parent;
    parent.resize(200, 100);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const QPoint moved = parent.pos() + QPoint(37, 59);
    parent.windowHandle()->setFramePosition(moved);  // as the window manager moves it
    QTRY_COMPARE(parent.pos(), moved);

    auto* child = new QtHideAndShowDialog(&parent);
    parent.ShowChild(child);
    child->close();
    QVERIFY(parent.isVisible());
    QCOMPARE(parent.pos(), moved);
}

QTEST_MAIN(HideAndShowDialogTest)
#include "HideAndShowDialogTest.moc"
