#include "e2e/live_lot.h"
#include "sim/routing/route_search.h"
#include "sim/routing/route_world.h"
#include "support/sample_install.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <memory>
#include <queue>
#include <vector>

// A Zora's walk start, from the tick Go To Relative Position first runs to the tick the walk takes its first step,
// on the furnished sample lot and on a 64 x 64 lot of six storeys, with the other Zora standing still; beside it
// the route search alone across the lot's ground storey, over the grid the lot holds and its links built whole, and
// a textbook A* over the same leaves, each also with the caches emptied first as a walk start finds them.
// Targets: the walk start under 200 us on the sample lot and under 1 ms on the large one; the search within twice
// the A*.
namespace {

using namespace wrn;

// The thread's processor time, in seconds: on a shared machine wall time also counts the time others held the core.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

constexpr std::uint16_t kMainTree = 0x1001;   // the Zora' life
constexpr std::uint16_t kActionTree = 0x1010; // every interaction's action; node 0 walks to the object
constexpr int kWarmUp = 300;
constexpr int kMostTicksPerWalk = 2000;

struct Lot {
    test::TempFolder folder;
    test::SampleInstall sample;
    test::LiveSampleLot sim;

    explicit Lot(const test::SampleInstallOptions& options) : sample(folder.path(), options) {
        sim = test::startSampleLot(sample, sample.lotPackage());
        // Only the first Zora plays; the rest stand where they started.
        for (std::size_t n = 1; n < sample.zora().size(); ++n)
            sim->world().find(sample.zora()[n])->thread.frames.clear();
        for (int tick = 0; tick < kWarmUp; ++tick)
            sim->tick();
    }
};

Lot& furnished() {
    static Lot lot({.furnished = true});
    return lot;
}

Lot& tower() {
    static Lot lot({.tower = true});
    return lot;
}

// Ticks until the walker starts a walk and takes its first step; the processor time from its walk's first run to
// the end of that tick. Walks that end without a step (none found, or already there) start the wait again.
double nextWalkStart(Lot& lot, double& slowest) {
    sim::LotSimulation& sim = *lot.sim;
    const std::int16_t walker = lot.sample.zora().front();
    bool armed = false;
    bool started = false;
    double began = 0.0;
    sim.vm().onStep = [&](const sim::StepInfo& step) {
        if (step.me != walker) return;
        if (step.treeId == kMainTree) {
            armed = true;
            started = false;
        } else if (armed && step.treeId == kActionTree && step.node == 0) {
            armed = false;
            started = true;
            began = cpuSeconds();
        }
    };
    const sim::SimObject& zora = *sim.world().find(walker);
    auto place = std::tuple(zora.x, zora.y, zora.level);
    for (int tick = 0; tick < kMostTicksPerWalk; ++tick) {
        const bool wasStarted = started;
        sim.tick();
        const auto now = std::tuple(zora.x, zora.y, zora.level);
        const bool moved = now != place;
        place = now;
        if ((started || wasStarted) && moved && !armed) {
            const double spent = cpuSeconds() - began;
            sim.vm().onStep = nullptr;
            slowest = std::max(slowest, spent);
            return spent;
        }
    }
    sim.vm().onStep = nullptr;
    return -1.0;
}

void walkStart(benchmark::State& state, Lot& lot) {
    double slowest = 0.0;
    for (auto _ : state) {
        const double spent = nextWalkStart(lot, slowest);
        if (spent < 0.0) {
            state.SkipWithError("the Zora started no walk");
            return;
        }
        state.SetIterationTime(spent);
    }
    state.counters["slowest_cpu_us"] = slowest * 1e6;
    if (!lot.sim->errors().kinds.empty()) state.SkipWithError("a run failed");
}

void BM_WalkStartFurnishedLot(benchmark::State& state) { walkStart(state, furnished()); }
void BM_WalkStartTowerLot(benchmark::State& state) { walkStart(state, tower()); }

// The ground storey's grid as the lot has it, its links built whole, and a walk from the Zora' corner across both
// rooms.
struct Ground {
    const sim::RouteGrid* grid = nullptr;
    sim::RouteLinks links;
    sim::RouteStart start;
    sim::RouteGoal goal;
};

Ground groundOf(Lot& lot) {
    Ground ground;
    sim::RouteWorld* routes = lot.sim->routeWorld();
    if (!routes || routes->grids.empty()) return ground;
    ground.grid = routes->level(0);
    ground.links = sim::RouteLinks::build(*ground.grid);
    const float side = static_cast<float>(lot.sample.side());
    ground.start = {2.5f, side / 2.0f - 2.5f, 0};
    ground.goal.x = side - 3.5f;
    ground.goal.y = side - 5.5f;
    ground.goal.score = 1.0f;
    return ground;
}

const sim::RouteCostFunction kNoCosts;

// Inside a walk start a search finds little of its lot in the caches: the tick's other work and earlier searches
// over other cells pushed it out. With `cold`, every iteration starts after writing a buffer larger than the last
// level cache, outside the timing.
void evictCaches(benchmark::State& state, bool cold) {
    if (!cold) return;
    static std::vector<char> evictor(std::size_t{64} << 20);
    state.PauseTiming();
    for (std::size_t at = 0; at < evictor.size(); at += 64)
        ++evictor[at];
    benchmark::DoNotOptimize(evictor.data());
    state.ResumeTiming();
}

void searchAlone(benchmark::State& state, Lot& lot, bool cold = false) {
    const Ground ground = groundOf(lot);
    if (!ground.grid) {
        state.SkipWithError("the lot has no route grid");
        return;
    }
    const sim::RouteLevel levels[] = {{ground.grid, &ground.links}};
    sim::RouteSearch::Workspace workspace;
    sim::RoutePlan plan;
    bool found = false;
    for (auto _ : state) {
        evictCaches(state, cold);
        sim::RouteRandom jitter{1};
        sim::RouteRandom noise{2};
        found = sim::planRoute(workspace, levels, {}, {&ground.start, 1}, {&ground.goal, 1}, ground.goal.x,
                               ground.goal.y, {}, jitter, noise, kNoCosts, plan);
        benchmark::DoNotOptimize(plan.path.data());
    }
    if (!found) state.SkipWithError("no route was found");
    state.counters["points"] = static_cast<double>(plan.points.size());
    state.counters["cells"] = static_cast<double>(ground.grid->cells.size());
    std::size_t reached = 0;
    for (std::size_t cell = 0; cell < ground.grid->cells.size(); ++cell)
        reached += workspace.nodes[cell].stamp == workspace.generation ? 1 : 0;
    state.counters["cells_reached"] = static_cast<double>(reached);
}

// A* from leaf to leaf, legs between leaf centres costing their length by the two leaves' mean cost factor; its
// tables are kept and refilled for each search.
class TextbookAStar {
public:
    explicit TextbookAStar(const Ground& ground) : ground_(ground) {}

