#include "PlimbsClock.h"

namespace qelo::vexo {

namespace {

constexpr int HoursPerTurn = 12;

// The dials one wheel turn moves, as bit 3 * x + y of a mask per face, each in its own coordinates.
struct Coupling {
    std::uint16_t front = 0;
    std::uint16_t back = 0;
};

constexpr std::uint16_t Bit(int x, int y) { return std::uint16_t(1u << (3 * x + y)); }

// Bit c of peg_mask is set when corner c's peg is pushed in on the front. Every wheel whose peg
// stands out on the same face as this wheel's peg turns with it. On that face the coupled pegs grip
// the four dials around them; on the other face each coupled wheel turns only its own corner dial.
constexpr Coupling CoupledDials(int peg_mask, int wheel)
{
    const bool out_on_back = (peg_mask >> wheel) & 1;
    Coupling coupling;
    for (int c = 0; c != 4; ++c) {
        if (bool((peg_mask >> c) & 1) != out_on_back) continue;
        const int px = c % 2;
        const int py = c / 2;
        for (int dx = 0; dx != 2; ++dx) {
            for (int dy = 0; dy != 2; ++dy) {
                if (out_on_back) {
                    coupling.back |= Bit(2 - (px + dx), py + dy);
                } else {
                    coupling.front |= Bit(px + dx, py + dy);
                }
            }
        }
        if (out_on_back) {
            coupling.front |= Bit(2 * px, 2 * py);
        } else {
            coupling.back |= Bit(2 - 2 * px, 2 * py);
        }
    }
    return coupling;
}

// Only 16 peg states and 4 wheels exist, so every coupling is worked out once, at compile time;
// a scramble turns wheels hundreds of times.
struct CouplingTable {
    Coupling entries[16][4];
    constexpr CouplingTable() : entries{}
    {
        for (int mask = 0; mask != 16; ++mask) {
            for (int wheel = 0; wheel != 4; ++wheel)
                entries[mask][wheel] = CoupledDials(mask, wheel);
        }
    }
};
constexpr CouplingTable Couplings;

// Adds a step of -11..11 hours to a reading of 0..11 and keeps the result in 0..11. Branch-free,
// as the sums of a scramble are random and would defeat branch prediction.
constexpr std::int32_t AddHours(std::int32_t reading, int step)
{
    const int sum = reading + step;
    return sum + HoursPerTurn * (int(sum < 0) - int(sum >= HoursPerTurn));
}

}  // namespace

int CornerIndex(int x, int y) { return (x != 0 ? 1 : 0) + 2 * (y != 0 ? 1 : 0); }

int PlimbsClock::GetDial(bool front_face, int x, int y) const
{
    return front_face ? front[x][y] : back[x][y];
}

bool PlimbsClock::IsPegDown(bool front_face, int x, int y) const
{
    return front_face ? pegs[x][y] : !pegs[1 - x][y];
}

void PlimbsClock::TogglePeg(int corner)
{
    bool& peg = pegs[corner % 2][corner / 2];
    peg = !peg;
}

bool PlimbsClock::IsSolved() const
{
    for (int x = 0; x != 3; ++x) {
        for (int y = 0; y != 3; ++y) {
            if (front[x][y] != 0 || back[x][y] != 0) return false;
        }
    }
    return true;
}

void PlimbsClock::TurnWheel(int wheel, int amount)
{
    if (wheel < 0 || wheel > 3) return;
    int peg_mask = 0;
    for (int c = 0; c != 4; ++c) peg_mask |= int(pegs[c % 2][c / 2]) << c;
    const Coupling& coupling = Couplings.entries[peg_mask][wheel];

    // Reducing the amount first keeps every sum small, so no amount can overflow. The back moves
    // the other way because a back viewer sees the same rotation mirrored.
    const int step = amount % HoursPerTurn;
    for (int x = 0; x != 3; ++x) {
        for (int y = 0; y != 3; ++y) {
            const int moves_front = (coupling.front >> (3 * x + y)) & 1;
            const int moves_back = (coupling.back >> (3 * x + y)) & 1;
            front[x][y] = AddHours(front[x][y], step * moves_front);
            back[x][y] = AddHours(back[x][y], -step * moves_back);
        }
    }
}

void PlimbsClock::Scramble(std::mt19937& engine, int count)
{
    std::uniform_int_distribution<int> corner_draw(0, 3);
    std::uniform_real_distribution<double> toss(0.0, 1.0);
    std::uniform_int_distribution<int> amount_draw(1, HoursPerTurn - 1);
    for (int i = 0; i < count; ++i) {
        const int corner = corner_draw(engine);
        if (toss(engine) < 0.5) {
            TogglePeg(corner);
        } else {
            TurnWheel(corner, amount_draw(engine));
        }
    }
}

}  // namespace qelo::vexo
