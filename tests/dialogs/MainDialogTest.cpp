#include "QtPlimbsClockMainDialog.h"
#include "QtPlimbsClockWidget.h"
#include "Solver.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using qelo::vexo::PlimbsClock;
using qelo::vexo::QtPlimbsClockMainDialog;
using qelo::vexo::QtPlimbsClockWidget;

namespace {

// Compared with the dialog's sheet character by character, so line breaks and the double space
// before #8080ff count too.
const char* const GameStyleSheet =
    "QDialog {\n"
    "background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, stop: 0  #8080ff, stop: 1 "
    "#ffffff);\n"
    "}\n"
    "QPushButton { background-color: rgb(255, 255, 255); color: rgb(0, 0, 0); }";

// The game window and its parts, shown at its default size.
struct Game {
    // Must stay the first member: members are initialised in this order, and the pointers below
    // are looked up in it. The dialog owns those widgets, and a name that it lacks gives null.
    QtPlimbsClockMainDialog dialog;
    QtPlimbsClockWidget* clock = dialog.findChild<QtPlimbsClockWidget*>("clock");
    QLabel* status = dialog.findChild<QLabel*>("label_status");
    QPushButton* flip = dialog.findChild<QPushButton*>("button_flip");
    QPushButton* scramble = dialog.findChild<QPushButton*>("button_scramble");

    // Plays the solver's actions as clicks on the front face.
    void ClickToSolved(QString* status_before_last_click)
    {
        // The whole list follows from the position at this moment, so nothing else may turn the
        // clock or move a peg until the last action is played.
        const auto actions = qelo::vexo::testing::Solver(clock->GetClock()).Solve();
        for (size_t i = 0; i != actions.size(); ++i) {
            const auto& action = actions[i];
            // Corners are numbered row by row: corner 2 gives x = 0, y = 1, and corner 3 gives x =
            // 1, y = 1.
            const int x = action.corner % 2;
            const int y = action.corner / 2;
            if (action.peg) {
                QTest::mouseClick(clock, Qt::LeftButton, {},
                                  clock->GetPegRect(x, y).center().toPoint());
                continue;
            }
            // Dials are indexed twice as finely as pegs: the corner at peg (1, 1) has its dial at
            // (2, 2).
            const QPoint dial = clock->GetDialRect(2 * x, 2 * y).center().toPoint();
            // The sign picks the button and the size the number of clicks: an amount of -2 is two
            // right clicks.
            const Qt::MouseButton button = action.amount > 0 ? Qt::LeftButton : Qt::RightButton;
            for (int turn = 0; turn != std::abs(action.amount); ++turn) {
                // Read before the final turn is clicked, as that click changes the text. The
                // string stays as passed in unless the last action turns a dial.
                if (i + 1 == actions.size() && turn + 1 == std::abs(action.amount)) {
                    *status_before_last_click = status->text();
                }
                QTest::mouseClick(clock, button, {}, dial);
            }
        }
    }
};

}  // namespace

class MainDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void formIsAsDesigned();
    void opensScrambledWithItsStatusAlreadySet();
    void flipChangesOnlyTheFirstWord();
    void solvingClickSaysSolvedAtOnce();
    void scrambleOnASolvedPuzzleSetsTheText();
    void clockTakesTheSpareHeight();
    void tabReachesTheClock();
    void keyboardAloneSolvesIt_data();
    void keyboardAloneSolvesIt();

private:
    // The last Game goes with the test object, which QTEST_MAIN destroys before the QApplication
    // that widgets need.
    std::unique_ptr<Game> game;
};

void MainDialogTest::init() { game = std::make_unique<Game>(); }

void MainDialogTest::formIsAsDesigned()
{
    QtPlimbsClockMainDialog& dialog = game->dialog;
    QCOMPARE(dialog.objectName(), "QtPlimbsClockMainDialog");
    QCOMPARE(dialog.windowTitle(), "Plimb's Clock");
    QCOMPARE(dialog.size(), QSize(400, 480));
    QCOMPARE(dialog.styleSheet(), QString(GameStyleSheet));
    QVERIFY(game->clock && game->status && game->flip && game->scramble);
    QCOMPARE(game->flip->text(), "Flip");
    QCOMPARE(game->scramble->text(), "Scramble");
    QVERIFY(!game->flip->isFlat());
    QCOMPARE(game->status->alignment(), Qt::AlignCenter);
    QCOMPARE(game->clock->sizePolicy().verticalStretch(), 1);
    QCOMPARE(game->clock->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

void MainDialogTest::opensScrambledWithItsStatusAlreadySet()
{
    // The window is never shown here, so the text must come from its construction and not from a
    // show event.
    QVERIFY(!game->dialog.isVisible());
    QVERIFY(game->clock->IsFrontShown());
    QVERIFY(!game->clock->GetClock().IsSolved());
    QCOMPARE(game->status->text(), "Front: make all dials point up");
}

void MainDialogTest::flipChangesOnlyTheFirstWord()
{
    game->dialog.show();
    // Kept by value, so that the comparison after the flip is with the old position.
    const PlimbsClock before = game->clock->GetClock();
    QTest::mouseClick(game->flip, Qt::LeftButton);
    QCOMPARE(game->status->text(), "Back: make all dials point up");
    QVERIFY(!game->clock->IsFrontShown());
    QVERIFY(game->clock->GetClock() == before);
    QTest::mouseClick(game->flip, Qt::LeftButton);
    QCOMPARE(game->status->text(), "Front: make all dials point up");
}

void MainDialogTest::solvingClickSaysSolvedAtOnce()
{
    game->dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game->dialog));
    QString before;
    game->ClickToSolved(&before);
    // Proves that the text was still the unsolved one until the final click, so that click alone
    // brought the change.
    QCOMPARE(before, "Front: make all dials point up");
    QVERIFY(game->clock->GetClock().IsSolved());
    QCOMPARE(game->status->text(), "Front: solved!");
    QTest::mouseClick(game->flip, Qt::LeftButton);
    QCOMPARE(game->status->text(), "Back: solved!");

    // Pegs play no part: pushing one through keeps the puzzle solved.
    QTest::mouseClick(game->clock, Qt::LeftButton, {},
                      game->clock->GetPegRect(0, 0).center().toPoint());
    QCOMPARE(game->status->text(), "Back: solved!");
}

