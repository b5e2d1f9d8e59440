#include "QtHideAndShowDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <utility>

namespace qelo {

QtHideAndShowDialog::QtHideAndShowDialog(QWidget* parent) : QDialog(parent) {}

void QtHideAndShowDialog::ShowChild(QtHideAndShowDialog* child, std::function<void()> on_close)
{
    // Delivered directly inside the child's close event, so this dialog is visible again before the
    // child disappears and the application never sees its last window close.
    connect(
        child, &QtHideAndShowDialog::close_me, this,
        [this, on_close = std::move(on_close)]() {
            if (on_close) on_close();
            show();
        },
        Qt::SingleShotConnection);
    hide();
    child->show();
    child->activateWindow();
    child->setFocus(Qt::OtherFocusReason);
}

void QtHideAndShowDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QtHideAndShowDialog::closeEvent(QCloseEvent* event)
{
    emit close_me();
    event->accept();
}

// The hook where a dialog reacts to being shown again; this base needs nothing there.
void QtHideAndShowDialog::showEvent(QShowEvent* event) { QDialog::showEvent(event); }

}  // namespace qelo
