/*
 * Scrambles 200 fresh puzzles, has Solve list the actions for each and replays them on the puzzle,
 * which must end solved.
 */
#include "Solver.h"
#include "PlimbsClock.h"

#include <gtest/gtest.h>

#include <random>

namespace qelo::vexo {
namespace {

// The game's tests reach solved positions through this helper, so it must solve every scramble.
TEST(Solver, SolvesEveryScrambleAndEndsOnAWheelTurn)
{
    for (unsigned seed = 0; seed != 200; ++seed) {
        PlimbsClock clock;
        std::mt19937 engine(seed);
        clock.Scramble(engine, ScrambleCount);
        const std::vector<testing::Action> actions = testing::Solver(clock).Solve();
        ASSERT_FALSE(actions.empty()) << "seed " << seed;
        // Pegs leave the readings alone, so a closing toggle would come after the puzzle was
        // already solved.
        EXPECT_FALSE(actions.back().peg) << "seed " << seed;
        for (const testing::Action& action : actions) {
            if (action.peg) {
                clock.TogglePeg(action.corner);
            } else {
                EXPECT_NE(action.amount, 0);
                // Seven hours one way is five the other, so no turn needs more than six.
                EXPECT_LE(std::abs(action.amount), 6);
                clock.TurnWheel(action.corner, action.amount);
            }
        }
        EXPECT_TRUE(clock.IsSolved()) << "seed " << seed;
    }
}

}  // namespace
}  // namespace qelo::vexo
