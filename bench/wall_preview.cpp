#include "app/tools/wall_preview.h"
#include "app/tools/wall_tool_plans.h"

#include <benchmark/benchmark.h>

#include <vector>

// A drag that holds still shows the plan it showed last frame: the preview's only work then is matching the
// plan's pieces against the last planned segments, which should cost at most three times a plain comparison of
// two lists of as many segments.
namespace {

constexpr int kPieces = 40;

const app::WallTool::Plan& longPlan() {
    static const app::WallTool::Plan plan = app::WallTool::line({2, 2, 1}, 2 + kPieces, 2);
    return plan;
}

void steadyPlan(benchmark::State& state) {
    const app::WallTool::Plan& plan = longPlan();
    const std::vector<wrn::content::WallSegment> last = app::plannedSegments(plan);
    if (last.size() != kPieces) state.SkipWithError("the plan hasn't 40 pieces");
    for (auto _ : state) {
        bool same = app::sameSegments(plan, last);
        benchmark::DoNotOptimize(same);
    }
}

void plainComparison(benchmark::State& state) {
    const std::vector<wrn::content::WallSegment> a = app::plannedSegments(longPlan());
    const std::vector<wrn::content::WallSegment> b = a;
    for (auto _ : state) {
        bool same = a == b;
        benchmark::DoNotOptimize(same);
    }
}

} // namespace

BENCHMARK(steadyPlan);
BENCHMARK(plainComparison);
