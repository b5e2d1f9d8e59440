#include "ClockPageCopy.h"

#include "QtPlimbsClockWidget.h"

#include <QAccessible>
#include <QAccessibleValueInterface>

#include <emscripten/val.h>

namespace qelo::vexo {

namespace {

using emscripten::val;

// In the page's CSS pixels, from the top left of its screen, which fills the page's viewport.
val Rect(const QRect& rect)
{
    val box = val::array();
    for (const int number : {rect.x(), rect.y(), rect.width(), rect.height()})
        box.call<void>("push", number);
    return box;
}

val Text(const QString& text) { return val(text.toStdString()); }

}  // namespace

void CopyClockToPage(QtPlimbsClockWidget* clock, const QString& announcement)
{
    val detail = val::object();
    detail.set("shown", clock->isVisible());
    if (clock->isVisible()) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(clock);
        detail.set("name", Text(face->text(QAccessible::Name)));
        detail.set("description", Text(face->text(QAccessible::Description)));
        detail.set("rect", Rect(face->rect()));
        detail.set("announcement", Text(announcement));
        val parts = val::array();
        for (int index = 0; index != face->childCount(); ++index) {
            QAccessibleInterface* part = face->child(index);
            val copy = val::object();
            copy.set("name", Text(part->text(QAccessible::Name)));
            copy.set("description", Text(part->text(QAccessible::Description)));
            copy.set("rect", Rect(part->rect()));
            copy.set("focused", bool(part->state().focused));
            if (QAccessibleValueInterface* value = part->valueInterface()) {
                copy.set("value", value->currentValue().toInt());
                copy.set("minimum", value->minimumValue().toInt());
                copy.set("maximum", value->maximumValue().toInt());
            } else {
                copy.set("checked", bool(part->state().checked));
            }
            parts.call<void>("push", copy);
        }
        detail.set("parts", parts);
    }
    val init = val::object();
    init.set("detail", detail);
    val::global("document")
        .call<void>("dispatchEvent", val::global("CustomEvent").new_(val("plimbs-clock"), init));
}

}  // namespace qelo::vexo
