/*
 * Checks where the clock widget places its square, dials and pegs, against fixed figures and
 * against relations between the rectangles themselves. Each row of rectangles_data() feeds one run
 * of rectangles(), while followsEveryResize() resizes a single widget to show that the layout
 * follows its current size. Rectangles are compared through Near(), since fractions of a side such
 * as 777 have no exact binary form.
 */
#include "QtPlimbsClockWidget.h"

#include <QtTest>

using qelo::vexo::QtPlimbsClockWidget;

// Geometry is read straight from a resized widget: no painting, no showing.
class ClockGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void rectangles_data();
    void rectangles();
    void followsEveryResize();
};

void ClockGeometryTest::rectangles_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("square");
    QTest::addColumn<QRectF>("dial00");
    QTest::addColumn<QRectF>("dial22");
    QTest::addColumn<QRectF>("peg00");
    QTest::addColumn<QRectF>("peg11");

    // The margin is a tenth of the side, 30, which leaves three cells of 80. A dial takes 0.8 of a
    // cell, 64, inset by 8, so the last one starts at 30 + 160 + 8 = 198. A peg takes 0.3 of a
    // cell, 24, centred on the cell corner at 110, so it starts at 98.
    QTest::newRow("minimum 300x300")
        << QSize(300, 300) << QRectF(0, 0, 300, 300) << QRectF(38, 38, 64, 64)
        << QRectF(198, 198, 64, 64) << QRectF(98, 98, 24, 24) << QRectF(178, 178, 24, 24);
    // The spare width is split evenly: (400 - 300) / 2 = 50 is added to each x and to no y.
    QTest::newRow("wide 400x300 centres horizontally")
        << QSize(400, 300) << QRectF(50, 0, 300, 300) << QRectF(88, 38, 64, 64)
        << QRectF(248, 198, 64, 64) << QRectF(148, 98, 24, 24) << QRectF(228, 178, 24, 24);
    QTest::newRow("tall 300x400 centres vertically")
        << QSize(300, 400) << QRectF(0, 50, 300, 300) << QRectF(38, 88, 64, 64)
        << QRectF(198, 248, 64, 64) << QRectF(98, 148, 24, 24) << QRectF(178, 228, 24, 24);
    // Half of the one spare pixel is 0.5; whole-number division would give 0 and fail this row.
    QTest::newRow("odd 301x300 sits on a half pixel")
        << QSize(301, 300) << QRectF(0.5, 0, 300, 300) << QRectF(38.5, 38, 64, 64)
        << QRectF(198.5, 198, 64, 64) << QRectF(98.5, 98, 24, 24) << QRectF(178.5, 178, 24, 24);
    // side 777: margin 77.7, cell 207.2, dial 165.76 inset 20.72, peg 62.16
    QTest::newRow("large odd 1001x777")
        << QSize(1001, 777) << QRectF(112, 0, 777, 777) << QRectF(210.42, 98.42, 165.76, 165.76)
        << QRectF(624.82, 512.82, 165.76, 165.76) << QRectF(365.82, 253.82, 62.16, 62.16)
        << QRectF(573.02, 461.02, 62.16, 62.16);
}

static bool Near(const QRectF& a, const QRectF& b)
{
    constexpr double tolerance = 1e-9;
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance &&
           std::abs(a.width() - b.width()) < tolerance &&
           std::abs(a.height() - b.height()) < tolerance;
}

// A macro, because QVERIFY2 returns from the function it stands in, and that has to be the test
// itself.
#define COMPARE_RECT(actual, expected)                                                             \
    QVERIFY2(Near(actual, expected),                                                               \
             qPrintable(QDebug::toString(actual) + " != " + QDebug::toString(expected)))

void ClockGeometryTest::rectangles()
{
    QFETCH(QSize, size);
    QFETCH(QRectF, square);
    QFETCH(QRectF, dial00);
    QFETCH(QRectF, dial22);
    QFETCH(QRectF, peg00);
    QFETCH(QRectF, peg11);
    QtPlimbsClockWidget widget;
    widget.resize(size);
    QCOMPARE(widget.size(), size);

    COMPARE_RECT(widget.GetSquare(), square);
    COMPARE_RECT(widget.GetDialRect(0, 0), dial00);
    COMPARE_RECT(widget.GetDialRect(2, 2), dial22);
    COMPARE_RECT(widget.GetPegRect(0, 0), peg00);
    COMPARE_RECT(widget.GetPegRect(1, 1), peg11);

    // Neighbouring dials are a fifth of a cell apart, and every peg sits where four dials meet.
    const QRectF first = widget.GetDialRect(0, 0);
    const QRectF next = widget.GetDialRect(1, 0);
    // At side 300 the gap is 118 - 102 = 16, and 64 / 0.8 * 0.2 = 16.
    QVERIFY(qFuzzyCompare(next.left() - first.right(), first.width() / 0.8 * 0.2));
    // At side 300 the centres at 70 and 150 meet at 110.
    const QPointF meeting = (first.center() + widget.GetDialRect(1, 1).center()) / 2;
    QVERIFY(qFuzzyCompare(widget.GetPegRect(0, 0).center().x(), meeting.x()));
    QVERIFY(qFuzzyCompare(widget.GetPegRect(0, 0).center().y(), meeting.y()));
}

void ClockGeometryTest::followsEveryResize()
{
    QtPlimbsClockWidget widget;
    QCOMPARE(widget.minimumSize(), QSize(300, 300));
    widget.resize(200, 100);  // held at the minimum
    COMPARE_RECT(widget.GetSquare(), QRectF(0, 0, 300, 300));
    widget.resize(600, 600);
    COMPARE_RECT(widget.GetSquare(), QRectF(0, 0, 600, 600));
    // Side 600 has a margin of 60 and cells of 160, so the middle dial starts at 60 + 160 + 16 =
    // 236.
    COMPARE_RECT(widget.GetDialRect(1, 1), QRectF(236, 236, 128, 128));
}

QTEST_MAIN(ClockGeometryTest)
#include "ClockGeometryTest.moc"
