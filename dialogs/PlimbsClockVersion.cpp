/*
 * Supplies the texts for the menu's About box: the version goes into its message, the release
 * lines into its details.
 */
#include "PlimbsClockVersion.h"

namespace qelo::vexo {

std::string GetVersion() { return PLIMBS_CLOCK_VERSION; }

std::vector<std::string> GetVersionHistory()
{
    // Written by hand, separately from the version macro, so a new release needs its own line at
    // the end.
    return {
        "2024-03-02: Version 1.0: first playable puzzle with one face and a console view",
        "2024-09-14: Version 2.0: both faces, the pegs and the full wheel coupling",
        "2025-01-25: Version 2.1: Shift-click and right-click turn a wheel anticlockwise",
        "2025-06-07: Version 2.2: the clock scales with its window",
        "2025-11-22: Version 2.3: scrambling plays random moves from the current position",
        "2026-12-17: Version 3.0: rewritten on Qt 6 Widgets with a menu, an About box and tests",
    };
}

}  // namespace qelo::vexo
