#include "QtPlimbsClockWidget.h"

#include <QtTest>

using qelo::vexo::QtPlimbsClockWidget;

namespace {

const QColor FrontBody(127, 127, 196);
const QColor BackBody(96, 96, 196);
const QColor FrontDial(196, 196, 255);
const QColor BackDial(128, 128, 255);
const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);
const QColor PegOut(255, 255, 0);
const QColor PegIn(128, 128, 0);

// Points on a 300 x 300 widget. Dial (0,0) is centred at (70,70) with radius 32; its hand is 24
// long and 3.84 wide; its mark is centred 7.2 below the dial's top with radius 2.4.
const QPoint DialCentre(70, 70);
const QPoint DialFaceOffAxes(58, 82);  // on no hand's path
const QPoint FarDialFace(218, 242);    // the same spot on dial (2,2)
const QPoint Mark(70, 45);
const QPoint BodyAboveDials(150, 20);
const QPoint PegCentre(110, 110);       // peg (0,0)
const QPoint PegOnlyWhenOut(100, 110);  // inside the large peg, outside the small one

// Half way along a hand at 0, 3, 6 or 9 o'clock on the dial centred at the given point.
QPoint HandPoint(int hour, QPoint centre = DialCentre)
{
    static const QPoint offsets[] = {{0, -12}, {12, 0}, {0, 12}, {-12, 0}};
    return centre + offsets[hour / 3];
}

// The centre of dial (x, y) on screen: the cells are 80 wide from a margin of 30.
QPoint DialCentreAt(int x, int y) { return QPoint(70 + 80 * x, 70 + 80 * y); }

// What a scene asks of the widget before it is rendered: hours turned on the top-left wheel (all
// pegs out, so all front dials follow), the top-left peg pushed in, the back shown.
struct Scene {
    int hours = 0;
    bool peg_pushed = false;
    bool flipped = false;
};

QImage Render(const Scene& scene, QSize size, qreal ratio)
{
    QtPlimbsClockWidget widget;
    widget.resize(size);
    for (int i = 0; i != scene.hours; ++i)
        QTest::mouseClick(&widget, Qt::LeftButton, {}, DialCentre);
    if (scene.peg_pushed) QTest::mouseClick(&widget, Qt::LeftButton, {}, PegCentre);
    if (scene.flipped) widget.Flip();

    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

}  // namespace

Q_DECLARE_METATYPE(Scene)

class ClockPaintingTest : public QObject {
    Q_OBJECT

private slots:
    void colourAtPoint_data();
    void colourAtPoint();
    void outsideTheBodyIsUntouched_data();
    void outsideTheBodyIsUntouched();
    void everyHandShowsItsOwnDial_data();
    void everyHandShowsItsOwnDial();
    void pegsAreCentredAndSized_data();
    void pegsAreCentredAndSized();
};

void ClockPaintingTest::colourAtPoint_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("expected");

    const Scene front;
    const Scene back{0, false, true};
    for (const qreal ratio : {1.0, 2.0}) {
        const auto row = [ratio](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QString("%1 @%2x").arg(name).arg(ratio))) << ratio;
        };
        row("front body") << front << BodyAboveDials << FrontBody;
        row("front dial face") << front << DialFaceOffAxes << FrontDial;
        row("front far dial face") << front << FarDialFace << FrontDial;
        row("back body") << back << BodyAboveDials << BackBody;
        row("back dial face") << back << DialFaceOffAxes << BackDial;
        row("mark hidden under hand at 0") << front << Mark << Black;
        row("mark shows beside hand at 3") << Scene{3} << Mark << Red;
        for (const int hour : {0, 3, 6, 9}) {
            const Scene scene{hour};
            row(qPrintable(QString("hand at %1").arg(hour))) << scene << HandPoint(hour) << Black;
            row(qPrintable(QString("opposite hand at %1").arg(hour)))
                << scene << HandPoint((hour + 6) % 12) << FrontDial;
        }
        row("hand at 3 on back") << Scene{3, false, true} << HandPoint(9) << Black;
        row("peg out is large and bright") << front << PegOnlyWhenOut << PegOut;
        row("peg out centre") << front << PegCentre << PegOut;
        row("peg pushed in is small") << Scene{0, true} << PegOnlyWhenOut << FrontBody;
        row("peg pushed in is dark") << Scene{0, true} << PegCentre << PegIn;
        row("back shows pegs pushed in") << back << PegCentre << PegIn;
        row("pushed peg stands out on back") << Scene{0, true, true} << QPoint(190, 110) << PegOut;
    }
    // Half a logical pixel inside the mark's edge: full red only when drawn at double resolution.
    QTest::newRow("mark edge crisp @2x") << 2.0 << Scene{3} << QPoint(70, 47) << Red;
}

void ClockPaintingTest::colourAtPoint()
{
    QFETCH(qreal, ratio);
    QFETCH(Scene, scene);
    QFETCH(QPoint, point);
    QFETCH(QColor, expected);

    const QImage image = Render(scene, QSize(300, 300), ratio);
    QCOMPARE(image.size(), QSize(300, 300) * ratio);
    QCOMPARE(image.pixelColor(point * ratio), expected);
}

void ClockPaintingTest::outsideTheBodyIsUntouched_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("square @1x") << QSize(300, 300) << 1.0;
    QTest::newRow("square @2x") << QSize(300, 300) << 2.0;
    QTest::newRow("wide @1x") << QSize(400, 300) << 1.0;
    QTest::newRow("tall @2x") << QSize(300, 400) << 2.0;
}

