#include "QtPlimbsClockMainDialog.h"
#include "QtPlimbsClockWidget.h"
#include "QuietOffscreen.h"

#include <QLabel>
#include <QLineF>
#include <QPushButton>
#include <QtTest>

#include <random>

using qelo::vexo::QtPlimbsClockMainDialog;
using qelo::vexo::QtPlimbsClockWidget;

namespace {

constexpr quint32 DefaultSeed = 20261217;
constexpr int DefaultEvents = 100'000;
constexpr int LargestSide = 2000;

const Qt::MouseButton Buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton,
                                   Qt::BackButton, Qt::ForwardButton};
const Qt::KeyboardModifier Modifiers[] = {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
                                          Qt::MetaModifier};
const Qt::Key Keys[] = {Qt::Key_Escape, Qt::Key_Return,   Qt::Key_Enter, Qt::Key_Space,
                        Qt::Key_Tab,    Qt::Key_A,        Qt::Key_Left,  Qt::Key_Up,
                        Qt::Key_F1,     Qt::Key_Backspace};

// Whether a press at p acts on the puzzle: inside a peg's square or a corner dial's circle.
bool Hits(const QtPlimbsClockWidget& clock, QPointF p)
{
    for (int x = 0; x != 2; ++x) {
        for (int y = 0; y != 2; ++y) {
            if (clock.GetPegRect(x, y).contains(p)) return true;
            const QRectF dial = clock.GetDialRect(2 * x, 2 * y);
            if (QLineF(dial.center(), p).length() <= dial.width() / 2) return true;
        }
    }
    return false;
}

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qelo::vexo::testing::DropOffscreenSizeHintWarnings(); }
    void randomEventsKeepViewAndModelInStep();
};

void MonkeyTest::randomEventsKeepViewAndModelInStep()
{
    const quint32 seed = qEnvironmentVariableIsSet("PLIMBS_MONKEY_SEED")
                             ? quint32(qEnvironmentVariableIntValue("PLIMBS_MONKEY_SEED"))
                             : DefaultSeed;
    const int events = qEnvironmentVariableIsSet("PLIMBS_MONKEY_EVENTS")
                           ? qEnvironmentVariableIntValue("PLIMBS_MONKEY_EVENTS")
                           : DefaultEvents;
    qInfo("monkey seed %u, %d events (replay with PLIMBS_MONKEY_SEED=%u)", seed, events, seed);
    std::mt19937 engine(seed);
    const auto chance = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); };

    QtPlimbsClockMainDialog game;
    game.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game));
    auto* clock = game.findChild<QtPlimbsClockWidget*>("clock");
    auto* status = game.findChild<QLabel*>("label_status");
    auto* flip = game.findChild<QPushButton*>("button_flip");
    auto* scramble = game.findChild<QPushButton*>("button_scramble");
    QSignalSpy changes(clock, &QtPlimbsClockWidget::clock_changed);
    qsizetype expected_changes = 0;
    // Painting a window of up to 2000 x 2000 after every event would dominate the run; it paints
    // once at each new size instead.
    game.setUpdatesEnabled(false);

    const auto random_point = [&] {
        if (chance(2) == 0) {  // near a peg or a corner dial, where presses matter
            const int x = chance(2);
            const int y = chance(2);
            const QRectF target =
                chance(2) ? clock->GetPegRect(x, y) : clock->GetDialRect(2 * x, 2 * y);
            const double reach = target.width() * 0.7;
            return (target.center() +
                    QPointF(std::uniform_real_distribution<double>(-reach, reach)(engine),
                            std::uniform_real_distribution<double>(-reach, reach)(engine)))
                .toPoint();
        }
        // Anywhere on the widget and a little beyond, inside and outside the body.
        return QPoint(chance(clock->width() + 40) - 20, chance(clock->height() + 40) - 20);
    };
    const auto random_modifiers = [&] {
        Qt::KeyboardModifiers modifiers;
        for (const auto modifier : Modifiers) {
            if (chance(4) == 0) modifiers |= modifier;
        }
        return modifiers;
    };

    for (int i = 0; i != events; ++i) {
        QString what;
        const int roll = chance(100);
        if (roll < 60) {
            const QPoint p = random_point();
            const Qt::MouseButton button = Buttons[chance(std::size(Buttons))];
            what = QString("press %1 at %2,%3").arg(int(button)).arg(p.x()).arg(p.y());
            expected_changes += Hits(*clock, p) ? 1 : 0;
            QTest::mouseClick(clock, button, random_modifiers(), p);
        } else if (roll < 70) {
            const QPoint p = random_point();
            what = QString("double click at %1,%2").arg(p.x()).arg(p.y());
            expected_changes += Hits(*clock, p) ? 2 : 0;
            const Qt::KeyboardModifiers modifiers = random_modifiers();
            QTest::mouseClick(clock, Qt::LeftButton, modifiers, p);
            QTest::mouseDClick(clock, Qt::LeftButton, modifiers, p);
            QTest::mouseRelease(clock, Qt::LeftButton, modifiers, p);
        } else if (roll < 80) {
            const Qt::Key key = Keys[chance(std::size(Keys))];
            what = QString("key %1").arg(int(key));
            QWidget* target = game.focusWidget() ? game.focusWidget() : &game;
            QTest::keyClick(target, key, random_modifiers());
            if (!game.isVisible()) {  // Escape closed it; a player would open a game again
                QCOMPARE(key, Qt::Key_Escape);
                game.show();
            }
        } else if (roll < 89) {
            what = "Flip";
            QTest::mouseClick(flip, Qt::LeftButton);
        } else if (roll < 99) {
            what = "Scramble";
            QTest::mouseClick(scramble, Qt::LeftButton);
        } else {
            const QSize least = game.minimumSizeHint();
            const QSize size(least.width() + chance(LargestSide - least.width() + 1),
                             least.height() + chance(LargestSide - least.height() + 1));
            what = QString("resize to %1x%2").arg(size.width()).arg(size.height());
            game.resize(size);
            game.setUpdatesEnabled(true);
            QCoreApplication::processEvents();  // lay out and paint at the new size
            game.setUpdatesEnabled(false);
        }

        for (int x = 0; x != 3; ++x) {
            for (int y = 0; y != 3; ++y) {
                for (const bool face : {true, false}) {
                    const int reading = clock->GetClock().GetDial(face, x, y);
                    if (reading < 0 || reading > 11) {
                        QFAIL(qPrintable(
                            QString("event %1 (%2): reading %3").arg(i).arg(what).arg(reading)));
                    }
                }
            }
        }
        const QString expected =
            QString(clock->IsFrontShown() ? "Front" : "Back") +
            (clock->GetClock().IsSolved() ? ": solved!" : ": make all dials point up");
        if (status->text() != expected) {
            QFAIL(qPrintable(QString("event %1 (%2): status '%3', expected '%4'")
                                 .arg(i)
                                 .arg(what, status->text(), expected)));
        }
        if (changes.count() != expected_changes) {
            QFAIL(qPrintable(QString("event %1 (%2): %3 changes signalled, %4 expected")
                                 .arg(i)
                                 .arg(what)
                                 .arg(changes.count())
                                 .arg(expected_changes)));
        }
    }
    qInfo("%lld changes signalled, all expected", qlonglong(expected_changes));
}

QTEST_MAIN(MonkeyTest)
#include "MonkeyTest.moc"
