/*
 * Clicks points on the clock widget and checks what becomes of the puzzle, the clock_changed
 * signal and the painting. Each row of press_data() holds a set-up, a click and the expected
 * result; press() carries it out and reads both faces and the pegs back through Dials() and
 * PegsIn(). The other tests cover repainting, the silence of Flip() and Scramble(), and scrambling
 * from a position already played. The fixed points hold for a widget of 300 x 300, so the tests
 * that click resize it first.
 */
#include "PuzzleState.h"
#include "QtPlimbsClockWidget.h"

#include <QtTest>

#include <random>

using qelo::vexo::PlimbsClock;
using qelo::vexo::QtPlimbsClockWidget;
using qelo::vexo::testing::Dials;
using qelo::vexo::testing::PegsIn;

namespace {

// On a 300 x 300 widget: corner dials centred at 70 and 230, peg squares 98..122 and 178..202.
QPoint PegCentre(int corner) { return QPoint(corner % 2 ? 190 : 110, corner / 2 ? 190 : 110); }

// Single sends a press and a release; Double sends the four events of a real double click.
enum class Press { Single, Double };

// Counts the paint events that reach a widget.
class PaintCounter : public QObject {
public:
    // The widget is not owned. Qt drops a filter that is destroyed, so the counter may go first,
    // as it does in the test that declares it after the widget.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        // False passes the event on to the widget; true would swallow the paint.
        return false;
    }
};

// What is done to a shown widget before looking for a repaint.
enum class Change { DialPress, PegPress, PressOnNothing, Flip, Scramble };

}  // namespace

class ClockInputTest : public QObject {
    Q_OBJECT

private slots:
    void press_data();
    void press();
    void repaintsAfterEveryChange_data();
    void repaintsAfterEveryChange();
    void flipAndScrambleEmitNothing();
    void scramblePlaysOnFromThePlayersPosition();
};

