#include "QtPlimbsClockMenuDialog.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using qelo::vexo::QtPlimbsClockMenuDialog;

namespace {

// The narrowest screen the game is given: the page's on a phone held upright, in CSS pixels.
constexpr int PhoneWidth = 424;

}  // namespace

// The About box on the screen the test is given: a desktop's, or a phone's, where the menu's large
// face for buttons puts OK and Show Details past its edges side by side.
class AboutBoxScreenTest : public QObject {
    Q_OBJECT

private slots:
    void fitsTheScreenWithItsButtonsWhole();
};

void AboutBoxScreenTest::fitsTheScreenWithItsButtonsWhole()
{
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTest::mouseClick(menu.findChild<QPushButton*>("button_about"), Qt::LeftButton);
    auto* box = menu.findChild<QMessageBox*>();
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    const QRect screen = box->screen()->availableGeometry();
    const bool phone = screen.width() <= PhoneWidth;
    qInfo("screen %dx%d: the box's frame %d..%d", screen.width(), screen.height(),
          box->frameGeometry().left(), box->frameGeometry().right());
    QVERIFY(screen.contains(box->frameGeometry()));
    const QList<QAbstractButton*> buttons = box->buttons();
    QCOMPARE(buttons.size(), 2);
    for (QAbstractButton* button : buttons) {
        const QRect in_box(button->mapTo(box, QPoint(0, 0)), button->size());
        QVERIFY2(box->rect().contains(in_box), qPrintable(button->text()));
        QVERIFY(button->width() >= button->sizeHint().width());
    }
    // Side by side wherever they fit, as they always were.
    QCOMPARE(box->findChild<QDialogButtonBox*>()->orientation(),
             phone ? Qt::Vertical : Qt::Horizontal);
    box->close();
}

QTEST_MAIN(AboutBoxScreenTest)
#include "AboutBoxScreenTest.moc"
