#include "CloseAction.h"
#include "GameIcon.h"
#include "PlimbsClockVersion.h"
#include "QtPlimbsClockMainDialog.h"
#include "QtPlimbsClockMenuDialog.h"
#include "QtPlimbsClockWidget.h"
#include "WindowInput.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using qelo::vexo::PlimbsClock;
using qelo::vexo::QtPlimbsClockMainDialog;
using qelo::vexo::QtPlimbsClockMenuDialog;
using qelo::vexo::QtPlimbsClockWidget;

namespace {

// Compared character by character, so the space after the first brace counts. The font rule at the
// end also gives the 48 pixels that the game's button is checked for.
const char* const MenuStyleSheet =
    "QDialog { \n"
    "background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1, stop: 0  #8080ff, stop: 1 "
    "#ffffff);\n"
    "}\n"
    "QPushButton { background-color: rgb(255, 255, 255);  }\n"
    "QPushButton { color: rgb(0,0,0); }\n"
    "QPushButton { font: 48px, \"monospace\" }";

// Gives null when the dialog has no button of that name.
QPushButton* Button(const QWidget& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(name);
}

// Clicks Start and returns the visible game, or null if none is. Visibility matters because a game
// that was just closed stays a child of the menu until its deferred deletion runs.
QtPlimbsClockMainDialog* OpenGame(const QtPlimbsClockMenuDialog& menu)
{
    QTest::mouseClick(Button(menu, "button_start"), Qt::LeftButton);
    QtPlimbsClockMainDialog* game = nullptr;
    for (auto* candidate : menu.findChildren<QtPlimbsClockMainDialog*>()) {
        if (candidate->isVisible()) game = candidate;
    }
    return game;
}

// Gives null unless the menu has exactly one box, so a leftover or a second box fails the caller's
// check just as a missing one does.
QMessageBox* OpenAbout(const QtPlimbsClockMenuDialog& menu)
{
    QTest::mouseClick(Button(menu, "button_about"), Qt::LeftButton);
    const auto boxes = menu.findChildren<QMessageBox*>();
    return boxes.size() == 1 ? boxes.front() : nullptr;
}

// The desktop's order of a dialog's buttons: GNOME's puts Show Details before OK, KDE's after.
class ButtonOrderStyle : public QProxyStyle {
public:
    // Passes the current style's name, not the style itself, so the proxy gets a base of its own
    // and does not take ownership of the application's style object.
    explicit ButtonOrderStyle(QDialogButtonBox::ButtonLayout layout)
        : QProxyStyle(QApplication::style()->name()), layout(layout)
    {
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        // Only the order of the buttons is replaced; other hints come from the base, so the box
        // otherwise looks and behaves as under the usual style.
        if (hint == SH_DialogButtonLayout) return layout;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

private:
    QDialogButtonBox::ButtonLayout layout;
};

}  // namespace

// Placed at global scope because the macro specialises a Qt template, and ahead of the data
// function that makes a column of this type.
Q_DECLARE_METATYPE(QDialogButtonBox::ButtonLayout)

class MenuDialogTest : public QObject {
    Q_OBJECT

private slots:
    void formIsAsDesigned();
    void largerIconsFollowTheFirstFrame();
    void itemsRunStartPictureAboutQuit();
    void startSwapsInANewScrambledGame();
    void closingTheGameBringsTheMenuBack_data();
    void closingTheGameBringsTheMenuBack();
    void eachStartMakesANewGame();
    void aboutBoxShowsNameVersionAndHistory();
    void aboutBoxIsWindowModalAndDeletesItself();
    void returnClosesTheAboutBox_data();
    void returnClosesTheAboutBox();
    void menuClosingEndsTheEventLoop_data();
    void menuClosingEndsTheEventLoop();
    void secondStartQueuedBehindTheFirstOpensNoSecondGame();
    void escapeQueuedForTheHiddenMenuLeavesItOpen();
    void aboutQueuedBehindQuitOpensNothing();
};

void MenuDialogTest::formIsAsDesigned()
{
    QtPlimbsClockMenuDialog menu;
    QCOMPARE(menu.objectName(), "QtPlimbsClockMenuDialog");
    QCOMPARE(menu.windowTitle(), "Plimb's Clock");
    QCOMPARE(menu.size(), QSize(400, 480));
    QCOMPARE(menu.font().pointSize(), 20);
    QCOMPARE(menu.styleSheet(), QString(MenuStyleSheet));
    QVERIFY(!menu.windowIcon().isNull());

    const auto* label = menu.findChild<QLabel*>("label");
    QVERIFY(label);
    QCOMPARE(label->pixmap().size(), QSize(282, 285));
    QVERIFY(label->hasScaledContents());
    QCOMPARE(label->maximumSize(), QSize(200, 200));
    QCOMPARE(label->text(), QString());
    for (const char* name : {"button_start", "button_about", "button_quit"}) {
        QVERIFY2(Button(menu, name) && Button(menu, name)->isFlat(), name);
    }
    QCOMPARE(Button(menu, "button_start")->text(), "Start");
    QCOMPARE(Button(menu, "button_about")->text(), "About");
    QCOMPARE(Button(menu, "button_quit")->text(), "Quit");
}

void MenuDialogTest::largerIconsFollowTheFirstFrame()
{
    QGuiApplication::setWindowIcon(QIcon());
    QtPlimbsClockMenuDialog menu;
    QCOMPARE(SortedSizes(menu.windowIcon()), QList<QSize>{GameIconSizes.front()});
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTRY_COMPARE(SortedSizes(menu.windowIcon()), GameIconSizes);
    // Every window after the first has them from the start.
    QtPlimbsClockMainDialog game;
    QCOMPARE(SortedSizes(game.windowIcon()), GameIconSizes);
}

void MenuDialogTest::itemsRunStartPictureAboutQuit()
{
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // Read only after the window is exposed, when the layout has given the widgets their places.
    const QRect start = Button(menu, "button_start")->geometry();
    const QRect picture = menu.findChild<QLabel*>("label")->geometry();
    const QRect about = Button(menu, "button_about")->geometry();
    const QRect quit = Button(menu, "button_quit")->geometry();
    QVERIFY(start.bottom() < picture.top());
    QVERIFY(picture.bottom() < about.top());
    QVERIFY(about.bottom() < quit.top());
    // The buttons span all three columns; the picture sits in the middle one.
    QVERIFY(start.left() < picture.left() && start.right() > picture.right());
    QCOMPARE(picture.center().x(), menu.rect().center().x());
}

void MenuDialogTest::startSwapsInANewScrambledGame()
{
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QtPlimbsClockMainDialog* game = OpenGame(menu);
    QVERIFY(game);
    QVERIFY(!menu.isVisible());
    // The menu makes a new game for each start, so a closed one has to delete itself or they would
    // pile up as children of the menu.
    QVERIFY(game->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(game->parent(), &menu);
    QVERIFY(!game->findChild<QtPlimbsClockWidget*>("clock")->GetClock().IsSolved());
    QVERIFY(game->findChild<QLabel*>("label_status")->text().startsWith("Front: "));
    // The menu's style sheet reaches the game window too, with the game's own rules on top.
    QCOMPARE(game->findChild<QPushButton*>("button_flip")->font().pixelSize(), 48);
}

void MenuDialogTest::closingTheGameBringsTheMenuBack_data()
{
    QTest::addColumn<CloseAction>("action");
    AddCloseRows();
}

void MenuDialogTest::closingTheGameBringsTheMenuBack()
{
    QFETCH(CloseAction, action);
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QPointer<QtPlimbsClockMainDialog> game = OpenGame(menu);
    QVERIFY(game);
    QVERIFY(QTest::qWaitForWindowExposed(game));

    bool swapped_during_close = false;
    // Slots run in the order they were connected, so whatever the menu connected while opening the
    // game has run before this lambda looks. It therefore sees the state after the swap, yet still
    // within the close.
    connect(game, &QtPlimbsClockMainDialog::close_me,
            [&] { swapped_during_close = menu.isVisible() && !game->isVisible(); });
    Close(game, action);
    QVERIFY(swapped_during_close);
    QVERIFY(menu.isVisible());
    // Deletion on close is deferred to the event loop, so the pointer becomes null only after
    // events run.
    QTRY_VERIFY(game.isNull());
}

void MenuDialogTest::eachStartMakesANewGame()
{
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QPointer<QtPlimbsClockMainDialog> first = OpenGame(menu);
    QVERIFY(first);
    // Copied out because the game and its clock are gone by the time the positions are compared.
    const PlimbsClock first_position = first->findChild<QtPlimbsClockWidget*>()->GetClock();
    first->close();
    // The first game must be gone before the count below, or it could still be found beside the
    // second.
    QTRY_VERIFY(first.isNull());

    QPointer<QtPlimbsClockMainDialog> second = OpenGame(menu);
    QVERIFY(second);
    QVERIFY(!(second->findChild<QtPlimbsClockWidget*>()->GetClock() == first_position));
    QCOMPARE(menu.findChildren<QtPlimbsClockMainDialog*>().size(), 1);
    second->close();
    QVERIFY(menu.isVisible());
}

void MenuDialogTest::aboutBoxShowsNameVersionAndHistory()
{
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QMessageBox* box = OpenAbout(menu);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), "About Plimb's Clock");
    QCOMPARE(box->textFormat(), Qt::RichText);
    const QStringList text{
        "<b>Plimb's Clock</b> version 3.0",
        "A Plimb's Clock simulator",
        "Copyright 2024-2026 The Plimb's Clock developers",
        "<a href=\"https://plimbs-clock.example.org/\" style=\"color: #000080\">"
        "https://plimbs-clock.example.org/</a>",
        "Distributed under the MIT License",
    };
    // Compared line by line, so a failure names the index of the line that differs.
    QCOMPARE(box->text().split("<br>"), text);

