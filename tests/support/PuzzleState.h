#pragma once

#include "PlimbsClock.h"

#include <string>
#include <vector>

namespace qelo::vexo::testing {

// One face's readings as three rows, top row first, each row read from that face's viewer's left:
// "0b1/000/000" means the top middle dial reads 11 and the top right one reads 1.
inline std::string Dials(const PlimbsClock& clock, bool front_face)
{
    static constexpr char digits[] = "0123456789ab";
    std::string rows;
    for (int y = 0; y != 3; ++y) {
        if (y != 0) rows += '/';
        for (int x = 0; x != 3; ++x) {
            const int reading = clock.GetDial(front_face, x, y);
            rows += (reading >= 0 && reading < 12) ? digits[reading] : '?';
        }
    }
    return rows;
}

// Which corners' pegs are pushed in on the front, as four digits for corners 0..3: "1001".
inline std::string PegsIn(const PlimbsClock& clock)
{
    std::string corners;
    for (int corner = 0; corner != 4; ++corner) {
        corners += clock.IsPegDown(true, corner % 2, corner / 2) ? '1' : '0';
    }
    return corners;
}

// A solved puzzle with the pegs of the given corners pushed in on the front.
inline PlimbsClock WithPegsIn(const std::vector<int>& corners)
{
    PlimbsClock clock;
    for (const int corner : corners) clock.TogglePeg(corner);
    return clock;
}

// A solved puzzle whose pegs are pushed in where bit c of the mask is set, for corner c.
inline PlimbsClock WithPegMask(int mask)
{
    PlimbsClock clock;
    for (int corner = 0; corner != 4; ++corner) {
        if (mask & (1 << corner)) clock.TogglePeg(corner);
    }
    return clock;
}

}  // namespace qelo::vexo::testing
