/*
 * Pins down corner numbering, the pegs as seen from each face and what counts as solved. Readings
 * are compared as Dials strings: three rows from top to bottom, one character a dial, b for
 * eleven. The tests build on one another: once toggling is known to leave a solved puzzle solved,
 * the last ones can mix pegs and turns freely.
 */
#include "PlimbsClock.h"
#include "PuzzleState.h"

#include <gtest/gtest.h>

namespace qelo::vexo {
namespace {

using testing::Dials;
using testing::WithPegMask;

TEST(CornerIndex, NamesCornersRowByRowAndTreatsNonZeroAsOne)
{
    EXPECT_EQ(CornerIndex(0, 0), 0);
    EXPECT_EQ(CornerIndex(1, 0), 1);
    EXPECT_EQ(CornerIndex(0, 1), 2);
    EXPECT_EQ(CornerIndex(1, 1), 3);
    EXPECT_EQ(CornerIndex(2, 0), 1);
    EXPECT_EQ(CornerIndex(-1, 5), 3);
}

TEST(NewPuzzle, IsSolvedWithEveryPegOutOnTheFront)
{
    const PlimbsClock clock;
    EXPECT_TRUE(clock.IsSolved());
    EXPECT_EQ(Dials(clock, true), "000/000/000");
    EXPECT_EQ(Dials(clock, false), "000/000/000");
    for (int x = 0; x != 2; ++x) {
        for (int y = 0; y != 2; ++y) {
            EXPECT_FALSE(clock.IsPegDown(true, x, y)) << x << "," << y;
            EXPECT_TRUE(clock.IsPegDown(false, x, y)) << x << "," << y;
        }
    }
}

TEST(TogglePeg, MovesExactlyTheCornersPegAsSeenFromTheFront)
{
    for (int corner = 0; corner != 4; ++corner) {
        PlimbsClock clock;
        clock.TogglePeg(corner);
        for (int x = 0; x != 2; ++x) {
            for (int y = 0; y != 2; ++y) {
                EXPECT_EQ(clock.IsPegDown(true, x, y), CornerIndex(x, y) == corner)
                    << "corner " << corner << " peg " << x << "," << y;
            }
        }
        EXPECT_TRUE(clock.IsSolved());
        clock.TogglePeg(corner);
        EXPECT_EQ(clock, PlimbsClock()) << "toggling corner " << corner << " twice";
    }
}

TEST(IsPegDown, BackViewIsTheMirroredOppositeOfTheFront)
{
    for (int mask = 0; mask != 16; ++mask) {
        const PlimbsClock clock = WithPegMask(mask);
        for (int x = 0; x != 2; ++x) {
            for (int y = 0; y != 2; ++y) {
                // From behind, column 0 is the front's column 1, and a peg pushed in on one face
                // stands out on the other. With mask 1 the front's peg 0,0 is down, so the back's
                // peg 1,0 is up.
                EXPECT_EQ(clock.IsPegDown(false, x, y), !clock.IsPegDown(true, 1 - x, y))
                    << "pegs " << mask << " at " << x << "," << y;
            }
        }
    }
}

TEST(IsSolved, DependsOnTheReadingsAlone)
{
    for (int mask = 0; mask != 16; ++mask) {
        for (int wheel = 0; wheel != 4; ++wheel) {
            PlimbsClock clock = WithPegMask(mask);
            EXPECT_TRUE(clock.IsSolved()) << "pegs " << mask;
            clock.TurnWheel(wheel, 6);
            EXPECT_FALSE(clock.IsSolved()) << "pegs " << mask << " wheel " << wheel;
            clock.TurnWheel(wheel, 6);
            EXPECT_TRUE(clock.IsSolved()) << "pegs " << mask << " wheel " << wheel;
        }
    }
}

// Every front dial at twelve, the back's edges and centre at eleven: one wheel turn of the whole
// back, less the turns that move each back corner alone.
TEST(IsSolved, TakesTheBackIntoAccount)
{
    PlimbsClock clock = WithPegMask(0b1111);
    clock.TurnWheel(0, +1);
    for (int corner = 0; corner != 4; ++corner) clock.TogglePeg(corner);
    // The front's corners stand at 1, its other dials at 0 and the whole back at 11. With all pegs
    // out, -4 makes the front 9 and 8 and the back corners 3.
    clock.TurnWheel(0, -4);
    for (int corner = 0; corner != 4; ++corner) {
        clock.TogglePeg(corner);
        // The peg pushed in holds its own corner still. Over four rounds front corners gain 3 and
        // the other front dials 4, so 9 and 8 both reach 12, while the back corners drop from 3 to
        // 0.
        clock.TurnWheel((corner + 1) % 4, +1);
        clock.TogglePeg(corner);
    }
    ASSERT_EQ(Dials(clock, true), "000/000/000");
    ASSERT_EQ(Dials(clock, false), "0b0/bbb/0b0");
    EXPECT_FALSE(clock.IsSolved());
}

}  // namespace
}  // namespace qelo::vexo
