#include "CloseAction.h"
#include "QtHideAndShowDialog.h"
#include "WindowInput.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest>

using qelo::QtHideAndShowDialog;

class HideAndShowDialogTest : public QObject {
    Q_OBJECT

private slots:
    void showChildSwapsTheWindows();
    void parentShowsInsideTheChildsCloseEvent_data();
    void parentShowsInsideTheChildsCloseEvent();
    void onCloseRunsOnceBeforeTheParentShows();
    void escapeClosesWithoutRejecting_data();
    void escapeClosesWithoutRejecting();
    void otherKeysReachTheDialog();
    void destroyedParentDropsTheConnection();
    void inputQueuedForAHiddenOrClosedDialogIsDropped();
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
    bool both_visible = false;
    connect(child, &QtHideAndShowDialog::close_me, [&] {
        ++closes;
        both_visible = parent.isVisible() && child->isVisible();
    });
    Close(child, action);
    QCOMPARE(closes, 1);
    QVERIFY(both_visible);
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

QTEST_MAIN(HideAndShowDialogTest)
#include "HideAndShowDialogTest.moc"