void ClockInputTest::press_data()
{
    QTest::addColumn<QList<int>>("pegs_first");  // corners whose pegs are pushed in beforehand
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<Press>("kind");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("pegs");
    // Emissions of clock_changed during the click under test; clicks of the set-up are not
    // counted.
    QTest::addColumn<int>("signals");

    const QList<int> none;
    const QList<int> top_left{0};
    const QList<int> bottom_right{3};
    const auto L = Qt::LeftButton;
    const Qt::KeyboardModifiers plain;
    const auto S = Press::Single;
    const QString still = "000/000/000";
    const QString all_out = "0000";

    // With all pegs out the whole front turns together, from 0 to 1. On the back just the corner
    // dials move, and the other way round: 0 - 1 wraps to 11, written b.
    QTest::newRow("left on top-left dial turns wheel 0 clockwise")
        << none << false << QPoint(70, 70) << L << plain << S << "111/111/111"
        << "b0b/000/b0b" << all_out << 1;
    QTest::newRow("right button turns anticlockwise")
        << none << false << QPoint(70, 70) << Qt::RightButton << plain << S << "bbb/bbb/bbb"
        << "101/000/101" << all_out << 1;
    QTest::newRow("shift turns anticlockwise")
        << none << false << QPoint(70, 70) << L << Qt::KeyboardModifiers(Qt::ShiftModifier) << S
        << "bbb/bbb/bbb"
        << "101/000/101" << all_out << 1;
    // Shift and the right button do not cancel each other out: either one or both together turn
    // anticlockwise.
    QTest::newRow("shift with right button stays anticlockwise")
        << none << false << QPoint(70, 70) << Qt::RightButton
        << Qt::KeyboardModifiers(Qt::ShiftModifier) << S << "bbb/bbb/bbb"
        << "101/000/101" << all_out << 1;
    QTest::newRow("middle button acts as left")
        << none << false << QPoint(70, 70) << Qt::MiddleButton << plain << S << "111/111/111"
        << "b0b/000/b0b" << all_out << 1;
    QTest::newRow("ctrl does not reverse")
        << none << false << QPoint(70, 70) << L << Qt::KeyboardModifiers(Qt::ControlModifier) << S
        << "111/111/111"
        << "b0b/000/b0b" << all_out << 1;
    QTest::newRow("alt does not reverse")
        << none << false << QPoint(70, 70) << L << Qt::KeyboardModifiers(Qt::AltModifier) << S
        << "111/111/111"
        << "b0b/000/b0b" << all_out << 1;
    // 102 - 70 = 32 is exactly half the dial's width of 64, so the edge of the circle belongs to
    // the dial.
    QTest::newRow("exactly one radius from the centre counts")
        << none << false << QPoint(102, 70) << L << plain << S << "111/111/111"
        << "b0b/000/b0b" << all_out << 1;
    // The dial's square starts at 38, but (40, 40) is about 42 from the centre at (70, 70), beyond
    // the radius of 32.
    QTest::newRow("inside dial square but outside its circle")
        << none << false << QPoint(40, 40) << L << plain << S << still << still << all_out << 0;
    QTest::newRow("centre dial does not respond")
        << none << false << QPoint(150, 150) << L << plain << S << still << still << all_out << 0;
    QTest::newRow("edge dial does not respond")
        << none << false << QPoint(150, 70) << L << plain << S << still << still << all_out << 0;
    // The point is inside the widget's 300 x 300 square, but about 208 from its middle, where the
    // square's half side is 150.
    QTest::newRow("outside the body")
        << none << false << QPoint(3, 297) << L << plain << S << still << still << all_out << 0;

    // The first digit stands for corner 0, so 1000 means that its peg alone is in.
    QTest::newRow("peg centre pushes peg 0")
        << none << false << QPoint(110, 110) << L << plain << S << still << still << "1000" << 1;
    // The peg's square runs from 98 to 122 with both ends included.
    QTest::newRow("far corner of peg square")
        << none << false << QPoint(122, 122) << L << plain << S << still << still << "1000" << 1;
    // (100, 100) lies in the peg's square and also in that of the top-left dial, 38 to 102. It is
    // about 42 from the dial's centre, outside its circle, so the peg takes the click and comes
    // out again.
    QTest::newRow("near corner outside the small drawn peg")
        << top_left << false << QPoint(100, 100) << L << plain << S << still << still << all_out
        << 1;
    // The button sets the direction of a turn, but a peg has just two positions, so either button
    // switches it.
    QTest::newRow("right button on a peg pushes it too")
        << none << false << QPoint(190, 190) << Qt::RightButton << plain << S << still << still
        << "0001" << 1;
    // Seen from the back, left and right change places while top and bottom stay: screen corner 0
    // is corner 1, and screen corner 3 is corner 2.
    QTest::newRow("back: top-left peg on screen is corner 1")
        << none << true << QPoint(110, 110) << L << plain << S << still << still << "0100" << 1;
    QTest::newRow("back: bottom-right peg on screen is corner 2")
        << none << true << QPoint(190, 190) << L << plain << S << still << still << "0010" << 1;

    // Peg 0 is alone in its position, so its wheel turns just the corner dial on the front. On the
    // back it is the one peg standing out, so the four dials around it turn, mirrored to the top
    // right and in the other direction.
    QTest::newRow("top-left peg in, wheel 0")
        << top_left << false << QPoint(70, 70) << L << plain << S << "100/000/000"
        << "0bb/0bb/000"
        << "1000" << 1;
    // Wheel 1 turns along with pegs 1, 2 and 3, which are out. Their blocks cover the front except
    // the top-left dial, so that dial and its twin at the back's top right stay at 0.
    QTest::newRow("top-left peg in, wheel 1")
        << top_left << false << QPoint(230, 70) << L << plain << S << "011/111/111"
        << "b00/000/b0b"
        << "1000" << 1;
    QTest::newRow("bottom-right peg in, wheel 3")
        << bottom_right << false << QPoint(230, 230) << L << plain << S << "000/000/001"
        << "000/bb0/bb0"
        << "0001" << 1;
    // A left click is clockwise for whoever looks at the shown face, which is anticlockwise from
    // the front: the front goes to b and the back's corners to 1.
    QTest::newRow("back: left click on top-left dial turns wheel 1 back")
        << none << true << QPoint(70, 70) << L << plain << S << "bbb/bbb/bbb"
        << "101/000/101" << all_out << 1;
    QTest::newRow("back: right click on top-left dial turns wheel 1 on")
        << none << true << QPoint(70, 70) << Qt::RightButton << plain << S << "111/111/111"
        << "b0b/000/b0b" << all_out << 1;
    // The same peg and wheel as in the front row for wheel 0, with the direction reversed: each 1
    // there is b here, and each b is 1.
    QTest::newRow("back: top-right on screen is wheel 0")
        << top_left << true << QPoint(230, 70) << L << plain << S << "b00/000/000"
        << "011/011/000"
        << "1000" << 1;
    QTest::newRow("back: top-left on screen is wheel 1")
        << top_left << true << QPoint(70, 70) << L << plain << S << "0bb/bbb/bbb"
        << "100/000/101"
        << "1000" << 1;
    QTest::newRow("back: bottom-left on screen is wheel 3")
        << bottom_right << true << QPoint(70, 230) << L << plain << S << "000/000/00b"
        << "000/110/110"
        << "0001" << 1;

    // The second press arrives as a double-click event and has to count like the first, so quick
    // clicking loses no turns: 0 to 2 on the front, 0 to a on the back.
    QTest::newRow("double click on a dial turns twice")
        << none << false << QPoint(70, 70) << L << plain << Press::Double << "222/222/222"
        << "a0a/000/a0a" << all_out << 2;
    // In and out again: the position ends as it began, yet each of the two changes sends its
    // signal.
    QTest::newRow("double click on a peg leaves it")
        << none << false << QPoint(110, 110) << L << plain << Press::Double << still << still
        << all_out << 2;
    QTest::newRow("double click outside the body")
        << none << false << QPoint(297, 3) << L << plain << Press::Double << still << still
        << all_out << 0;
}