// The widget paints no background, so whatever its parent draws shows around the round body.
void ClockPaintingTest::outsideTheBodyIsUntouched()
{
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QtPlimbsClockWidget widget;
    widget.resize(size);
    const QRectF square = widget.GetSquare();
    const QImage image = Render(Scene{}, size, ratio);

    int outside = 0;
    int inside = 0;
    for (int py = 0; py != image.height(); ++py) {
        for (int px = 0; px != image.width(); ++px) {
            const QPointF at = QPointF(px + 0.5, py + 0.5) / ratio - square.center();
            const double distance = std::hypot(at.x(), at.y());
            const QRgb pixel = image.pixel(px, py);
            // A pixel whose centre lies within half a diagonal of the edge may be partly covered.
            if (distance > square.width() / 2 + 0.75) {
                ++outside;
                if (pixel != 0) QFAIL(qPrintable(QString("painted at %1,%2").arg(px).arg(py)));
            } else if (distance < square.width() / 2 - 2) {
                ++inside;
                if (qAlpha(pixel) != 255)
                    QFAIL(qPrintable(QString("hole at %1,%2").arg(px).arg(py)));
            }
        }
    }
    QVERIFY(outside > 0);
    QVERIFY(inside > 0);
}

void ClockPaintingTest::everyHandShowsItsOwnDial_data()
{
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<QString>("rows");  // readings on screen, top row first, left to right
    // Top-left peg pushed in, wheel 0 turned 3 hours and wheel 1 six: no face reads the same
    // mirrored, so a dial drawn with another dial's reading shows.
    QTest::newRow("front") << false << "366/666/666";
    QTest::newRow("back") << true << "699/099/606";
}

void ClockPaintingTest::everyHandShowsItsOwnDial()
{
    QFETCH(bool, flipped);
    QFETCH(QString, rows);
    QtPlimbsClockWidget widget;
    widget.resize(300, 300);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, PegCentre);
    for (int i = 0; i != 3; ++i) QTest::mouseClick(&widget, Qt::LeftButton, {}, DialCentreAt(0, 0));
    for (int i = 0; i != 6; ++i) QTest::mouseClick(&widget, Qt::LeftButton, {}, DialCentreAt(2, 0));
    if (flipped) widget.Flip();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());

    const QColor face = flipped ? BackDial : FrontDial;
    for (int y = 0; y != 3; ++y) {
        for (int x = 0; x != 3; ++x) {
            const int hour = rows.at(y * 4 + x).digitValue();
            const QPoint centre = DialCentreAt(x, y);
            const QString where = QString("dial %1,%2 reading %3").arg(x).arg(y).arg(hour);
            QVERIFY2(image.pixelColor(HandPoint(hour, centre)) == Black, qPrintable(where));
            QVERIFY2(image.pixelColor(HandPoint((hour + 6) % 12, centre)) == face,
                     qPrintable(where));
        }
    }
}

void ClockPaintingTest::pegsAreCentredAndSized_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<QPoint>("peg");
    QTest::addColumn<bool>("down");
    // Pegs 0 and 3 pushed in from the front: the front then shows the pegs on its diagonal pushed
    // in, and so does the back, where pegs 1 and 2 stand out mirrored into those places.
    for (const qreal ratio : {1.0, 2.0}) {
        for (const bool flipped : {false, true}) {
            for (const QPoint peg : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                const bool down = peg.x() == peg.y();
                QTest::addRow("%s peg %d,%d %s @%gx", flipped ? "back" : "front", peg.x(), peg.y(),
                              down ? "in" : "out", ratio)
                    << ratio << flipped << peg << down;
            }
        }
    }
}

// A pushed-in peg is drawn smaller than one standing out, and both are centred where four dials
// meet: the extent of the peg's fill, measured on the picture, against its square.
void ClockPaintingTest::pegsAreCentredAndSized()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, flipped);
    QFETCH(QPoint, peg);
    QFETCH(bool, down);
    QtPlimbsClockWidget widget;
    widget.resize(300, 300);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, PegCentre);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(190, 190));
    if (flipped) widget.Flip();
    QImage picture(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    widget.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());

    const QRectF square = widget.GetPegRect(peg.x(), peg.y());
    const QColor fill = down ? PegIn : PegOut;
    QRectF extent;
    const QRect searched = square.adjusted(-10, -10, 10, 10).toAlignedRect();
    for (int py = searched.top() * ratio; py != searched.bottom() * ratio; ++py) {
        for (int px = searched.left() * ratio; px != searched.right() * ratio; ++px) {
            if (picture.pixelColor(px, py) == fill)
                extent |= QRectF(QPointF(px, py) / ratio, QSizeF(1, 1) / ratio);
        }
    }
    // The outline and antialiasing take up to a pixel off each side of the fill.
    const double diameter = square.width() * (down ? 0.6 : 1.0);
    QVERIFY2(extent.width() <= diameter && extent.width() >= diameter - 2.5,
             qPrintable(QString("fill %1 wide, drawn %2").arg(extent.width()).arg(diameter)));
    QCOMPARE(extent.height(), extent.width());
    const QPointF off = extent.center() - square.center();
    QVERIFY2(std::hypot(off.x(), off.y()) <= 0.5,
             qPrintable(
                 QString("fill centred %1,%2 off its square's centre").arg(off.x()).arg(off.y())));
}

QTEST_MAIN(ClockPaintingTest)
#include "ClockPaintingTest.moc"
