#include "QtPlimbsClockMainDialog.h"
#include "QtPlimbsClockMenuDialog.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <cmath>

using qelo::vexo::QtPlimbsClockMainDialog;
using qelo::vexo::QtPlimbsClockMenuDialog;

namespace {

// The accessibility guidelines' least contrast for text.
constexpr double LeastTextContrast = 4.5;

// A desktop's dark colour scheme, as KDE's Breeze Dark gives every Qt program: light text on dark
// windows and controls.
QPalette DarkPalette() { return QPalette(QColor(35, 38, 41)); }

// Relative luminance, as the accessibility guidelines define it.
double Luminance(QColor colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The contrast of a label's text with what lies under it, read from the window's picture: the
// highest between any of the label's pixels and the background above it in the label's top row,
// which the text leaves free (the gradient under it changes from place to place).
double TextContrast(const QLabel* label)
{
    QWidget* window = label->window();
    const QImage picture = window->grab().toImage();
    const QRect rect(label->mapTo(window, QPoint(0, 0)), label->size());
    double highest = 1;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        const double background = Luminance(picture.pixelColor(x, rect.top()));
        for (int y = rect.top() + 1; y <= rect.bottom(); ++y)
            highest = std::max(highest, Contrast(Luminance(picture.pixelColor(x, y)), background));
    }
    return highest;
}

}  // namespace

// The windows paint their own light gradient, so their text must stay dark under any desktop
// palette, a dark one included.
class DarkPaletteTest : public QObject {
    Q_OBJECT

private slots:
    void textIsReadable_data();
    void textIsReadable();
    void cleanup() { QApplication::setPalette(QPalette()); }
};

void DarkPaletteTest::textIsReadable_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light palette") << QPalette();
    QTest::newRow("dark palette") << DarkPalette();
}

void DarkPaletteTest::textIsReadable()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    QtPlimbsClockMenuDialog menu;
    menu.show();

    menu.findChild<QPushButton*>("button_about")->click();
    auto* box = menu.findChild<QMessageBox*>();
    QVERIFY(box);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    const double about = TextContrast(box->findChild<QLabel*>("qt_msgbox_label"));
    box->close();

    menu.findChild<QPushButton*>("button_start")->click();
    auto* game = menu.findChild<QtPlimbsClockMainDialog*>();
    QVERIFY(game);
    QVERIFY(QTest::qWaitForWindowExposed(game));
    const double status = TextContrast(game->findChild<QLabel*>("label_status"));

    qInfo("contrast: status line %.1f:1, About box %.1f:1", status, about);
    QVERIFY2(status >= LeastTextContrast, qPrintable(QString("status line %1:1").arg(status)));
    QVERIFY2(about >= LeastTextContrast, qPrintable(QString("About box %1:1").arg(about)));
}

QTEST_MAIN(DarkPaletteTest)
#include "DarkPaletteTest.moc"
