#include "CloseAction.h"
#include "QtPlimbsClockMainDialog.h"
#include "QtPlimbsClockMenuDialog.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

using qelo::vexo::QtPlimbsClockMainDialog;
using qelo::vexo::QtPlimbsClockMenuDialog;

namespace {

// The order in which the application's windows are mapped and unmapped, as "menu shown" or "game
// hidden": a window is mapped or unmapped as its window gets its show or hide event.
class WindowLog : public QObject {
public:
    WindowLog() { qApp->installEventFilter(this); }

    QStringList Take() { return std::exchange(entries, {}); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool show = event->type() == QEvent::Show;
        if (!show && event->type() != QEvent::Hide) return false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() != watched) continue;
            const char* name = qobject_cast<QtPlimbsClockMenuDialog*>(widget) ? "menu" : "game";
            entries << QString("%1 %2").arg(name, show ? "shown" : "hidden");
        }
        return false;
    }

private:
    QStringList entries;
};

QtPlimbsClockMainDialog* VisibleGame(const QtPlimbsClockMenuDialog& menu)
{
    for (auto* game : menu.findChildren<QtPlimbsClockMainDialog*>()) {
        if (game->isVisible()) return game;
    }
    return nullptr;
}

}  // namespace

// The menu and the game take turns on a real X server: a window manager must never see both
// mapped at once (KWin then titles the second "Plimb's Clock <2>"), and the window shown takes the
// keyboard, so Escape works without a click first.
class WindowSwitchTest : public QObject {
    Q_OBJECT

private slots:
    void menuAndGameAreNeverMappedTogether_data();
    void menuAndGameAreNeverMappedTogether();
};

void WindowSwitchTest::menuAndGameAreNeverMappedTogether_data()
{
    QTest::addColumn<CloseAction>("action");
    AddCloseRows();
}

void WindowSwitchTest::menuAndGameAreNeverMappedTogether()
{
    QFETCH(CloseAction, action);
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    WindowLog log;

    menu.findChild<QPushButton*>("button_start")->click();
    QPointer<QtPlimbsClockMainDialog> game = VisibleGame(menu);
    QVERIFY(game);
    QCOMPARE(log.Take(), (QStringList{"menu hidden", "game shown"}));
    // No window manager runs, so only the game's own request can give it the keyboard.
    QTRY_VERIFY(game->isActiveWindow());

    Close(game, action);
    QCOMPARE(log.Take(), (QStringList{"game hidden", "menu shown"}));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTRY_VERIFY(game.isNull());
}

QTEST_MAIN(WindowSwitchTest)
#include "WindowSwitchTest.moc"
