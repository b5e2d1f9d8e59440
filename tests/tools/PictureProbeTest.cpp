// The picture reader finds the labels of the menu's and the About box's buttons in screenshots of
// the real windows, under the style Linux desktops default to and under Windows' style, which marks
// the focused button with a dotted frame.

#include "QtPlimbsClockMenuDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QtTest>

using qelo::vexo::QtPlimbsClockMenuDialog;

class PictureProbeTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder;

    // What plimbs-picture prints for a screenshot of the window, as names and points.
    QMap<QString, QPoint> Read(const QString& command, QWidget& window)
    {
        const QString file = folder.filePath(command + ".png");
        if (!window.grab().save(file)) return {};
        QProcess probe;
        probe.start(PLIMBS_PICTURE, {command, file});
        if (!probe.waitForFinished() || probe.exitCode() != 0) return {};
        QMap<QString, QPoint> points;
        static const QRegularExpression line(R"(^(\w+)=\((\d+) (\d+)\)$)");
        for (const QString& text : QString::fromUtf8(probe.readAllStandardOutput()).split('\n')) {
            if (const auto match = line.match(text); match.hasMatch())
                points[match.captured(1)] = QPoint(match.captured(2).toInt(), match.captured(3).toInt());
        }
        return points;
    }

    // Whether a point of the window lies on the button's label: in the middle half of the button
    // both ways, where its text is centred.
    static bool OnLabel(const QPoint& point, const QAbstractButton* button)
    {
        const QRect middle(button->width() / 4, button->height() / 4, button->width() / 2,
                           button->height() / 2);
        return middle.contains(button->mapFrom(button->window(), point));
    }

private slots:
    void findsTheButtons_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("Fusion") << "Fusion";
        QTest::newRow("Windows") << "Windows";
    }

    void findsTheButtons()
    {
        QFETCH(QString, style);
        QApplication::setStyle(QStyleFactory::create(style));
        QtPlimbsClockMenuDialog menu;
        // The focus frame shows once the keyboard has moved the focus, as Windows shows it.
        menu.setAttribute(Qt::WA_KeyboardFocusChange);
        menu.show();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        auto* start = menu.findChild<QPushButton*>("button_start");
        start->setFocus();
        QTRY_VERIFY(start->hasFocus());
        const auto points = Read("menu", menu);
        QVERIFY2(OnLabel(points.value("MENU_START"), start), "MENU_START is not on Start");
        QVERIFY(OnLabel(points.value("MENU_ABOUT"), menu.findChild<QPushButton*>("button_about")));
        QVERIFY(OnLabel(points.value("MENU_QUIT"), menu.findChild<QPushButton*>("button_quit")));

        QTest::mouseClick(menu.findChild<QPushButton*>("button_about"), Qt::LeftButton);
        auto* box = menu.findChild<QMessageBox*>();
        QVERIFY(box);
        box->setAttribute(Qt::WA_KeyboardFocusChange);
        QVERIFY(QTest::qWaitForWindowActive(box));
        const QAbstractButton* ok = box->button(QMessageBox::Ok);
        QTRY_VERIFY(ok->hasFocus());
        QVERIFY2(OnLabel(Read("about", *box).value("ABOUT_OK"), ok), "ABOUT_OK is not on OK");
        box->close();
    }
};

QTEST_MAIN(PictureProbeTest)
#include "PictureProbeTest.moc"
