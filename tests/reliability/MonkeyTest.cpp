#include "QtPlimbsClockMainDialog.h"
#include "QtPlimbsClockWidget.h"
#include "QuietOffscreen.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <random>

using qelo::vexo::PlimbsClock;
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
                        Qt::Key_Right,  Qt::Key_Down,     Qt::Key_P,     Qt::Key_Backtab,
                        Qt::Key_F1,     Qt::Key_Backspace};

// The status line for each face and state, as the game words it.
QString StatusText(bool front_shown, bool solved)
{
    if (front_shown) return solved ? "Front: solved!" : "Front: make all dials point up";
    return solved ? "Back: solved!" : "Back: make all dials point up";
}

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the test functions, so it takes effect before the game window
    // exists.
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

    // A press on the clock, or a key to it, signals exactly when it changed the puzzle; nothing
    // else signals.
    PlimbsClock before;
    qsizetype signalled_before = 0;
    const auto mark = [&] {
        before = clock->GetClock();
        signalled_before = changes.count();
    };
    const auto signals_match = [&](bool press) {
        const bool changed = !(clock->GetClock() == before);
        return changes.count() - signalled_before == ((press && changed) ? 1 : 0);
    };
    const auto report = [&](int i, const QString& what, const QString& problem) {
        return QString("seed %1, event %2 (%3): %4").arg(seed).arg(i).arg(what, problem);
    };

    for (int i = 0; i != events; ++i) {
        QString what;
        bool press = false;
        mark();
        const int roll = chance(100);
        if (roll < 60) {
            const QPoint p = random_point();
            const Qt::MouseButton button = Buttons[chance(std::size(Buttons))];
            what = QString("press %1 at %2,%3").arg(int(button)).arg(p.x()).arg(p.y());
            press = true;
            QTest::mouseClick(clock, button, random_modifiers(), p);
        } else if (roll < 70) {
            const QPoint p = random_point();
            what = QString("double click at %1,%2").arg(p.x()).arg(p.y());
            press = true;
            const Qt::KeyboardModifiers modifiers = random_modifiers();
            QTest::mouseClick(clock, Qt::LeftButton, modifiers, p);
            if (!signals_match(true)) QFAIL(qPrintable(report(i, what, "first press")));
            mark();
            QTest::mouseDClick(clock, Qt::LeftButton, modifiers, p);
            QTest::mouseRelease(clock, Qt::LeftButton, modifiers, p);
        } else if (roll < 80) {
            const Qt::Key key = Keys[chance(std::size(Keys))];
            what = QString("key %1").arg(int(key));
            QWidget* target = game.focusWidget() ? game.focusWidget() : &game;
            press = target == clock;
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
                    if (reading < 0 || reading > 11)
                        QFAIL(qPrintable(report(i, what, QString("reading %1").arg(reading))));
                }
            }
        }
        const QString expected = StatusText(clock->IsFrontShown(), clock->GetClock().IsSolved());
        if (status->text() != expected) {
            QFAIL(qPrintable(report(
                i, what, QString("status '%1', expected '%2'").arg(status->text(), expected))));
        }
        if (!signals_match(press)) {
            QFAIL(qPrintable(report(
                i, what, QString("%1 changes signalled").arg(changes.count() - signalled_before))));
        }
    }
    qInfo("%lld changes signalled, each with a change of the puzzle", qlonglong(changes.count()));
}

// The class is declared in a source file, so its meta-object code has to be included here, after
// the class.
QTEST_MAIN(MonkeyTest)
#include "MonkeyTest.moc"