void ClockInputTest::press()
{
    QFETCH(QList<int>, pegs_first);
    QFETCH(bool, flipped);
    QFETCH(QPoint, point);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(Press, kind);

    QtPlimbsClockWidget widget;
    widget.resize(300, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // These clicks come before the flip, because PegCentre() gives the places of the corners as
    // seen from the front.
    for (const int corner : pegs_first)
        QTest::mouseClick(&widget, Qt::LeftButton, {}, PegCentre(corner));
    if (flipped) widget.Flip();
    // The spy starts after the set-up, so the pegs pushed in beforehand do not add to the count.
    QSignalSpy changes(&widget, &QtPlimbsClockWidget::clock_changed);

    if (kind == Press::Single) {
        QTest::mouseClick(&widget, button, modifiers, point);
    } else {
        // A real double click: press, release, double-click, release.
        QTest::mouseClick(&widget, button, modifiers, point);
        // On a widget this sends the double-click event alone, which is why the release has to
        // follow by hand.
        QTest::mouseDClick(&widget, button, modifiers, point);
        QTest::mouseRelease(&widget, button, modifiers, point);
    }

    // QTEST compares with the named column of the current row, so the expected values need no
    // QFETCH.
    QTEST(QString::fromStdString(Dials(widget.GetClock(), true)), "front");
    QTEST(QString::fromStdString(Dials(widget.GetClock(), false)), "back");
    QTEST(QString::fromStdString(PegsIn(widget.GetClock())), "pegs");
    QTEST(int(changes.count()), "signals");
    QCOMPARE(widget.IsFrontShown(), !flipped);
}

void ClockInputTest::repaintsAfterEveryChange_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("repaints");
    QTest::newRow("press on a corner dial") << Change::DialPress << true;
    QTest::newRow("press on a peg") << Change::PegPress << true;
    QTest::newRow("press on the centre dial") << Change::PressOnNothing << false;
    QTest::newRow("Flip") << Change::Flip << true;
    QTest::newRow("Scramble") << Change::Scramble << true;
}

