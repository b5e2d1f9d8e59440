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

const char* const GameStyleSheet =
    "QDialog {\n"
    "background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, stop: 0  #8080ff, stop: 1 "
    "#ffffff);\n"
    "}\n"
    "QPushButton { background-color: rgb(255, 255, 255); color: rgb(0, 0, 0); }";

// The game window and its parts, shown at its default size.
struct Game {
    QtPlimbsClockMainDialog dialog;
    QtPlimbsClockWidget* clock = dialog.findChild<QtPlimbsClockWidget*>("clock");
    QLabel* status = dialog.findChild<QLabel*>("label_status");
    QPushButton* flip = dialog.findChild<QPushButton*>("button_flip");
    QPushButton* scramble = dialog.findChild<QPushButton*>("button_scramble");

    // Plays the solver's actions as clicks on the front face.
    void ClickToSolved(QString* status_before_last_click)
    {
        const auto actions = qelo::vexo::testing::Solver(clock->GetClock()).Solve();
        for (size_t i = 0; i != actions.size(); ++i) {
            const auto& action = actions[i];
            const int x = action.corner % 2;
            const int y = action.corner / 2;
            if (action.peg) {
                QTest::mouseClick(clock, Qt::LeftButton, {},
                                  clock->GetPegRect(x, y).center().toPoint());
                continue;
            }
            const QPoint dial = clock->GetDialRect(2 * x, 2 * y).center().toPoint();
            const Qt::MouseButton button = action.amount > 0 ? Qt::LeftButton : Qt::RightButton;
            for (int turn = 0; turn != std::abs(action.amount); ++turn) {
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

private:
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
    QVERIFY(!game->dialog.isVisible());
    QVERIFY(game->clock->IsFrontShown());
    QVERIFY(!game->clock->GetClock().IsSolved());
    QCOMPARE(game->status->text(), "Front: make all dials point up");
}

void MainDialogTest::flipChangesOnlyTheFirstWord()
{
    game->dialog.show();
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
    QVERIFY(game->status->geometry().bottom() < game->clock->geometry().top());
    QVERIFY(game->clock->geometry().bottom() < game->flip->geometry().top());
    QCOMPARE(game->status->height(), game->status->sizeHint().height());
    QVERIFY(game->clock->width() > 450);
}

QTEST_MAIN(MainDialogTest)
#include "MainDialogTest.moc"
