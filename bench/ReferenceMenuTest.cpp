#include "QtPlimbsClockMenuDialog.h"
#include "ReferenceMenu.h"

#include <QtTest>

// The start-up benchmark's reference is only a fair measure while it shows what the game's menu
// shows.
class ReferenceMenuTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheMenusPixels();
};

void ReferenceMenuTest::showsTheMenusPixels()
{
    qelo::vexo::QtPlimbsClockMenuDialog menu;
    const std::unique_ptr<QDialog> reference = MakeReferenceMenu();
    QCOMPARE(reference->windowIcon().availableSizes(), menu.windowIcon().availableSizes());
    menu.show();
    reference->show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QVERIFY(QTest::qWaitForWindowExposed(reference.get()));
    QCOMPARE(reference->grab().toImage(), menu.grab().toImage());
}

QTEST_MAIN(ReferenceMenuTest)
#include "ReferenceMenuTest.moc"