// The game window repaints nothing of the clock by itself: whatever the clock shows after a change
// is there because the widget asked to be painted again.
void ClockInputTest::repaintsAfterEveryChange()
{
    QFETCH(Change, change);
    QFETCH(bool, repaints);
    QtPlimbsClockWidget widget;
    widget.resize(300, 300);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    PaintCounter counter(&widget);
    // Paints still pending from showing the window are delivered and then forgotten; otherwise one
    // of them could pass for the repaint under test.
    QCoreApplication::processEvents();
    counter.paints = 0;

    std::mt19937 engine(2026);
    switch (change) {
    case Change::DialPress:
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(70, 70));
        break;
    case Change::PegPress:
        QTest::mouseClick(&widget, Qt::LeftButton, {}, PegCentre(3));
        break;
    case Change::PressOnNothing:
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(150, 150));
        break;
    case Change::Flip:
        widget.Flip();
        break;
    case Change::Scramble:
        widget.Scramble(engine);
        break;
    }
    if (repaints) {
        // A requested repaint arrives later through the event loop, so this keeps processing
        // events until one is counted or the wait runs out.
        QTRY_VERIFY(counter.paints > 0);
    } else {
        // A repaint wrongly requested by the press would be waiting in the queue; it has to be
        // delivered before a count of 0 means anything.
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0);
    }
}

// clock_changed reports presses by the player. A scramble changes the dials too, yet stays silent,
// and so does a flip.
void ClockInputTest::flipAndScrambleEmitNothing()
{
    QtPlimbsClockWidget widget;
    QSignalSpy changes(&widget, &QtPlimbsClockWidget::clock_changed);
    QVERIFY(widget.IsFrontShown());
    widget.Flip();
    QVERIFY(!widget.IsFrontShown());
    widget.Flip();
    QVERIFY(widget.IsFrontShown());
    std::mt19937 engine(2026);
    widget.Scramble(engine);
    QVERIFY(!widget.GetClock().IsSolved());
    QCOMPARE(changes.count(), 0);
}

// The widget's scramble plays its thousand actions on the position the player left, as the
// puzzle's own scramble does, with the caller's engine.
void ClockInputTest::scramblePlaysOnFromThePlayersPosition()
{
    QtPlimbsClockWidget widget;
    widget.resize(300, 300);
    // The widget is never shown here: QTest hands the clicks to it directly.
    QTest::mouseClick(&widget, Qt::LeftButton, {}, PegCentre(0));
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(230, 70));  // wheel 1
    const PlimbsClock worked = widget.GetClock();
    // Makes sure that the scramble starts from a played position; from a solved clock, a scramble
    // that began by resetting the puzzle would go unnoticed.
    QCOMPARE(QString::fromStdString(Dials(worked, true)), "011/111/111");
    QCOMPARE(QString::fromStdString(PegsIn(worked)), "1000");

    std::mt19937 engine(2026);
    widget.Scramble(engine);
    PlimbsClock expected = worked;
    // The same seed gives the same numbers, so the puzzle's own scramble can be replayed on a copy
    // of the position.
    std::mt19937 same(2026);
    expected.Scramble(same, 1000);  // a scramble is a thousand actions
    QVERIFY(widget.GetClock() == expected);
    // Equal engines have drawn equally many numbers, which shows that the widget used the caller's
    // engine itself and not a copy.
    QVERIFY(engine == same);
}

QTEST_MAIN(ClockInputTest)
#include "ClockInputTest.moc"
