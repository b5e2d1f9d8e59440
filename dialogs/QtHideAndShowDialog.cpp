#include "QtHideAndShowDialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <utility>

namespace qelo {

namespace {

// Where the resources hold the game's icon at its larger sizes.
constexpr auto LargerIcons = ":/images/icons";
// How long after the first window's first paint its larger icons are made: long enough for the
// frame to reach the screen and the events queued with it to be handled, too short for a player to
// see a task bar without the icon.
constexpr std::chrono::milliseconds LargerIconsAfterFirstFrame(100);

}  // namespace

QtHideAndShowDialog::QtHideAndShowDialog(QWidget* parent) : QDialog(parent)
{
#ifdef Q_OS_WASM
    // A phone turned sideways gives the page another screen, in which a window left where it was
    // would hang over the edge.
    connect(QGuiApplication::primaryScreen(), &QScreen::geometryChanged, this, [this] {
        if (isVisible()) CentreInScreen();
    });
#endif
}

void QtHideAndShowDialog::AddLargerIcons()
{
    // Qt decodes each picture as it is added, 3 ms for them all, which the first frame does not
    // need: the first window takes them once it has shown, and the application keeps the icon
    // once made for every window after it.
    if (QGuiApplication::windowIcon().isNull()) {
        larger_icons_after_first_frame = true;
        installEventFilter(this);
    } else {
        setWindowIcon(QGuiApplication::windowIcon());
    }
}

void QtHideAndShowDialog::MakeLargerIcons()
{
    if (QGuiApplication::windowIcon().isNull()) {
        QIcon icon = windowIcon();
        for (const QString& path : QDir(LargerIcons).entryList(QDir::Files))
            icon.addFile(QDir(LargerIcons).filePath(path));
        QGuiApplication::setWindowIcon(icon);
    }
    setWindowIcon(QGuiApplication::windowIcon());
}

void QtHideAndShowDialog::ShowChild(QtHideAndShowDialog* child, std::function<void()> on_close)
{
    // Delivered directly inside the child's close event, so this dialog is visible again before the
    // event ends and the application never sees its last window close. The child goes first: a
    // desktop that sees two windows of one title at once numbers the second ("Title <2>").
    connect(
        child, &QtHideAndShowDialog::close_me, this,
        [this, child, on_close = std::move(on_close)]() {
            if (on_close) on_close();
            child->hide();
            show();
        },
        Qt::SingleShotConnection);
    // A dialog shown again is centred anew unless the program placed it. Placing it where it is
    // brings it back where the player left it.
    move(pos());
    // Hidden before the child shows, so that the two are never shown at once (see above).
    hide();
    child->show();
    child->activateWindow();
    child->setFocus(Qt::OtherFocusReason);
}

void QtHideAndShowDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // X11 repeats a held key as a release and a press at the same time. Qt marks most such
        // pairs as repeats, but not every one; events without a time cannot be paired.
        const bool repeat = event->isAutoRepeat() ||
                            (event->timestamp() != 0 && event->timestamp() == escape_released_at);
        if (!repeat) close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QtHideAndShowDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) escape_released_at = event->timestamp();
    QDialog::keyReleaseEvent(event);
}

void QtHideAndShowDialog::closeEvent(QCloseEvent* event)
{
    emit close_me();
    event->accept();
}

void QtHideAndShowDialog::showEvent(QShowEvent* event)
{
    // The window exists from the first show on; watching it covers every later hide and close.
    windowHandle()->installEventFilter(this);
    QDialog::showEvent(event);
}

#ifdef Q_OS_WASM
void QtHideAndShowDialog::setVisible(bool visible)
{
    const bool placed = testAttribute(Qt::WA_Moved);
    QDialog::setVisible(visible);
    if (visible && !placed) CentreInScreen();
}

void QtHideAndShowDialog::CentreInScreen()
{
    // QDialog centres a window by a guess at its frame, 10 by 40 pixels, where no window manager
    // places it; a page's window knows its frame once shown, and is centred by it before the page
    // draws it. Along a side of the screen shorter than the frame, the frame starts at the
    // screen's edge, which keeps its title bar on screen.
    const QMargins margins = windowHandle()->frameMargins();
    const QRect screen_area = screen()->geometry();
    QRect frame = geometry().marginsAdded(margins);
    frame.moveCenter(screen_area.center());
    if (frame.width() > screen_area.width()) frame.moveLeft(screen_area.left());
    if (frame.height() > screen_area.height()) frame.moveTop(screen_area.top());
    setGeometry(frame.marginsRemoved(margins));
}
#endif

bool QtHideAndShowDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The window system still delivers clicks and keys that were queued before this dialog stood
    // aside for a child or closed. Acting on them would open a second child, close this dialog
    // behind its child, or open a window on a closed dialog, so a dialog not shown drops them.
    if (watched == windowHandle() && event->isInputEvent() && !isVisible()) return true;
    // Counted from the end of the first paint, which a queued call waits for.
    if (watched == this && event->type() == QEvent::Paint && larger_icons_after_first_frame) {
        larger_icons_after_first_frame = false;
        removeEventFilter(this);
        QMetaObject::invokeMethod(
            this,
            [this] {
                QTimer::singleShot(LargerIconsAfterFirstFrame, this,
                                   &QtHideAndShowDialog::MakeLargerIcons);
            },
            Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qelo