    std::size_t reached = 0; // by the last search

    double search(int from, int to) {
        const std::size_t count = ground_.grid->cells.size();
        best_.assign(count, DBL_MAX);
        closed_.assign(count, false);
        open_ = {};
        const Centre goal = centreOf(to);
        best_[static_cast<std::size_t>(from)] = 0.0;
        reached = 1;
        open_.emplace(0.0, from);
        while (!open_.empty()) {
            const auto [f, node] = open_.top();
            open_.pop();
            if (closed_[static_cast<std::size_t>(node)]) continue;
            closed_[static_cast<std::size_t>(node)] = true;
            if (node == to) return best_[static_cast<std::size_t>(node)];
            const Centre here = centreOf(node);
            const double cost = passageOf(node).cost;
            for (int other : ground_.links.neighbours[static_cast<std::size_t>(node)]) {
                const sim::RouteGrid::Passage passage = passageOf(other);
                if (passage.block >= 2) continue;
                const Centre there = centreOf(other);
                const double g =
                    best_[static_cast<std::size_t>(node)] +
                    std::hypot(double(there.x) - here.x, double(there.y) - here.y) * (cost + passage.cost) * 0.5;
                if (g < best_[static_cast<std::size_t>(other)]) {
                    reached += best_[static_cast<std::size_t>(other)] == DBL_MAX ? 1 : 0;
                    best_[static_cast<std::size_t>(other)] = g;
                    open_.emplace(g + std::hypot(double(goal.x) - there.x, double(goal.y) - there.y), other);
                }
            }
        }
        return -1.0;
    }

private:
    struct Centre {
        float x, y;
    };
    Centre centreOf(int leaf) const {
        const sim::RouteRect r = ground_.grid->cells[static_cast<std::size_t>(leaf)].bounds();
        return {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
    }
    sim::RouteGrid::Passage passageOf(int leaf) const {
        return ground_.grid->passage(ground_.grid->cells[static_cast<std::size_t>(leaf)], nullptr);
    }

    using Entry = std::pair<double, int>;
    const Ground& ground_;
    std::vector<double> best_;
    std::vector<bool> closed_;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open_;
};

void textbookAStar(benchmark::State& state, Lot& lot, bool cold = false) {
    const Ground ground = groundOf(lot);
    if (!ground.grid) {
        state.SkipWithError("the lot has no route grid");
        return;
    }
    TextbookAStar search(ground);
    const int from = ground.grid->leafAt(ground.start.x, ground.start.y);
    const int to = ground.grid->leafAt(ground.goal.x, ground.goal.y);
    double cost = 0.0;
    for (auto _ : state) {
        evictCaches(state, cold);
        cost = search.search(from, to);
        benchmark::DoNotOptimize(cost);
    }
    if (cost < 0.0) state.SkipWithError("no route was found");
    state.counters["leaves_cost"] = cost;
    state.counters["cells_reached"] = static_cast<double>(search.reached);
}

void BM_SearchAloneFurnishedLot(benchmark::State& state) { searchAlone(state, furnished()); }
void BM_ReferenceAStarFurnishedLot(benchmark::State& state) { textbookAStar(state, furnished()); }
void BM_SearchAloneTowerLot(benchmark::State& state) { searchAlone(state, tower()); }
void BM_ReferenceAStarTowerLot(benchmark::State& state) { textbookAStar(state, tower()); }
void BM_SearchAloneFurnishedLotColdCaches(benchmark::State& state) { searchAlone(state, furnished(), true); }
void BM_ReferenceAStarFurnishedLotColdCaches(benchmark::State& state) { textbookAStar(state, furnished(), true); }

} // namespace

BENCHMARK(BM_WalkStartFurnishedLot)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchAloneFurnishedLot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceAStarFurnishedLot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkStartTowerLot)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchAloneTowerLot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceAStarTowerLot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchAloneFurnishedLotColdCaches)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceAStarFurnishedLotColdCaches)->Unit(benchmark::kMicrosecond);
