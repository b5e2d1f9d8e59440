#pragma once

#include <QDialog>

#include <functional>

namespace qelo {

// A dialog that can stand aside for a child dialog: it hides while the child is open and shows
// again, inside the child's close event, when the child closes.
class QtHideAndShowDialog : public QDialog {
    Q_OBJECT

public:
    explicit QtHideAndShowDialog(QWidget* parent = nullptr);

    // Hides this dialog and shows child in its place. When child closes, on_close runs (if set)
    // and this dialog shows again; both happen once, however often child closes afterwards.
    void ShowChild(QtHideAndShowDialog* child, std::function<void()> on_close = {});

#ifdef Q_OS_WASM
    // Shows the dialog centred in the page, where it has not been placed, and centres it again
    // whenever the page's screen changes its size.
    void setVisible(bool visible) override;
#endif

signals:
    // Emitted by every close event, whatever closed the dialog.
    void close_me();

protected:
    // Adds the game's icon at every larger size it has to the window icon that the form set, so
    // that window systems pick a sharp picture at any scale rather than enlarge the smallest; the
    // first window of the application takes them once it has shown its first frame.
    void AddLargerIcons();

    // Escape closes the dialog through its close event, as the window's close button does,
    // instead of rejecting it (which would hide it without one). A held Escape closes it once:
    // its repeats do nothing, so they cannot close the dialog that shows in its place.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Drops the input that reaches this dialog's window while the dialog is not shown.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeLargerIcons();
#ifdef Q_OS_WASM
    void CentreInScreen();
#endif

    bool larger_icons_after_first_frame = false;
    // The time of the last Escape release, in the window system's clock.
    quint64 escape_released_at = 0;
};

}  // namespace qelo