void MainDialogTest::scrambleOnASolvedPuzzleSetsTheText()
{
    game->dialog.show();
    QString unused;
    game->ClickToSolved(&unused);
    QCOMPARE(game->status->text(), "Front: solved!");
    QTest::mouseClick(game->scramble, Qt::LeftButton);
    QVERIFY(!game->clock->GetClock().IsSolved());
    QCOMPARE(game->status->text(), "Front: make all dials point up");
    // Scrambling again from the back shows that a scramble keeps the face in view and does not
    // turn to the front.
    QTest::mouseClick(game->flip, Qt::LeftButton);
    QTest::mouseClick(game->scramble, Qt::LeftButton);
    QCOMPARE(game->status->text(), "Back: make all dials point up");
}

void MainDialogTest::clockTakesTheSpareHeight()
{
    game->dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game->dialog));
    game->dialog.resize(500, 900);
    // Status line above, buttons below, and every spare pixel of height to the clock.
    QTRY_VERIFY(game->clock->height() > 700);
    // The resize may arrive later, hence the retry above; once the clock has grown, the other
    // geometry is settled and can be read at once.
    QVERIFY(game->status->geometry().bottom() < game->clock->geometry().top());
    QVERIFY(game->clock->geometry().bottom() < game->flip->geometry().top());
    // The label keeps its preferred height, so it took none of the 420 pixels gained over the
    // default 480.
    QCOMPARE(game->status->height(), game->status->sizeHint().height());
    QVERIFY(game->clock->width() > 450);
}

// The window opens with the focus where it always had it, on itself; Tab then reaches the clock
// first, Shift+Tab from the buttons comes back to it, and Escape on it still closes the game.
void MainDialogTest::tabReachesTheClock()
{
    game->dialog.show();
    game->dialog.setFocus(Qt::OtherFocusReason);  // as the menu shows it
    QVERIFY(QTest::qWaitForWindowActive(&game->dialog));
    QCOMPARE(QApplication::focusWidget(), &game->dialog);
    QTest::keyClick(&game->dialog, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), game->clock);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), game->flip);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), game->scramble);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), game->clock);
    for (QWidget* before :
         {static_cast<QWidget*>(game->scramble), static_cast<QWidget*>(game->flip),
          static_cast<QWidget*>(game->clock)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), before);
    }
    QSignalSpy closed(&game->dialog, &QtPlimbsClockMainDialog::close_me);
    QTest::keyClick(game->clock, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!game->dialog.isVisible());
}

void MainDialogTest::keyboardAloneSolvesIt_data()
{
    QTest::addColumn<bool>("on_the_back");
    QTest::newRow("front") << false;
    QTest::newRow("back") << true;
}

// Tab, the arrows, Space, Shift+Space and P play a whole game, on either face, and the status
// line follows.
void MainDialogTest::keyboardAloneSolvesIt()
{
    QFETCH(bool, on_the_back);
    game->dialog.show();
    game->dialog.setFocus(Qt::OtherFocusReason);
    QVERIFY(QTest::qWaitForWindowActive(&game->dialog));
    if (on_the_back) {
        QTest::keyClick(&game->dialog, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), game->flip);
        QTest::keyClick(game->flip, Qt::Key_Space);
        QCOMPARE(game->status->text(), "Back: make all dials point up");
        QTest::keyClick(game->flip, Qt::Key_Backtab);
    } else {
        QTest::keyClick(&game->dialog, Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), game->clock);

    // The solver speaks of the front's corners; the back shows them mirrored, its dials turning
    // the other way on screen.
    for (const auto& action : qelo::vexo::testing::Solver(game->clock->GetClock()).Solve()) {
        const QPoint corner(on_the_back ? 1 - action.corner % 2 : action.corner % 2,
                            action.corner / 2);
        // The arrows stop at the edges, so one of each pair reaches any corner from any other.
        QTest::keyClick(game->clock, corner.x() ? Qt::Key_Right : Qt::Key_Left);
        QTest::keyClick(game->clock, corner.y() ? Qt::Key_Down : Qt::Key_Up);
        if (action.peg) {
            QTest::keyClick(game->clock, Qt::Key_P);
            continue;
        }
        const bool clockwise_on_screen = (action.amount > 0) != on_the_back;
        for (int turn = 0; turn != std::abs(action.amount); ++turn) {
            QTest::keyClick(game->clock, Qt::Key_Space,
                            clockwise_on_screen ? Qt::NoModifier : Qt::ShiftModifier);
        }
    }
    QVERIFY(game->clock->GetClock().IsSolved());
    QCOMPARE(game->status->text(), on_the_back ? "Back: solved!" : "Front: solved!");
}

QTEST_MAIN(MainDialogTest)
#include "MainDialogTest.moc"
