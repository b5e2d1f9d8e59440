#include "PlimbsClock.h"
#include "PuzzleState.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace qelo::vexo {
namespace {

using testing::Dials;

int PegsIn(const PlimbsClock& clock)
{
    int count = 0;
    for (int x = 0; x != 2; ++x) {
        for (int y = 0; y != 2; ++y) count += clock.IsPegDown(true, x, y) ? 1 : 0;
    }
    return count;
}

TEST(Scramble, SameSeedAndStartGiveTheSamePosition)
{
    for (const unsigned seed : {0u, 1u, 42u, 4294967295u}) {
        PlimbsClock a;
        std::mt19937 first(seed);
        a.Scramble(first, 7);  // a start that is not the solved puzzle
        PlimbsClock b = a;
        std::mt19937 engine_a(seed ^ 0x5a5a5a5au);
        std::mt19937 engine_b(seed ^ 0x5a5a5a5au);
        a.Scramble(engine_a, ScrambleCount);
        b.Scramble(engine_b, ScrambleCount);
        EXPECT_EQ(a, b) << "seed " << seed;
        EXPECT_EQ(engine_a, engine_b) << "seed " << seed;
    }
}

TEST(Scramble, NoActionsTouchNeitherPuzzleNorEngine)
{
    std::mt19937 engine(7);
    engine.discard(3);
    const std::mt19937 untouched = engine;
    PlimbsClock clock;
    clock.TurnWheel(2, 4);
    const PlimbsClock start = clock;
    for (const int count : {0, -1}) {
        clock.Scramble(engine, count);
        EXPECT_EQ(clock, start) << "count " << count;
        EXPECT_EQ(engine, untouched) << "count " << count;
    }
}

// From solved, one action either pushes one peg in, or turns a wheel with every peg out front.
TEST(Scramble, OneActionFromSolvedIsAPegOrAWholeFrontTurn)
{
    std::set<int> amounts_seen;
    int toggles = 0;
    for (unsigned seed = 0; seed != 400; ++seed) {
        PlimbsClock clock;
        std::mt19937 engine(seed);
        clock.Scramble(engine, 1);
        if (PegsIn(clock) == 1) {
            ++toggles;
            EXPECT_TRUE(clock.IsSolved()) << "seed " << seed;
            continue;
        }
        ASSERT_EQ(PegsIn(clock), 0) << "seed " << seed;
        const int a = clock.GetDial(true, 0, 0);
        ASSERT_GE(a, 1) << "seed " << seed;
        ASSERT_LE(a, 11) << "seed " << seed;
        amounts_seen.insert(a);
        const std::string d(1, "0123456789ab"[a]);
        const std::string t(1, "0123456789ab"[12 - a]);
        EXPECT_EQ(Dials(clock, true), d + d + d + '/' + d + d + d + '/' + d + d + d)
            << "seed " << seed;
        EXPECT_EQ(Dials(clock, false), t + '0' + t + "/000/" + t + '0' + t) << "seed " << seed;
    }
    // Both kinds of action and every amount turn up, so neither branch went untested.
    EXPECT_GT(toggles, 120);
    EXPECT_LT(toggles, 280);
    EXPECT_EQ(amounts_seen.size(), 11u);
}

// The draws come in a fixed order: corner, then a toss, then an amount only for a turn.
TEST(Scramble, DrawsCornerThenTossThenAmount)
{
    std::mt19937 engine(99);
    std::mt19937 replay = engine;
    PlimbsClock clock;
    clock.Scramble(engine, 300);

    PlimbsClock expected;
    std::uniform_int_distribution<int> corner_draw(0, 3);
    std::uniform_real_distribution<double> toss(0.0, 1.0);
    std::uniform_int_distribution<int> amount_draw(1, 11);
    for (int i = 0; i != 300; ++i) {
        const int corner = corner_draw(replay);
        if (toss(replay) < 0.5) {
            expected.TogglePeg(corner);
        } else {
            expected.TurnWheel(corner, amount_draw(replay));
        }
    }
    EXPECT_EQ(clock, expected);
    EXPECT_EQ(engine, replay);
}

TEST(Scramble, ReadingsStayOnTheDialAfterAFullScramble)
{
    for (unsigned seed = 1; seed != 21; ++seed) {
        PlimbsClock clock;
        std::mt19937 engine(seed);
        clock.Scramble(engine, ScrambleCount);
        EXPECT_FALSE(clock.IsSolved()) << "seed " << seed;
        for (const bool face : {true, false}) {
            EXPECT_EQ(Dials(clock, face).find('?'), std::string::npos) << "seed " << seed;
        }
    }
}

}  // namespace
}  // namespace qelo::vexo
