/*
 * Checks what a wheel turn does to the readings, across peg states, wheels and amounts. Two
 * parameterised suites compare both faces with readings written out in tables, one for which dials
 * move and one for how far. The mirror test carries the coupling rule to all sixteen peg states by
 * comparing wheels with one another. The last tests start from a scrambled position and compare
 * whole puzzles, for turns that cancel and for wheel numbers that must do nothing.
 */
#include "PlimbsClock.h"
#include "PuzzleState.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <random>
#include <vector>

namespace qelo::vexo {
namespace {

using testing::Dials;
using testing::WithPegMask;
using testing::WithPegsIn;

// Largest amount whose sum with any reading stays inside a 32-bit int.
constexpr int ExtremeAmount = INT_MAX - 11;

// Wheels whose pegs stand the same way as the turned wheel's peg turn with it. On the face where
// those pegs are out, each moves the four dials around it; on the other face each moves just its
// corner dial, the opposite way. With pegs 0 and 3 in, wheel 1 takes wheel 2 along: the front
// reads 011/111/110 and the back b00/000/00b.
struct Coupling {
    const char* name;
    std::vector<int> pegs_in;
    int wheel;
    const char* front;  // readings after one clockwise hour from solved
    const char* back;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the row's raw
// bytes.
void PrintTo(const Coupling& row, std::ostream* out) { *out << row.name; }

class CouplingTest : public ::testing::TestWithParam<Coupling> {};

TEST_P(CouplingTest, OneHourFromSolvedMovesExactlyTheCoupledDials)
{
    const Coupling& row = GetParam();
    PlimbsClock clock = WithPegsIn(row.pegs_in);
    const PlimbsClock before = clock;
    clock.TurnWheel(row.wheel, +1);
    EXPECT_EQ(Dials(clock, true), row.front);
    EXPECT_EQ(Dials(clock, false), row.back);
    for (int x = 0; x != 2; ++x) {
        for (int y = 0; y != 2; ++y) {
            EXPECT_EQ(clock.IsPegDown(true, x, y), before.IsPegDown(true, x, y)) << "pegs stay";
        }
    }
}

// The lambda turns row names into test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    PegStatesAndWheels, CouplingTest,
    ::testing::Values(Coupling{"AllOutWheel0", {}, 0, "111/111/111", "b0b/000/b0b"},
                      Coupling{"AllOutWheel1", {}, 1, "111/111/111", "b0b/000/b0b"},
                      Coupling{"AllOutWheel2", {}, 2, "111/111/111", "b0b/000/b0b"},
                      Coupling{"AllOutWheel3", {}, 3, "111/111/111", "b0b/000/b0b"},
                      Coupling{"TopLeftInWheel0", {0}, 0, "100/000/000", "0bb/0bb/000"},
                      Coupling{"TopLeftInWheel1", {0}, 1, "011/111/111", "b00/000/b0b"},
                      Coupling{"TopRightInWheel1", {1}, 1, "001/000/000", "bb0/bb0/000"},
                      Coupling{"TopRightInWheel0", {1}, 0, "110/111/111", "00b/000/b0b"},
                      Coupling{"BottomLeftInWheel2", {2}, 2, "000/000/100", "000/0bb/0bb"},
                      Coupling{"BottomRightInWheel3", {3}, 3, "000/000/001", "000/bb0/bb0"},
                      Coupling{"LeftPairInWheel0", {0, 2}, 0, "100/000/100", "0bb/0bb/0bb"},
                      Coupling{"LeftPairInWheel3", {0, 2}, 3, "011/011/011", "b00/000/b00"},
                      Coupling{"DiagonalInWheel0", {0, 3}, 0, "100/000/001", "0bb/bbb/bb0"},
                      Coupling{"DiagonalInWheel1", {0, 3}, 1, "011/111/110", "b00/000/00b"},
                      Coupling{"AllInWheel0", {0, 1, 2, 3}, 0, "101/000/101", "bbb/bbb/bbb"},
                      Coupling{"AllInWheel3", {0, 1, 2, 3}, 3, "101/000/101", "bbb/bbb/bbb"}),
    [](const auto& info) { return std::string(info.param.name); });

// Mirrors a face's rows left to right or top to bottom.
std::string Mirrored(const std::string& rows, bool left_right)
{
    // A row takes three dials and a slash, hence y * 4, and starting from a copy keeps the slashes
    // in place. 100/000/000 becomes 001/000/000 left to right and 000/000/100 top to bottom.
    std::string out = rows;
    for (int y = 0; y != 3; ++y) {
        for (int x = 0; x != 3; ++x) {
            const int from = left_right ? y * 4 + (2 - x) : (2 - y) * 4 + x;
            out[y * 4 + x] = rows[from];
        }
    }
    return out;
}

// Flipping a corner index's column (c ^ 1) or row (c ^ 2) is the matching mirror of the puzzle.
TEST(TurnWheel, FourWheelsAreMirrorImagesOfOneAnother)
{
    for (const bool left_right : {true, false}) {
        const int flip = left_right ? 1 : 2;
        for (int mask = 0; mask != 16; ++mask) {
            int mirrored_mask = 0;
            for (int c = 0; c != 4; ++c) {
                // With flip 1, pegs 0 and 2 (0b0101) become pegs 1 and 3 (0b1010).
                if (mask & (1 << c)) mirrored_mask |= 1 << (c ^ flip);
            }
            for (int wheel = 0; wheel != 4; ++wheel) {
                PlimbsClock clock = WithPegMask(mask);
                PlimbsClock mirror = WithPegMask(mirrored_mask);
                clock.TurnWheel(wheel, 5);
                mirror.TurnWheel(wheel ^ flip, 5);
                for (const bool face : {true, false}) {
                    EXPECT_EQ(Mirrored(Dials(clock, face), left_right), Dials(mirror, face))
                        << (left_right ? "left-right" : "top-bottom") << " pegs " << mask
                        << " wheel " << wheel << (face ? " front" : " back");
                }
            }
        }
    }
}

// With all pegs out the back's corners run opposite to the front and its other dials stay at 0.
// Turning 5 and then -12 leaves 5 in front and 12 - 5 = 7 in the back corners.
struct Arithmetic {
    const char* name;
    int first;   // turn of wheel 0 from solved, all pegs out
    int second;  // the turn under test, same wheel
    const char* front;
    const char* back;
};

void PrintTo(const Arithmetic& row, std::ostream* out) { *out << row.name; }

class ArithmeticTest : public ::testing::TestWithParam<Arithmetic> {};

TEST_P(ArithmeticTest, ReadingsMoveByTheAmountModuloTwelve)
{
    const Arithmetic& row = GetParam();
    PlimbsClock clock;
    clock.TurnWheel(0, row.first);
    clock.TurnWheel(0, row.second);
    EXPECT_EQ(Dials(clock, true), row.front);
    EXPECT_EQ(Dials(clock, false), row.back);
}

// INT_MAX is 12 * 178956970 + 7, so it turns like 7, and ExtremeAmount like 7 - 11 = -4, which
// reads 8. INT_MIN turns like -8: from 3 that is -5, which reads 7. INT_MIN has no positive
// counterpart in an int, so its opposite turn on the back cannot come from plain negation.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ArithmeticTest,
    ::testing::Values(
        Arithmetic{"ElevenWrapsToZero", 11, 1, "000/000/000", "000/000/000"},
        Arithmetic{"ZeroWrapsToEleven", 0, -1, "bbb/bbb/bbb", "101/000/101"},
        Arithmetic{"ThirteenIsOne", 0, 13, "111/111/111", "b0b/000/b0b"},
        Arithmetic{"MinusThirteenIsMinusOne", 0, -13, "bbb/bbb/bbb", "101/000/101"},
        Arithmetic{"MinusTwelveChangesNothing", 5, -12, "555/555/555", "707/000/707"},
        Arithmetic{"LargestAmountIsEight", 0, ExtremeAmount, "888/888/888", "404/000/404"},
        Arithmetic{"LargestAmountFromEleven", 11, ExtremeAmount, "777/777/777", "505/000/505"},
        Arithmetic{"SmallestAmountIsMinusEight", 0, -ExtremeAmount, "444/444/444", "808/000/808"},
        Arithmetic{"SmallestAmountFromOne", 1, -ExtremeAmount, "555/555/555", "707/000/707"},
        Arithmetic{"IntMaxIsSeven", 0, INT_MAX, "777/777/777", "505/000/505"},
        Arithmetic{"IntMinIsMinusEight", 3, INT_MIN, "777/777/777", "505/000/505"}),
    [](const auto& info) { return std::string(info.param.name); });

// A position with mixed readings and pegs, so that every dial has something to lose.
PlimbsClock MixedPosition(int peg_mask)
{
    // The fixed seed gives the same readings on every call, and toggling pegs leaves them alone,
    // so positions for different masks differ in their pegs only.
    PlimbsClock clock;
    std::mt19937 engine(20261217);
    clock.Scramble(engine, 200);
    for (int corner = 0; corner != 4; ++corner) {
        // The conversion to bool matters: for corner 2 the masked value is 4, which would never
        // equal a true peg state of 1.
        if (clock.IsPegDown(true, corner % 2, corner / 2) != bool(peg_mask & (1 << corner))) {
            clock.TogglePeg(corner);
        }
    }
    return clock;
}

TEST(TurnWheel, TurningBackRestoresEveryReading)
{
    // INT_MIN is absent because the test negates the amount, and -INT_MIN overflows.
    for (const int amount : {1, 5, 11, 12, 13, -7, ExtremeAmount, -ExtremeAmount}) {
        for (int mask = 0; mask != 16; ++mask) {
            for (int wheel = 0; wheel != 4; ++wheel) {
                const PlimbsClock start = MixedPosition(mask);
                PlimbsClock clock = start;
                clock.TurnWheel(wheel, amount);
                clock.TurnWheel(wheel, -amount);
                EXPECT_EQ(clock, start)
                    << "amount " << amount << " pegs " << mask << " wheel " << wheel;
            }
        }
    }
}

TEST(TurnWheel, WheelOutsideTheFourCornersChangesNothing)
{
    // An index reduced modulo 4 would turn wheel 0 for 4 and 100, so these values catch wrapping
    // as well as reads outside the corners.
    for (const int wheel : {-1, 4, 100, INT_MIN, INT_MAX}) {
        const PlimbsClock start = MixedPosition(0b0101);
        PlimbsClock clock = start;
        clock.TurnWheel(wheel, 3);
        EXPECT_EQ(clock, start) << "wheel " << wheel;
    }
}

}  // namespace
}  // namespace qelo::vexo
