#include "PlimbsClock.h"

namespace qelo::vexo {

namespace {

constexpr int HoursPerTurn = 12;

// A sum of hours as the dial shows it, 0..11, whatever the sum's sign.
constexpr int OnDial(int hours) { return (hours % HoursPerTurn + HoursPerTurn) % HoursPerTurn; }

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

// The couplings are worked out on each call, as the rule reads; a precomputed table of them was
// no faster.
void PlimbsClock::TurnWheel(int wheel, int amount)
{
    if (wheel < 0 || wheel > 3) return;
    // Every wheel whose peg stands out on the same face as this wheel's peg turns with it. On that
    // face the coupled pegs grip the four dials around them; on the other face each coupled wheel
    // turns only its own corner dial.
    const bool out_on_back = pegs[wheel % 2][wheel / 2];
    bool front_moves[3][3]{};
    bool back_moves[3][3]{};
    for (int c = 0; c != 4; ++c) {
        const int px = c % 2;
        const int py = c / 2;
        if (pegs[px][py] != out_on_back) continue;
        for (int dx = 0; dx != 2; ++dx) {
            for (int dy = 0; dy != 2; ++dy) {
                if (out_on_back) {
                    back_moves[2 - (px + dx)][py + dy] = true;
                } else {
                    front_moves[px + dx][py + dy] = true;
                }
            }
        }
        if (out_on_back) {
            front_moves[2 * px][2 * py] = true;
        } else {
            back_moves[2 - 2 * px][2 * py] = true;
        }
    }

    // Reducing the amount first keeps every sum small, so no amount can overflow. The back moves
    // the other way because a back viewer sees the same rotation mirrored.
    const int step = amount % HoursPerTurn;
    for (int x = 0; x != 3; ++x) {
        for (int y = 0; y != 3; ++y) {
            if (front_moves[x][y]) front[x][y] = OnDial(front[x][y] + step);
            if (back_moves[x][y]) back[x][y] = OnDial(back[x][y] - step);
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
