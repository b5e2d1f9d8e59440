// What one move does to the face a player sees, by the puzzle's own rules, for the tests that play
// the real game by what a screen reader reads of it:
//   plimbs-puzzle-move FACE PEGS turn X Y AMOUNT    turns the wheel at the corner seen at (X, Y)
//   plimbs-puzzle-move FACE PEGS push X Y           pushes the peg seen at (X, Y)
// FACE is front or back, the face seen; PEGS the four pegs seen pushed in on it, row by row from
// the top left ("1001"); AMOUNT hours clockwise as seen. Prints the hours each dial seen turns, as
// three rows from the top left ("111/111/111"), and the pegs seen pushed in afterwards. Exits with
// 2 on a usage error.

#include "PuzzleState.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using qelo::vexo::CornerIndex;
using qelo::vexo::PlimbsClock;

namespace {

[[noreturn]] void Usage()
{
    std::fputs("usage: plimbs-puzzle-move front|back PEGS turn X Y AMOUNT | push X Y\n", stderr);
    std::exit(2);
}

int Digit(const char* text, int below)
{
    const std::string word(text);
    if (word.size() != 1 || word[0] < '0' || word[0] >= '0' + below) Usage();
    return word[0] - '0';
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6) Usage();
    const std::string face(argv[1]);
    const std::string pegs(argv[2]);
    const std::string move(argv[3]);
    if ((face != "front" && face != "back") || pegs.size() != 4 ||
        pegs.find_first_not_of("01") != std::string::npos)
        Usage();
    const bool front = face == "front";
    const int x = Digit(argv[4], 2);
    const int y = Digit(argv[5], 2);
    // A peg seen pushed in on the back stands out on the front; the back is the front mirrored.
    PlimbsClock clock;
    for (int seen_y = 0; seen_y != 2; ++seen_y) {
        for (int seen_x = 0; seen_x != 2; ++seen_x) {
            const bool in = pegs[seen_y * 2 + seen_x] == '1';
            if (in == front) clock.TogglePeg(CornerIndex(front ? seen_x : 1 - seen_x, seen_y));
        }
    }
    const int corner = CornerIndex(front ? x : 1 - x, y);
    if (move == "turn" && argc == 7) {
        const int amount = std::atoi(argv[6]);
        clock.TurnWheel(corner, front ? amount : -amount);
    } else if (move == "push" && argc == 6) {
        clock.TogglePeg(corner);
    } else {
        Usage();
    }
    std::string pegs_after;
    for (int seen_y = 0; seen_y != 2; ++seen_y) {
        for (int seen_x = 0; seen_x != 2; ++seen_x)
            pegs_after += clock.IsPegDown(front, seen_x, seen_y) ? '1' : '0';
    }
    std::printf("%s %s\n", qelo::vexo::testing::Dials(clock, front).c_str(), pegs_after.c_str());
    return 0;
}
