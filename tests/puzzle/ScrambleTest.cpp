#include "PlimbsClock.h"
#include "PuzzleState.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace qelo::vexo {
namespace {

using testing::Dials;

// Bit c is set when corner c's peg is pushed in on the front.
int PegMask(const PlimbsClock& clock)
{
    int mask = 0;
    for (int corner = 0; corner != 4; ++corner) {
        if (clock.IsPegDown(true, corner % 2, corner / 2)) mask |= 1 << corner;
    }
    return mask;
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
    std::set<int> pegs_seen;
    int toggles = 0;
    for (unsigned seed = 0; seed != 400; ++seed) {
        PlimbsClock clock;
        std::mt19937 engine(seed);
        clock.Scramble(engine, 1);
        if (PegMask(clock) != 0) {
            ++toggles;
            pegs_seen.insert(PegMask(clock));
            EXPECT_TRUE(clock.IsSolved()) << "seed " << seed;
            continue;
        }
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
    // Both kinds of action, every peg and every amount turn up, each peg alone.
    EXPECT_GT(toggles, 120);
    EXPECT_LT(toggles, 280);
    EXPECT_EQ(pegs_seen, (std::set<int>{0b0001, 0b0010, 0b0100, 0b1000}));
    EXPECT_EQ(amounts_seen.size(), 11u);
}

// Scrambling plays on from where the puzzle is. With every peg out at the start, the same draws
// turn the same wheels with the same couplings as from solved, so each reading moves by the same
// hours; and every peg ends toggled from where it started as often as from solved.
TEST(Scramble, PlaysOnFromTheCurrentPosition)
{
    PlimbsClock from_solved;
    std::mt19937 engine(2024);
    from_solved.Scramble(engine, ScrambleCount);

    PlimbsClock worked;  // readings off twelve, every peg out
    worked.TurnWheel(0, 5);
    worked.TogglePeg(3);
    worked.TurnWheel(3, -2);
    worked.TogglePeg(3);
    ASSERT_EQ(Dials(worked, true), "555/555/553");
    ASSERT_EQ(Dials(worked, false), "707/220/927");
    ASSERT_EQ(PegMask(worked), 0);
    PlimbsClock from_worked = worked;
    engine.seed(2024);
    from_worked.Scramble(engine, ScrambleCount);
    for (const bool face : {true, false}) {
        for (int x = 0; x != 3; ++x) {
            for (int y = 0; y != 3; ++y) {
                EXPECT_EQ(from_worked.GetDial(face, x, y),
                          (worked.GetDial(face, x, y) + from_solved.GetDial(face, x, y)) % 12)
                    << (face ? "front " : "back ") << x << "," << y;
            }
        }
    }
    EXPECT_EQ(PegMask(from_worked), PegMask(from_solved));

    PlimbsClock pegs_in = testing::WithPegsIn({0, 3});
    engine.seed(2024);
    pegs_in.Scramble(engine, ScrambleCount);
    EXPECT_EQ(PegMask(pegs_in) ^ PegMask(from_solved), 0b1001);
}

// Each action takes its own draws and no more, whatever the position: a scramble in two parts
// plays the same actions as one, and leaves the engine where one would.
TEST(Scramble, ActionsDrawTheSameWhateverThePosition)
{
    PlimbsClock whole;
    std::mt19937 one_go(99);
    whole.Scramble(one_go, 300);

    PlimbsClock in_parts;
    std::mt19937 two_goes(99);
    in_parts.Scramble(two_goes, 100);
    in_parts.Scramble(two_goes, 200);
    EXPECT_EQ(in_parts, whole);
    EXPECT_EQ(two_goes, one_go);

    PlimbsClock elsewhere = testing::WithPegsIn({1, 2});
    elsewhere.TurnWheel(2, 7);
    std::mt19937 third(99);
    elsewhere.Scramble(third, 300);
    EXPECT_EQ(third, one_go);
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
