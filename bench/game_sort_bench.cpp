/*
 * Times game_sort against std::sort on copies of one shared key list, with the same less-than
 * comparison, so the two results can be set side by side.
 */
#include "sim/wants/game_sort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

// 100,000 random 32-bit keys, a quarter of them repeats of others, in random order.
namespace {

const std::vector<std::uint32_t>& keys() {
    static const std::vector<std::uint32_t> made = [] {
        // The fixed seed gives the same keys in every run.
        std::mt19937 random(11);
        std::vector<std::uint32_t> values;
        for (int i = 0; i < 75000; ++i)
            values.push_back(random());
        // The modulus keeps the pick among the first 75,000 values, so no repeat is copied from
        // another repeat.
        for (int i = 0; i < 25000; ++i)
            values.push_back(values[random() % 75000]);
        std::shuffle(values.begin(), values.end(), random);
        return values;
    }();
    return made;
}

void gameSortKeys(benchmark::State& state) {
    for (auto _ : state) {
        // Sorting works in place, so each iteration needs a fresh unsorted copy; its cost counts
        // in both benchmarks' times.
        std::vector<std::uint32_t> values = keys();
        wrn::sim::game_sort(values.begin(), values.end(), [](std::uint32_t a, std::uint32_t b) { return a < b; });
        benchmark::DoNotOptimize(values.data());
    }
}

void stdSortKeys(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::uint32_t> values = keys();
        std::sort(values.begin(), values.end(), [](std::uint32_t a, std::uint32_t b) { return a < b; });
        benchmark::DoNotOptimize(values.data());
    }
}

} // namespace

BENCHMARK(gameSortKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(stdSortKeys)->Unit(benchmark::kMillisecond);
