#include "ClockKeyboard.h"
#include "Contrast.h"
#include "PuzzleState.h"
#include "QtPlimbsClockWidget.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>

using qelo::vexo::ClockKeyboard;
using qelo::vexo::QtPlimbsClockWidget;
using qelo::vexo::testing::Dials;
using qelo::vexo::testing::PegsIn;

using qelo::vexo::testing::Contrast;

namespace {

// What a key does, and the mouse press it stands for.
struct Action {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool peg;
    Qt::MouseButton button;
};

const Action Actions[] = {
    {"Space", Qt::Key_Space, {}, false, Qt::LeftButton},
    {"Return", Qt::Key_Return, {}, false, Qt::LeftButton},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, Qt::LeftButton},
    {"Shift+Space", Qt::Key_Space, Qt::ShiftModifier, false, Qt::RightButton},
    {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, false, Qt::RightButton},
    {"P", Qt::Key_P, {}, true, Qt::LeftButton},
    {"Shift+P", Qt::Key_P, Qt::ShiftModifier, true, Qt::LeftButton},
};

const char* const Corners[] = {"top left", "top right", "bottom left", "bottom right"};

// Arrows from the top-left corner to a corner as seen on screen.
void ChooseCorner(QWidget* clock, int corner)
{
    if (corner % 2) QTest::keyClick(clock, Qt::Key_Right);
    if (corner / 2) QTest::keyClick(clock, Qt::Key_Down);
}

// A clock with the keyboard attached, in a window with a button after it in the focus chain.
struct Window {
    QWidget window;
    QtPlimbsClockWidget* clock = new QtPlimbsClockWidget(&window);
    QPushButton* button = new QPushButton("Next", &window);

    // With the keyboard attached, or as the clock was before it had one.
    explicit Window(QSize clock_size = QSize(300, 300), bool keyboard = true)
    {
        if (keyboard) new ClockKeyboard(clock);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(clock);
        layout->addWidget(button);
        clock->setFixedSize(clock_size);
        window.show();
        // As a dialog shown in the menu's place holds it: the window itself, not its first child.
        window.setFocus(Qt::OtherFocusReason);
    }
};

// The state of a clock set up the same way on any widget.
void SetUp(QtPlimbsClockWidget& clock, const QList<int>& pegs, bool flipped)
{
    for (const int corner : pegs) {
        const QPoint peg = clock.GetPegRect(corner % 2, corner / 2).center().toPoint();
        QTest::mouseClick(&clock, Qt::LeftButton, {}, peg);
    }
    if (flipped) clock.Flip();
}

// How the clock came to have the focus, or lost it, before its picture is taken.
enum class Focus {
    None,
    Given,
    Tab,
    Backtab,
    TabThenClick,
    ClickThenArrow,
    TabThenAway,
    TabOnBack
};

}  // namespace

class ClockKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void keyIsThePressItStandsFor_data();
    void keyIsThePressItStandsFor();
    void keysFromTheStart_data();
    void keysFromTheStart();
    void otherKeysPassOn_data();
    void otherKeysPassOn();
    void markOnlyAfterKeyboardFocus_data();
    void markOnlyAfterKeyboardFocus();
    void markStandsOutOnBothFaces_data();
    void markStandsOutOnBothFaces();
};

void ClockKeyboardTest::keyIsThePressItStandsFor_data()
{
    QTest::addColumn<QList<int>>("pegs");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<int>("corner");
    QTest::addColumn<int>("action");
    const QList<QList<int>> peg_sets{{}, {0}, {1, 2}, {0, 3}};
    for (const bool flipped : {false, true}) {
        for (const QList<int>& pegs : peg_sets) {
            for (int corner = 0; corner != 4; ++corner) {
                for (int action = 0; action != int(std::size(Actions)); ++action) {
                    QString pegs_in;
                    for (const int peg : pegs) pegs_in += QString::number(peg);
                    QTest::addRow("%s, pegs in [%s], %s, %s", flipped ? "back" : "front",
                                  qPrintable(pegs_in), Corners[corner], Actions[action].name)
                        << pegs << flipped << corner << action;
                }
            }
        }
    }
}

