#pragma once

#include <cstdint>
#include <random>

namespace qelo::vexo {

// Random actions per scramble: plenty to leave no trace of the starting position.
inline constexpr int ScrambleCount = 1000;

// Names a corner in front coordinates, shared by its wheel, its peg and its corner dial:
// 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. A non-zero argument counts as 1.
int CornerIndex(int x, int y);

// The two-sided puzzle: nine dials per face, four pegs through the body, four corner wheels.
// Coordinates are always as seen by a viewer of the face in question (x from that viewer's left,
// y from the top); the back is the front mirrored left to right.
class PlimbsClock {
public:
    PlimbsClock() = default;

    // Reading of dial (x, y) on the named face: 0 is twelve o'clock, +1 is one hour clockwise as
    // seen from that face.
    int GetDial(bool front_face, int x, int y) const;

    // Whether the peg a viewer of the named face sees at (x, y) is pushed in on that face.
    bool IsPegDown(bool front_face, int x, int y) const;

    // Pushes the peg of the corner through the body; the readings stay as they are.
    void TogglePeg(int corner);

    // All 18 dials at twelve o'clock; the pegs play no part.
    bool IsSolved() const;

    // Turns the wheel of the corner by amount hours, clockwise as seen from the front when
    // positive. A wheel outside 0..3 changes nothing.
    void TurnWheel(int wheel, int amount);

    // Plays count random actions from the current position, each a peg toggle or a wheel turn
    // with equal chance.
    void Scramble(std::mt19937& engine, int count);

    bool operator==(const PlimbsClock&) const = default;

private:
    // Indexed [x][y]; the back grid in back coordinates.
    std::int32_t front[3][3]{};
    std::int32_t back[3][3]{};
    // Indexed [x][y] in front coordinates; true means pushed in on the front, out on the back.
    bool pegs[2][2]{};
};

}  // namespace qelo::vexo
