#include "KeepTextBlack.h"

#include <QLabel>

namespace qelo::vexo {

void KeepTextBlack(QWidget* window)
{
    // Set on each label: a palette set on the window does not reach widgets that its style sheet
    // styles.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
}

}  // namespace qelo::vexo
