#pragma once

#include <QString>

namespace qelo::vexo {

class QtPlimbsClockWidget;

// Tells the page that shows the game what the clock's accessible interface says, as the event
// "plimbs-clock" on its document, for the copy that the page keeps for screen readers: Qt's page
// makes elements only for what is an object of its own, and the dials and pegs are not. The
// announcement, if any, says what changed.
void CopyClockToPage(QtPlimbsClockWidget* clock, const QString& announcement = {});

}  // namespace qelo::vexo
