/*
 * Times the puzzle's rules without any window: single wheel turns, whole scrambles, and a
 * scramble's random draws alone, whose time taken from the scramble's leaves roughly what the
 * moves cost.
 */
#include "PlimbsClock.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using qelo::vexo::PlimbsClock;
using qelo::vexo::ScrambleCount;

void BM_TurnWheel(benchmark::State& state)
{
    PlimbsClock clock;
    // With this one peg moved, wheel 1 turns alone while 0, 2 and 3 turn together, so the timed
    // turns cover both cases.
    clock.TogglePeg(1);
    int wheel = 0;
    for (auto _ : state) {
        clock.TurnWheel(wheel, 5);
        wheel = (wheel + 1) & 3;
        benchmark::DoNotOptimize(clock);
    }
}
BENCHMARK(BM_TurnWheel);

void BM_Scramble(benchmark::State& state)
{
    PlimbsClock clock;
    for (auto _ : state) {
        // Seeded anew each time, so every iteration plays the same moves, though from where the
        // last ended.
        std::mt19937 engine(12345);
        clock.Scramble(engine, ScrambleCount);
        benchmark::DoNotOptimize(clock);
    }
}
BENCHMARK(BM_Scramble);

// The same draws as a scramble, of the same kinds and in the same order, with nothing done.
void BM_ScrambleDrawsOnly(benchmark::State& state)
{
    for (auto _ : state) {
        std::mt19937 engine(12345);
        std::uniform_int_distribution<int> corner_draw(0, 3);
        std::uniform_real_distribution<double> toss(0.0, 1.0);
        std::uniform_int_distribution<int> amount_draw(1, 11);
        for (int i = 0; i != ScrambleCount; ++i) {
            benchmark::DoNotOptimize(corner_draw(engine));
            if (toss(engine) >= 0.5) benchmark::DoNotOptimize(amount_draw(engine));
        }
    }
}
BENCHMARK(BM_ScrambleDrawsOnly);

}  // namespace