    const QString details = box->detailedText();
    QVERIFY(details.endsWith('\n'));
    // The final newline is dropped first, as splitting with it would add a seventh, empty entry.
    const QStringList lines = details.chopped(1).split('\n');
    // Checked before the loop, which uses the same index for the list of six versions.
    QCOMPARE(lines.size(), 6);
    const QStringList versions{"1.0", "2.0", "2.1", "2.2", "2.3", "3.0"};
    // A history line is a date, the word Version with one digit on each side of the dot, and a
    // text that does not start with a space. The number is captured, so a line for 2.1 has to
    // stand third, between 2.0 and 2.2.
    const QRegularExpression form(R"(^\d{4}-\d{2}-\d{2}: Version (\d\.\d): \S.*$)");
    for (int i = 0; i != lines.size(); ++i) {
        const auto match = form.match(lines[i]);
        QVERIFY2(match.hasMatch(), qPrintable(lines[i]));
        QCOMPARE(match.captured(1), versions[i]);
    }
    // Ties the history to the program: raising its version fails here until the history ends with
    // an entry for it.
    QVERIFY(lines.last().contains(QString::fromStdString(qelo::vexo::GetVersion())));
    box->close();
}

void MenuDialogTest::aboutBoxIsWindowModalAndDeletesItself()
{
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QPointer<QMessageBox> box = OpenAbout(menu);
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // Window modal blocks the menu it belongs to, without the nested event loop that exec() would
    // run.
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(QApplication::activeModalWidget() == box);

    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(box.isNull());
    QVERIFY(!QApplication::activeModalWidget());

    // Opens only if the first box is really gone, since OpenAbout returns null when it finds two.
    // This one is closed without its button and must delete itself as well.
    QPointer<QMessageBox> again = OpenAbout(menu);
    QVERIFY(again);
    again->close();
    QTRY_VERIFY(again.isNull());
}

