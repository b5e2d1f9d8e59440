#pragma once

class QWidget;

namespace qelo::vexo {

// The windows paint their own light gradient, so their labels must not take the desktop's text
// colour, which a dark colour scheme makes light. The style sheets fix the buttons' colour; this
// fixes the text of every label in the window.
void KeepTextBlack(QWidget* window);

}  // namespace qelo::vexo
