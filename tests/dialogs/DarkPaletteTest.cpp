#include "Contrast.h"
#include "QtPlimbsClockMainDialog.h"
#include "QtPlimbsClockMenuDialog.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <cmath>

using qelo::vexo::QtPlimbsClockMainDialog;
using qelo::vexo::QtPlimbsClockMenuDialog;

using qelo::vexo::testing::Contrast;

namespace {

// The accessibility guidelines' least contrast for text.
constexpr double LeastTextContrast = 4.5;

// The About box's lines: name and version, description, copyright, home page link, licence.
constexpr int AboutLines = 5;

// A desktop's colour scheme as Qt programs get it: window, text and link colours.
QPalette Scheme(QColor window, QColor text, QColor link)
{
    QPalette palette(window);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Link, link);
    return palette;
}

// The rows that each line of a label's text takes, top to bottom, in the label: its text laid out
// as the label lays it out, in its font, at its width and with its alignment.
QList<QRect> LineRows(const QLabel* label)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(label->font());
    if (label->textFormat() == Qt::RichText)
        document.setHtml(label->text());
    else
        document.setPlainText(label->text());
    const QRect area = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    document.setTextWidth(area.width());
    double top = area.top();
    if (label->alignment() & Qt::AlignVCenter)
        top += (area.height() - document.size().height()) / 2;
    else if (label->alignment() & Qt::AlignBottom)
        top += area.height() - document.size().height();

    QList<QRect> rows;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QPointF origin = document.documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QRectF line = block.layout()->lineAt(i).rect().translated(origin);
            rows.append(QRect(0, qRound(top + line.top()), label->width(), qRound(line.height())));
        }
    }
    return rows;
}

// The contrast of each line of a label's text with what lies under it, top to bottom. The label's
// part of its window is pictured as shown, and with the window's own background alone, which is
// exactly what the text covers (the gradient under it changes from place to place). A line's
// contrast is its strongest pixel's, within its own rows: a faint line, a link say, cannot hide
// among black ones. A line with no ink at all has none (0).
QList<double> LineContrasts(QLabel* label)
{
    QWidget* window = label->window();
    const QRect rect(label->mapTo(window, QPoint(0, 0)), label->size());
    const QImage text = window->grab(rect).toImage();
    QImage background(rect.size(), text.format());
    window->render(&background, QPoint(), QRegion(rect), QWidget::DrawWindowBackground);

    QList<double> lines;
    for (const QRect& rows : LineRows(label)) {
        double line = 0;
        for (int y = std::max(rows.top(), 0); y <= std::min(rows.bottom(), text.height() - 1);
             ++y) {
            for (int x = 0; x < text.width(); ++x) {
                if (text.pixel(x, y) != background.pixel(x, y))
                    line = std::max(line,
                                    Contrast(text.pixelColor(x, y), background.pixelColor(x, y)));
            }
        }
        lines.append(line);
    }
    return lines;
}

QString Describe(const QList<double>& contrasts)
{
    QStringList figures;
    for (double contrast : contrasts) figures.append(QString::number(contrast, 'f', 2) + ":1");
    return figures.join(", ");
}

}  // namespace

// The windows paint their own light gradient, so every line of their text, links included, must
// stay readable on it under any desktop palette.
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
    QTest::newRow("Qt's own palette") << QPalette();
    QTest::newRow("Breeze Light") << Scheme(QColor(239, 240, 241), QColor(35, 38, 41),
                                            QColor(41, 128, 185));
    QTest::newRow("Breeze Dark") << Scheme(QColor(32, 35, 38), QColor(252, 252, 252),
                                           QColor(29, 153, 243));
    QTest::newRow("dark, with a light link")
        << Scheme(QColor(35, 38, 41), QColor(240, 240, 240), QColor(200, 220, 255));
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
    const QList<double> about = LineContrasts(box->findChild<QLabel*>("qt_msgbox_label"));
    box->close();

    menu.findChild<QPushButton*>("button_start")->click();
    auto* game = menu.findChild<QtPlimbsClockMainDialog*>();
    QVERIFY(game);
    QVERIFY(QTest::qWaitForWindowExposed(game));
    const QList<double> status = LineContrasts(game->findChild<QLabel*>("label_status"));

    qInfo("contrast: status line %s; About box, line by line: %s", qPrintable(Describe(status)),
          qPrintable(Describe(about)));
    QCOMPARE(status.size(), 1);
    QCOMPARE(about.size(), AboutLines);
    for (double contrast : status + about)
        QVERIFY2(contrast >= LeastTextContrast, qPrintable(QString("%1:1").arg(contrast)));
}

QTEST_MAIN(DarkPaletteTest)
#include "DarkPaletteTest.moc"
