#pragma once

#include "PlimbsClock.h"

#include <utility>
#include <vector>

namespace qelo::vexo::testing {

// One thing a player does, in front coordinates: push a corner's peg, or turn its wheel by amount.
struct Action {
    bool peg;
    int corner;
    int amount;  // for a wheel: -6..6, never 0
};

// The actions that bring clock to all twelves, ending on a wheel turn when it is not solved yet.
//
// Moves are worked per face: with the pegs of a set of corners standing out on a face and the
// others pushed in, one turn moves the union of the 2 x 2 blocks around those pegs on that face
// (and only corner dials on the other). Differences of such unions move one dial alone, so the
// back's edges and centre are zeroed first with back moves, then every front dial with front moves;
// the back corners follow their front twins.
class Solver {
public:
    explicit Solver(PlimbsClock clock) : clock(std::move(clock)) {}

    std::vector<Action> Solve()
    {
        for (const auto& [x, y] : {std::pair{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}})
            Zero(false, x, y);
        for (int x = 0; x != 3; ++x) {
            for (int y = 0; y != 3; ++y) Zero(true, x, y);
        }
        return actions;
    }

private:
    static constexpr int All = 0b1111;

    // A combination of moves: (set of screen corners of the face, multiple of the amount).
    using Combo = std::vector<std::pair<int, int>>;

    static Combo Scaled(Combo combo, int factor)
    {
        for (auto& term : combo) term.second *= factor;
        return combo;
    }
    static Combo Joined(std::initializer_list<Combo> parts)
    {
        Combo all;
        for (const Combo& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }
    // Only the corner dial of screen corner c: every block, less every block but c's.
    static Combo Corner(int c) { return {{All, 1}, {All & ~(1 << c), -1}}; }
    // Only the edge dial between screen corners a and b: their whole row or column (every block
    // less the two on the far side), less its two corner dials.
    static Combo Edge(int a, int b)
    {
        return Joined({{{All, 1}, {All & ~((1 << a) | (1 << b)), -1}},
                       Scaled(Corner(a), -1),
                       Scaled(Corner(b), -1)});
    }
    static Combo Centre()
    {
        return Joined(
            {{{1, 1}}, Scaled(Corner(0), -1), Scaled(Edge(0, 1), -1), Scaled(Edge(0, 2), -1)});
    }
    static Combo Isolating(int x, int y)
    {
        if (x != 1 && y != 1) return Corner(x / 2 + 2 * (y / 2));
        if (x == 1 && y == 1) return Centre();
        if (y == 0) return Edge(0, 1);
        if (y == 2) return Edge(2, 3);
        return x == 0 ? Edge(0, 2) : Edge(1, 3);
    }

    void Zero(bool front, int x, int y)
    {
        const int reading = clock.GetDial(front, x, y);
        if (reading == 0) return;
        for (const auto& [corners, factor] : Isolating(x, y))
            Move(front, corners, -reading * factor);
    }

    // Turns the union of blocks around the face's screen corners in the set by face_amount hours
    // as seen from that face.
    void Move(bool front, int screen_corners, int face_amount)
    {
        int amount = ((face_amount % 12) + 12) % 12;
        if (amount > 6) amount -= 12;
        if (amount == 0) return;
        int wheel = -1;
        for (int c = 0; c != 4; ++c) {
            const bool in_set = screen_corners & (1 << (front ? c : c ^ 1));
            // A peg stands out on the front when it is not pushed in there.
            const bool pushed_in_front = front ? !in_set : in_set;
            if (clock.IsPegDown(true, c % 2, c / 2) != pushed_in_front) {
                clock.TogglePeg(c);
                actions.push_back({true, c, 0});
            }
            if (in_set && wheel < 0) wheel = c;
        }
        const int turn = front ? amount : -amount;
        clock.TurnWheel(wheel, turn);
        actions.push_back({false, wheel, turn});
    }

    PlimbsClock clock;
    std::vector<Action> actions;
};

}  // namespace qelo::vexo::testing