// Every key acts as the mouse press on the chosen corner's dial or peg, on either face.
void ClockKeyboardTest::keyIsThePressItStandsFor()
{
    QFETCH(QList<int>, pegs);
    QFETCH(bool, flipped);
    QFETCH(int, corner);
    QFETCH(int, action);
    const Action& key = Actions[action];

    Window keys;
    SetUp(*keys.clock, pegs, flipped);
    QSignalSpy key_changes(keys.clock, &QtPlimbsClockWidget::clock_changed);
    ChooseCorner(keys.clock, corner);
    QCOMPARE(key_changes.count(), 0);
    QTest::keyClick(keys.clock, key.key, key.modifiers);

    QtPlimbsClockWidget mouse;
    mouse.resize(300, 300);
    SetUp(mouse, pegs, flipped);
    QSignalSpy mouse_changes(&mouse, &QtPlimbsClockWidget::clock_changed);
    const int x = corner % 2;
    const int y = corner / 2;
    const QRectF target = key.peg ? mouse.GetPegRect(x, y) : mouse.GetDialRect(2 * x, 2 * y);
    QTest::mouseClick(&mouse, key.button, {}, target.center().toPoint());

    QCOMPARE(Dials(keys.clock->GetClock(), true), Dials(mouse.GetClock(), true));
    QCOMPARE(Dials(keys.clock->GetClock(), false), Dials(mouse.GetClock(), false));
    QCOMPARE(PegsIn(keys.clock->GetClock()), PegsIn(mouse.GetClock()));
    QCOMPARE(key_changes.count(), 1);
    QCOMPARE(mouse_changes.count(), 1);
}

void ClockKeyboardTest::keysFromTheStart_data()
{
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");  // of the last key
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("pegs");

    const Qt::KeyboardModifiers plain;
    const Qt::KeyboardModifiers shift(Qt::ShiftModifier);
    const QString still = "000/000/000";
    QTest::newRow("Space turns the top-left wheel clockwise")
        << false << QList<Qt::Key>{Qt::Key_Space} << plain << "111/111/111"
        << "b0b/000/b0b"
        << "0000";
    QTest::newRow("Shift+Enter turns it anticlockwise")
        << false << QList<Qt::Key>{Qt::Key_Enter} << shift << "bbb/bbb/bbb"
        << "101/000/101"
        << "0000";
    QTest::newRow("P pushes the top-left peg")
        << false << QList<Qt::Key>{Qt::Key_P} << plain << still << still << "1000";
    QTest::newRow("arrows stop at the edges")
        << false << QList<Qt::Key>{Qt::Key_Left, Qt::Key_Up,   Qt::Key_Right, Qt::Key_Right,
                                   Qt::Key_Down, Qt::Key_Down, Qt::Key_P}
        << plain << still << still << "0001";
    QTest::newRow("back: Space on screen's top left turns that dial clockwise on screen")
        << true << QList<Qt::Key>{Qt::Key_Space} << plain << "bbb/bbb/bbb"
        << "101/000/101"
        << "0000";
    QTest::newRow("back: P on screen's top left pushes corner 1's peg")
        << true << QList<Qt::Key>{Qt::Key_P} << plain << still << still << "0100";
    QTest::newRow("back: top right on screen is the front's top left")
        << true << QList<Qt::Key>{Qt::Key_Right, Qt::Key_P} << plain << still << still << "1000";
}

void ClockKeyboardTest::keysFromTheStart()
{
    QFETCH(bool, flipped);
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Window window;
    if (flipped) window.clock->Flip();
    for (qsizetype i = 0; i != keys.size(); ++i)
        QTest::keyClick(window.clock, keys[i], i + 1 == keys.size() ? modifiers : Qt::NoModifier);
    QTEST(QString::fromStdString(Dials(window.clock->GetClock(), true)), "front");
    QTEST(QString::fromStdString(Dials(window.clock->GetClock(), false)), "back");
    QTEST(QString::fromStdString(PegsIn(window.clock->GetClock())), "pegs");
}

void ClockKeyboardTest::otherKeysPassOn_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Escape") << Qt::Key_Escape << Qt::KeyboardModifiers();
    QTest::newRow("a letter") << Qt::Key_A << Qt::KeyboardModifiers();
    QTest::newRow("Ctrl+Space") << Qt::Key_Space << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Alt+P") << Qt::Key_P << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Ctrl+Right") << Qt::Key_Right << Qt::KeyboardModifiers(Qt::ControlModifier);
}

// Keys the clock does not play reach its window, as they did before it had a keyboard.
void ClockKeyboardTest::otherKeysPassOn()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Window window;
    QSignalSpy changes(window.clock, &QtPlimbsClockWidget::clock_changed);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(window.clock, &press);
    QVERIFY(!press.isAccepted());
    QCOMPARE(changes.count(), 0);
    QTest::keyClick(window.clock, Qt::Key_Space);  // the corner chosen is still the first
    QCOMPARE(Dials(window.clock->GetClock(), true), "111/111/111");
}