void MenuDialogTest::returnClosesTheAboutBox_data()
{
    QTest::addColumn<QDialogButtonBox::ButtonLayout>("layout");
    // Whether Show Details must stand to the left of OK. The test compares the buttons' positions
    // with it, so a row whose layout put them the other way round fails before the key is pressed.
    QTest::addColumn<bool>("details_first");
    QTest::newRow("GNOME's order") << QDialogButtonBox::GnomeLayout << true;
    QTest::newRow("KDE's order") << QDialogButtonBox::KdeLayout << true;
    QTest::newRow("Windows' order") << QDialogButtonBox::WinLayout << false;
}

// Return closes the About box whatever the order of its buttons, and never opens the history.
void MenuDialogTest::returnClosesTheAboutBox()
{
    QFETCH(QDialogButtonBox::ButtonLayout, layout);
    QFETCH(bool, details_first);
    // The name is enough to restore the style later; the object itself may be deleted when another
    // style is set.
    const QString style = QApplication::style()->name();
    // Set before the menu and its box are made, so that the box arranges its buttons by it. The
    // application takes ownership of the proxy.
    QApplication::setStyle(new ButtonOrderStyle(layout));
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QPointer<QMessageBox> box = OpenAbout(menu);
    QVERIFY(box);
    // Without an active window there is no focus widget to send the key to.
    QVERIFY(QTest::qWaitForWindowActive(box));
    QAbstractButton* details = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        // Show Details is found by its role, as the box adds that button itself and changes its
        // text when the details open.
        if (box->buttonRole(button) == QMessageBox::ActionRole) details = button;
    }
    QVERIFY(details);
    QCOMPARE(details->x() < box->button(QMessageBox::Ok)->x(), details_first);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Returns false on a time-out instead of leaving the function, so the style is restored before
    // the result is checked. If Return opened the history instead, the box would stay and this
    // would be false.
    const bool closed = QTest::qWaitFor([&] { return box.isNull(); });
    QApplication::setStyle(style);
    QVERIFY2(closed, "Return left the box open");
}

