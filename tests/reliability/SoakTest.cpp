#include "CloseAction.h"
#include "QtPlimbsClockMainDialog.h"
#include "QtPlimbsClockMenuDialog.h"
#include "QtPlimbsClockWidget.h"
#include "QuietOffscreen.h"

#include <QFile>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <malloc.h>
#include <unistd.h>

using qelo::vexo::QtPlimbsClockMainDialog;
using qelo::vexo::QtPlimbsClockMenuDialog;
using qelo::vexo::QtPlimbsClockWidget;

namespace {

constexpr int GameRounds = 1000;
constexpr int AboutRounds = 200;
constexpr int WarmUpRounds = 20;
// What the process holds after the rounds wanders by some 1.8 to 2.1 MiB from run to run, glibc's
// arenas and Qt's caches settling, while valgrind's massif shows the live heap flat across them: a
// leak of 3 KiB a window or more still shows.
constexpr qint64 AllowedGrowth = 3 * 1024 * 1024;
constexpr int ButtonClicks = 3000;
constexpr int WarmUpClicks = 500;
// About 43 bytes a click: a steady leak of 48 bytes adds up to 144000 over 3000 clicks and fails
// against 131072.
constexpr qint64 AllowedClickGrowth = 128 * 1024;

// statm counts in pages and its second field is the resident set: 5000 pages of 4096 bytes give
// 20480000. A file that cannot be opened gives -1.
qint64 ResidentBytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Memory the program holds, leaving out what only looks held: Qt's pixmap cache keeps up to
// 10 MiB of drawn pieces (every styled push button of a new game window adds a bevel to it) and
// evicts the oldest itself, and glibc keeps freed memory until it is trimmed.
qint64 HeldBytes()
{
    // The cache goes first, so that the trim can also hand the memory of its pixmaps back to the
    // system.
    QPixmapCache::clear();
    malloc_trim(0);
    return ResidentBytes();
}

// The heap in use, leaving out Qt's pixmap cache, which fills up to its limit and then evicts.
qint64 HeapBytesOutsideCaches()
{
    QPixmapCache::clear();
    return qint64(mallinfo2().uordblks);
}

// An object given to deleteLater() waits for a DeferredDelete event, which a plain processEvents()
// called from a test leaves queued. Sending these events here lets the rounds see the closed
// window gone.
void DeleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qelo::vexo::testing::DropOffscreenSizeHintWarnings(); }
    void windowCycleReturnsEverything();
    void buttonClicksLevelOff();

private:
    bool PlayRound(QtPlimbsClockMenuDialog& menu, int round);
    bool AboutRound(QtPlimbsClockMenuDialog& menu);
};

// A QVERIFY in this helper could not stop the calling test, so a failure goes back as false.
bool SoakTest::PlayRound(QtPlimbsClockMenuDialog& menu, int round)
{
    QTest::mouseClick(menu.findChild<QPushButton*>("button_start"), Qt::LeftButton);
    // The QPointer turns null when the dialog is destroyed, so the last line can tell a deleted
    // window from a hidden one.
    QPointer<QtPlimbsClockMainDialog> game = menu.findChild<QtPlimbsClockMainDialog*>();
    if (!game || !game->isVisible() || menu.isVisible()) return false;
    auto* clock = game->findChild<QtPlimbsClockWidget*>("clock");
    QTest::mouseClick(clock, Qt::LeftButton, {}, clock->GetDialRect(0, 0).center().toPoint());
    QTest::mouseClick(clock, Qt::RightButton, {}, clock->GetPegRect(1, 1).center().toPoint());
    QTest::mouseClick(game->findChild<QPushButton*>("button_flip"), Qt::LeftButton);
    QCoreApplication::processEvents();  // let it paint
    // Round 0 closes by Escape, 1 by the close button, 2 by close(), 3 by Escape again.
    Close(game, CloseAction(round % 3));
    DeleteClosedWindows();
    return game.isNull() && menu.isVisible();
}

