/*
 * Times reading and building a WalkPath against hand-written equivalents. route and distances use
 * fixed seeds, so the benchmarks being compared get the same points and the same distances. The
 * plain reader still samples a real WalkPath, while the plain builder starts from the points that
 * walkPathPoints lays.
 */
#include "sim/walking/walk_path.h"

#include "plain_path.h"
#include "support/allocation_watch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// WalkPath::at at 10,000 distances along a path laid from a 40-point route, beside a plain evaluation of the same
// three samples per distance; and building that path beside a plain loop over the same 32 samples per segment.
namespace {

using namespace wrn::sim;
using wrn::bench::plainCurve;
using wrn::bench::plainPointAt;

// Takes 39 steps from (1, 1), turning by up to 1 radian before each. The sine is subtracted, so
// heading 0 goes along +x and a small positive heading leans towards smaller y; the atan2 in
// BM_PlainAt uses the same convention.
std::vector<WalkPoint> route() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(0.5f, 2.5f);
    std::uniform_real_distribution<float> bend(-1.0f, 1.0f);
    std::vector<WalkPoint> points{{1.0f, 1.0f}};
    float heading = 0.0f;
    for (int i = 1; i < 40; ++i) {
        heading += bend(random);
        const float length = step(random);
        points.push_back(
            {points.back().first + std::cos(heading) * length, points.back().second - std::sin(heading) * length});
    }
    return points;
}

std::vector<float> distances(float length) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> along(0.0f, length);
    std::vector<float> out(10000);
    for (float& s : out)
        s = along(random);
    return out;
}

void BM_WalkPathAt(benchmark::State& state) {
    const WalkPath path(route(), 0.0f, 0.0f, false);
    const std::vector<float> along = distances(path.length());
    namespace watch = wrn::test::allocation;
    std::size_t allocated = 0;
    watch::start();
    for (auto _ : state) {
        const std::size_t before = watch::requests.load();
        for (float s : along)
            benchmark::DoNotOptimize(path.at(s));
        allocated += watch::requests.load() - before;
    }
    watch::stop();
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(along.size()));
}
BENCHMARK(BM_WalkPathAt);

void BM_PlainAt(benchmark::State& state) {
    const WalkPath path(route(), 0.0f, 0.0f, false);
    const std::vector<float> along = distances(path.length());
    const float total = path.length();
    for (auto _ : state) {
        for (float s : along) {
            // The heading comes from two points 0.01 apart. Near the end the pair slides back to
            // stay on the path: with a total of 50 and s = 49.995, from is 49.99 and the second
            // point lies at 50. On a path shorter than 0.01 the pair starts at 0.
            const float from = std::min(std::max(total - 0.01f, 0.0f), s);
            const WalkPoint a = plainPointAt(path, from);
            const WalkPoint b = plainPointAt(path, from + 0.01f);
            benchmark::DoNotOptimize(plainPointAt(path, s));
            benchmark::DoNotOptimize(std::atan2(a.second - b.second, b.first - a.first));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(along.size()));
}
BENCHMARK(BM_PlainAt);

void BM_WalkPathBuild(benchmark::State& state) {
    const std::vector<WalkPoint> points = route();
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkPath(points, 0.0f, 0.0f, false));
}
BENCHMARK(BM_WalkPathBuild);

// The same laid points, tripled ends and samples, written as one plain loop.
void BM_PlainBuild(benchmark::State& state) {
    const std::vector<WalkPoint> points = route();
    for (auto _ : state) {
        const std::vector<WalkPoint> laid = walkPathPoints(points, 0.0f, 0.0f);
        // Two extra copies at each end turn n laid points into n + 4 controls, and so n + 1
        // segments: 40 points would make 41 segments and 1 + 41 * 32 = 1313 lengths. laid must not
        // be empty, as its front and back are read.
        std::vector<WalkPoint> controls{laid.front(), laid.front()};
        controls.insert(controls.end(), laid.begin(), laid.end());
        controls.push_back(laid.back());
        controls.push_back(laid.back());
        std::vector<float> lengths{0.0f};
        WalkPoint previous = controls.front();
        float total = 0.0f;
        for (std::size_t segment = 0; segment + 3 < controls.size(); ++segment) {
            for (int k = 1; k <= 32; ++k) {
                const WalkPoint p = plainCurve(controls, segment, k / 32.0f);
                // lengths holds running totals that start at 0 and never fall; previous carries
                // over from segment to segment, so the chain has no gaps.
                total += std::hypot(p.first - previous.first, p.second - previous.second);
                lengths.push_back(total);
                previous = p;
            }
        }
        benchmark::DoNotOptimize(lengths.data());
    }
}
BENCHMARK(BM_PlainBuild);

} // namespace