void MenuDialogTest::menuClosingEndsTheEventLoop_data()
{
    QTest::addColumn<CloseAction>("action");
    QTest::addColumn<bool>("quit_button");
    // With the quit button the action is not used; the column just needs some value.
    QTest::newRow("quit button") << CloseAction::CloseCall << true;
    QTest::newRow("escape") << CloseAction::Escape << false;
    QTest::newRow("close button") << CloseAction::CloseButton << false;
}

void MenuDialogTest::menuClosingEndsTheEventLoop()
{
    QFETCH(CloseAction, action);
    QFETCH(bool, quit_button);
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // The close has to happen inside exec(): a quit asked for before the loop starts is lost, and
    // the loop would then run on. The lambda may capture the locals by reference because exec()
    // keeps this function alive.
    QTimer::singleShot(0, &menu, [&] {
        if (quit_button) {
            QTest::mouseClick(Button(menu, "button_quit"), Qt::LeftButton);
        } else {
            Close(&menu, action);
        }
    });
    // A hang fails instead of blocking; tied to the menu, the timer cannot outlive this test.
    QTimer::singleShot(5000, &menu, [] { QCoreApplication::exit(1); });
    // The loop gives 0 when closing the menu ends it, and 1 when the five-second timer has to.
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!menu.isVisible());
}

// A quick double click on Start: the second click reaches the menu's window after the first has
// hidden it.
void MenuDialogTest::secondStartQueuedBehindTheFirstOpensNoSecondGame()
{
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    ClickThroughWindow(Button(menu, "button_start"));
    // Sent with no wait between the two, as a click already queued when the first one hid the
    // menu.
    ClickThroughWindow(Button(menu, "button_start"));
    const auto games = menu.findChildren<QtPlimbsClockMainDialog*>();
    QCOMPARE(games.size(), 1);
    QVERIFY(games.front()->isVisible());
    QVERIFY(!menu.isVisible());

    games.front()->close();
    QVERIFY(menu.isVisible());
    ClickThroughWindow(Button(menu, "button_start"));
    // The closed game may still be a child for a moment, making two, so the count is retried until
    // its deletion leaves one. That the remaining one is visible shows it to be the new game.
    QTRY_COMPARE(menu.findChildren<QtPlimbsClockMainDialog*>().size(), 1);
    QVERIFY(menu.findChildren<QtPlimbsClockMainDialog*>().front()->isVisible());
}

// Start, then Escape before the game has the keyboard: the Escape reaches the hidden menu.
void MenuDialogTest::escapeQueuedForTheHiddenMenuLeavesItOpen()
{
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QSignalSpy menu_closes(&menu, &QtPlimbsClockMenuDialog::close_me);
    ClickThroughWindow(Button(menu, "button_start"));
    KeyThroughWindow(&menu, Qt::Key_Escape);
    QCOMPARE(menu_closes.count(), 0);
    QPointer<QtPlimbsClockMainDialog> game = menu.findChild<QtPlimbsClockMainDialog*>();
    QVERIFY(game && game->isVisible());

    // The same key does close the game, which brings the menu back; only the hidden menu ignored
    // it.
    KeyThroughWindow(game, Qt::Key_Escape);
    QVERIFY(menu.isVisible());
    QTRY_VERIFY(game.isNull());
    KeyThroughWindow(&menu, Qt::Key_Escape);
    // A total of one shows that the earlier Escape was dropped for good, not held back until the
    // menu was shown again.
    QCOMPARE(menu_closes.count(), 1);
    QVERIFY(!menu.isVisible());
}

// Quit, then About a moment later: the About click reaches the closed menu, and the program must
// still end.
void MenuDialogTest::aboutQueuedBehindQuitOpensNothing()
{
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // Both clicks are sent from one callback, so the second arrives when the menu has closed but
    // the event loop has not yet ended.
    QTimer::singleShot(0, &menu, [&] {
        ClickThroughWindow(Button(menu, "button_quit"));
        ClickThroughWindow(Button(menu, "button_about"));
    });
    // A hang fails instead of blocking; tied to the menu, the timer cannot outlive this test.
    QTimer::singleShot(5000, &menu, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!menu.isVisible());
    // Looks for a box of any visibility, so one that was created but never shown would fail too.
    QVERIFY(menu.findChildren<QMessageBox*>().isEmpty());
}

QTEST_MAIN(MenuDialogTest)
#include "MenuDialogTest.moc"