bool SoakTest::AboutRound(QtPlimbsClockMenuDialog& menu)
{
    QTest::mouseClick(menu.findChild<QPushButton*>("button_about"), Qt::LeftButton);
    QPointer<QMessageBox> box = menu.findChild<QMessageBox*>();
    if (!box || !box->isVisible()) return false;
    QCoreApplication::processEvents();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    DeleteClosedWindows();
    return box.isNull();
}

void SoakTest::windowCycleReturnsEverything()
{
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // Fonts, style sheets and caches settle during the first rounds; measure from there.
    for (int round = 0; round != WarmUpRounds; ++round) QVERIFY(PlayRound(menu, round));
    QVERIFY(AboutRound(menu));
    const qsizetype objects_before = menu.findChildren<QObject*>().size();
    // Read before HeldBytes(), whose trim would lower the figure; the heap is read after it, with
    // the cache already empty.
    const qint64 raw_before = ResidentBytes();
    const qint64 held_before = HeldBytes();
    const size_t heap_before = mallinfo2().uordblks;

    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round != GameRounds; ++round) {
        if (!PlayRound(menu, round)) QFAIL(qPrintable(QString("game round %1").arg(round)));
    }
    for (int round = 0; round != AboutRounds; ++round) {
        if (!AboutRound(menu)) QFAIL(qPrintable(QString("About round %1").arg(round)));
    }

    const qsizetype objects_after = menu.findChildren<QObject*>().size();
    const qint64 raw_growth = ResidentBytes() - raw_before;
    const qint64 growth = HeldBytes() - held_before;
    const qint64 heap_growth = qint64(mallinfo2().uordblks) - qint64(heap_before);
    qInfo("%d game and %d About rounds in %lld ms", GameRounds, AboutRounds, timer.elapsed());
    qInfo("objects under the menu: %lld before, %lld after", qlonglong(objects_before),
          qlonglong(objects_after));
    qInfo("resident memory: %lld KiB before, grew by %lld KiB; held memory grew by %lld KiB",
          raw_before / 1024, raw_growth / 1024, growth / 1024);
    qInfo("heap in use grew by %lld KiB", heap_growth / 1024);
    // One leftover child fails here, even when it is far too small to show against the memory
    // limit.
    QCOMPARE(objects_after, objects_before);
#if defined(__SANITIZE_ADDRESS__)
    qInfo("AddressSanitizer holds freed memory in quarantine; its leak check covers this build");
#else
    QVERIFY2(growth < AllowedGrowth, qPrintable(QString("grew by %1 bytes").arg(growth)));
#endif
}

// Thousands of clicks on the game's buttons in one game: after the first, the memory they hold
// stays where it is.
void SoakTest::buttonClicksLevelOff()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer's allocator keeps its own books; its leak check covers this build");
#endif
    QtPlimbsClockMenuDialog menu;
    menu.show();
    QTest::mouseClick(menu.findChild<QPushButton*>("button_start"), Qt::LeftButton);
    auto* game = menu.findChild<QtPlimbsClockMainDialog*>();
    QVERIFY(game);
    QVERIFY(QTest::qWaitForWindowExposed(game));
    auto* flip = game->findChild<QPushButton*>("button_flip");
    auto* scramble = game->findChild<QPushButton*>("button_scramble");
    const auto click = [&](int i) {
        // 0 scrambles, 1 and 2 flip, 3 scrambles again: 1000 scrambles and 2000 flips in the
        // measured loop.
        QPushButton* button = i % 3 == 0 ? scramble : flip;
        QTest::mouseClick(button, Qt::LeftButton);
        // Paints at once, so that whatever drawing the button allocates falls inside the measured
        // loop.
        button->repaint();
    };
    for (int i = 0; i != WarmUpClicks; ++i) click(i);
    const qint64 before = HeapBytesOutsideCaches();
    for (int i = 0; i != ButtonClicks; ++i) click(i);
    const qint64 growth = HeapBytesOutsideCaches() - before;
    qInfo("heap in use grew by %lld KiB over %d clicks", growth / 1024, ButtonClicks);
    QVERIFY2(growth < AllowedClickGrowth, qPrintable(QString("grew by %1 bytes").arg(growth)));
}

QTEST_MAIN(SoakTest)
#include "SoakTest.moc"