void ClockKeyboardTest::markOnlyAfterKeyboardFocus_data()
{
    QTest::addColumn<Focus>("focus");
    QTest::addColumn<bool>("marked");
    QTest::newRow("the window opens") << Focus::None << false;
    QTest::newRow("the program gives it the focus") << Focus::Given << false;
    QTest::newRow("Tab") << Focus::Tab << true;
    QTest::newRow("Shift+Tab") << Focus::Backtab << true;
    QTest::newRow("a click after Tab") << Focus::TabThenClick << false;
    QTest::newRow("an arrow after a click") << Focus::ClickThenArrow << true;
    QTest::newRow("Tab, then Tab away") << Focus::TabThenAway << false;
    QTest::newRow("Tab, on the back") << Focus::TabOnBack << true;
}

// A mouse player sees the clock's own pixels, whatever the keyboard did before; a keyboard
// player sees a mark around the chosen corner's dial.
void ClockKeyboardTest::markOnlyAfterKeyboardFocus()
{
    QFETCH(Focus, focus);
    QFETCH(bool, marked);
    Window window;
    QVERIFY(QTest::qWaitForWindowActive(&window.window));
    const QPoint centre = window.clock->GetDialRect(0, 0).center().toPoint();
    const QPoint centre_dial(150, 150);  // no click there changes the puzzle
    switch (focus) {
    case Focus::None:
        break;
    case Focus::Given:
        window.clock->setFocus(Qt::ActiveWindowFocusReason);
        break;
    case Focus::Tab:
        QTest::keyClick(&window.window, Qt::Key_Tab);
        break;
    case Focus::Backtab:
        window.button->setFocus();
        QTest::keyClick(&window.window, Qt::Key_Backtab);
        break;
    case Focus::TabThenClick:
        QTest::keyClick(&window.window, Qt::Key_Tab);
        QTest::mouseClick(window.clock, Qt::LeftButton, {}, centre_dial);
        break;
    case Focus::ClickThenArrow:
        QTest::keyClick(&window.window, Qt::Key_Tab);
        QTest::mouseClick(window.clock, Qt::LeftButton, {}, centre_dial);
        QTest::keyClick(window.clock, Qt::Key_Left);
        break;
    case Focus::TabThenAway:
        QTest::keyClick(&window.window, Qt::Key_Tab);
        QTest::keyClick(&window.window, Qt::Key_Tab);
        break;
    case Focus::TabOnBack:
        window.clock->Flip();
        QTest::keyClick(&window.window, Qt::Key_Tab);
        break;
    }
    QCOMPARE(window.clock->hasFocus(), focus != Focus::None && focus != Focus::TabThenAway);

    const QImage shown = window.clock->grab().toImage();
    // Shown after the picture is taken: a new window takes the focus from the first.
    Window plain(window.clock->size(), false);
    if (!window.clock->IsFrontShown()) plain.clock->Flip();
    const QImage unmarked = plain.clock->grab().toImage();
    QCOMPARE(shown != unmarked, marked);
    // The mark is a ring around the top-left dial, the corner chosen first.
    const QRectF dial = window.clock->GetDialRect(0, 0);
    const QPoint ring(centre.x(), qRound(dial.top() - 4));
    QCOMPARE(shown.pixelColor(ring) == QColor(Qt::white), marked);
}

void ClockKeyboardTest::markStandsOutOnBothFaces_data()
{
    QTest::addColumn<bool>("flipped");
    QTest::newRow("front") << false;
    QTest::newRow("back") << true;
}

// At least 3:1 against what lies around the mark: white inside black edges, on either body.
void ClockKeyboardTest::markStandsOutOnBothFaces()
{
    QFETCH(bool, flipped);
    // At 600 pixels a cell is 160 and the ring's bands are whole pixels: black from 3 to 13
    // pixels outside the dial, white from 5 to 11.
    Window window(QSize(600, 600));
    if (flipped) window.clock->Flip();
    QVERIFY(QTest::qWaitForWindowActive(&window.window));
    QTest::keyClick(&window.window, Qt::Key_Tab);
    const QImage shown = window.clock->grab().toImage();
    const int x = qRound(window.clock->GetDialRect(0, 0).center().x());
    const int top = qRound(window.clock->GetDialRect(0, 0).top());
    const QColor white = shown.pixelColor(x, top - 8);
    const QColor black = shown.pixelColor(x, top - 12);
    const QColor body = shown.pixelColor(x, top - 16);
    QCOMPARE(white, QColor(Qt::white));
    QCOMPARE(black, QColor(Qt::black));
    QCOMPARE(body, flipped ? QColor(96, 96, 196) : QColor(127, 127, 196));
    QVERIFY2(Contrast(black, body) >= 3, qPrintable(QString::number(Contrast(black, body))));
    QVERIFY(Contrast(white, black) >= 3);
}

QTEST_MAIN(ClockKeyboardTest)
#include "ClockKeyboardTest.moc"
