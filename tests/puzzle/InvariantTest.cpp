#include "PlimbsClock.h"
#include "PuzzleState.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <random>

namespace qelo::vexo {
namespace {

// Every wheel turns its own corner dial on both faces, one way on the front and the other way on
// the back, so a front corner and its back twin always add up to twelve o'clock.
bool CornerTwinsCancel(const PlimbsClock& clock)
{
    for (const int x : {0, 2}) {
        for (const int y : {0, 2}) {
            if ((clock.GetDial(true, x, y) + clock.GetDial(false, 2 - x, y)) % 12 != 0)
                return false;
        }
    }
    return true;
}

// A million random actions, with amounts over the whole int range and wheels outside 0..3 as well,
// checked after every one. Run under UndefinedBehaviorSanitizer this also proves no overflow.
TEST(Invariants, HoldThroughAMillionRandomActions)
{
    const unsigned seed = 20261217;
    std::printf("seed %u\n", seed);
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> corner(-2, 5);
    std::uniform_int_distribution<int> any_amount(INT_MIN, INT_MAX);
    std::uniform_int_distribution<int> small_amount(-13, 13);
    PlimbsClock clock;
    for (int i = 0; i != 1'000'000; ++i) {
        const int c = corner(engine);
        switch (kind(engine)) {
        case 0:
            if (c >= 0 && c <= 3) clock.TogglePeg(c);
            break;
        case 1:
            clock.TurnWheel(c, any_amount(engine));
            break;
        case 2:
            clock.TurnWheel(c, small_amount(engine));
            break;
        default:
            clock.Scramble(engine, 3);
            break;
        }
        for (const bool face : {true, false}) {
            ASSERT_EQ(testing::Dials(clock, face).find('?'), std::string::npos) << "action " << i;
        }
        ASSERT_TRUE(CornerTwinsCancel(clock)) << "action " << i;
    }
}

}  // namespace
}  // namespace qelo::vexo
