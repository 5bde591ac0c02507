/*
 * Times planRoute over one and two levels and sets plain graph searches over the same grids beside
 * it. Levels are made from a seed, so a plan and its reference that use equal seeds meet the same
 * walls and objects. The references treat each grid leaf as a node, linked to its neighbours and,
 * through the stairs, to leaves of the other level. After its timed loop a plan is cut into pieces
 * by level and smoothed again on its own, to relate that time to the time of a whole plan. A
 * missing route is reported as an error rather than a timing.
 */
#include "sim/routing/path_smoothing.h"
#include "sim/routing/route_search.h"

#include "sim/routing/route_items.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <queue>
#include <random>
#include <span>
#include <vector>

// planRoute from a corner of a 64 x 64 level with room walls, 200 footprints and a door to its far side, beside a
// textbook A* over the same leaves; and across two such levels joined by four stairs, beside Dijkstra over the
// joined leaves. Each plan also reports the share of its time that smoothing takes.
namespace {

using namespace wrn::sim;
using namespace wrn::sim::test_routes;

constexpr float kSize = 64.0f;
constexpr unsigned kDoor = 900;

// A grid with the links between its leaves. The links refer to leaves by their index in
// `grid.cells`, so the two belong together and the grid must stay as it is once they are built.
struct Level {
    RouteGrid grid{kSize, kSize};
    RouteLinks links;

    explicit Level(unsigned seed) {
        grid.add(floorItem({0, 0, kSize, kSize}, 1.0f));
        // Walls of 8 x 8 rooms, each side with a gap of one tile in its middle.
        unsigned wall = 100;
        for (int line = 8; line < 64; line += 8) {
            const float l = static_cast<float>(line);
            for (int from = 0; from < 64; from += 8) {
                const float a = static_cast<float>(from);
                // Each 8-tile side becomes two pieces around the gap: from 32 they run 32 to 35.5
                // and 36.5 to 40. On the line x = 32 this is the gap that the door below fills.
                for (const auto& [low, high] : {std::pair{a, a + 3.5f}, std::pair{a + 4.5f, a + 8.0f}}) {
                    grid.add(wallItem({l - 0.075f, low, l + 0.075f, high}, wall++));
                    grid.add(wallItem({low, l - 0.075f, high, l + 0.075f}, wall++));
                }
            }
        }
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> place(0.5f, 62.5f);
        // The starts, goals and stair ends of the benchmarks stay clear.
        const std::pair<float, float> clear[] = {{1.0f, 1.0f}, {62.5f, 60.5f}, {30.5f, 28.5f}, {35.5f, 38.5f},
                                                 {4.5f, 4.5f}, {59.5f, 4.5f},  {4.5f, 59.5f},  {59.5f, 59.5f},
                                                 {5.0f, 4.5f}, {60.0f, 4.5f},  {5.0f, 59.5f},  {60.0f, 59.5f}};
        // The counter rises only for objects that are kept, so there are always 200, however many
        // places are refused.
        for (unsigned object = 0; object < 200;) {
            const float x = place(random);
            const float y = place(random);
            // Keeps 1.5 tiles free around the object's 0.9 x 0.6 footprint, hence the 2.4 and 2.1
            // on the far sides. A start, goal or stair end moved elsewhere needs its new place in
            // `clear`, or an object may cover it.
            const bool nearClear = std::any_of(std::begin(clear), std::end(clear), [&](const auto& point) {
                return point.first > x - 1.5f && point.first < x + 2.4f && point.second > y - 1.5f &&
                       point.second < y + 2.1f;
            });
            if (nearClear) continue;
            ++object;
            grid.add(footprintItem({x, y, x + 0.9f, y + 0.6f}, 1000 + object));
        }
        // A door in the gap of the wall at x = 32 between y = 35.5 and 36.5.
        RouteItem doorway = routeItem(RouteItemKind::Doorway, {31.8f, 35.6f, 32.2f, 36.4f}, 1.0f, 0, kDoor);
        // The span crosses the wall at y = 36, the middle of the doorway, from its low-x side to
        // its high-x side.
        doorway.doorSpan = RouteDoor{31.8f, 36.0f, 32.2f, 36.0f};
        grid.add(doorway);
        // Built last, from the finished grid with its door.
        links = RouteLinks::build(grid);
    }

    RouteGrid::Passage passageOf(int leaf) const {
        return grid.passage(grid.cells[static_cast<std::size_t>(leaf)], nullptr);
    }
};

struct Centre {
    float x, y;
};

Centre centreOf(const RouteGrid& grid, int leaf) {
    const RouteRect r = grid.cells[static_cast<std::size_t>(leaf)].bounds();
    return {(r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f};
}

// The textbook search over the leaves of several levels: `extra` joins leaves across levels. With `heuristic`
// it is A* on one level, without it Dijkstra.
struct Joined {
    std::vector<const Level*> levels;
    std::vector<int> base; // first node of each level
    std::vector<std::vector<std::pair<int, double>>> extra;

    explicit Joined(std::vector<const Level*> all) : levels(std::move(all)) {
        int count = 0;
        for (const Level* level : levels) {
            base.push_back(count);
            count += static_cast<int>(level->grid.cells.size());
        }
        extra.resize(static_cast<std::size_t>(count));
    }

    // Returns the cost of the cheapest way between two nodes, or -1 if there is none. A node may
    // sit in the queue several times, once for each improvement; the cheapest entry comes out
    // first and closes it, and the later ones are skipped.
    double search(int from, int to, bool heuristic) const {
        const std::size_t count = extra.size();
        std::vector<double> best(count, DBL_MAX);
        std::vector<bool> closed(count, false);
        using Entry = std::pair<double, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        // Finds the last level whose base is not above the node; the remainder is its leaf.
        const auto locate = [&](int node, std::size_t& level) {
            level = 0;
            while (level + 1 < base.size() && node >= base[level + 1])
                ++level;
            return node - base[level];
        };
        std::size_t goalLevel = 0;
        const int goalLeaf = locate(to, goalLevel);
        const Centre goal = centreOf(levels[goalLevel]->grid, goalLeaf);
        // The straight distance never exceeds the true cost as long as a tile costs at least 1.
        // Cheaper floors would make the estimate too high, and closed nodes could then hold a cost
        // that is not the lowest.
        const auto estimate = [&](const Centre& c) {
            return heuristic ? std::hypot(static_cast<double>(goal.x) - c.x, static_cast<double>(goal.y) - c.y) : 0.0;
        };
        best[static_cast<std::size_t>(from)] = 0.0;
        open.emplace(0.0, from);
        while (!open.empty()) {
            const auto [f, node] = open.top();
            open.pop();
            if (closed[static_cast<std::size_t>(node)]) continue;
            closed[static_cast<std::size_t>(node)] = true;
            // The goal's cost is final only when it leaves the queue; when first offered, a
            // cheaper way may still be open.
            if (node == to) return best[static_cast<std::size_t>(node)];
            std::size_t level = 0;
            const int leaf = locate(node, level);
            const Level& here = *levels[level];
            const Centre c = centreOf(here.grid, leaf);
            const double cost = here.passageOf(leaf).cost;
            const auto offer = [&](int next, double leg) {
                const double g = best[static_cast<std::size_t>(node)] + leg;
                if (g < best[static_cast<std::size_t>(next)]) {
                    best[static_cast<std::size_t>(next)] = g;
                    std::size_t nextLevel = 0;
                    const int nextLeaf = locate(next, nextLevel);
                    open.emplace(g + estimate(centreOf(levels[nextLevel]->grid, nextLeaf)), next);
                }
            };
            for (int other : here.links.neighbours[static_cast<std::size_t>(leaf)]) {
                const RouteGrid::Passage passage = here.passageOf(other);
                if (passage.block >= 2) continue;
                const Centre o = centreOf(here.grid, other);
                const double length = std::hypot(static_cast<double>(o.x) - c.x, static_cast<double>(o.y) - c.y);
                // Distance between centres times the mean of the two leaf costs: 2 tiles between
                // costs 1 and 10 give 2 * 11 * 0.5 = 11.
                offer(base[level] + other, length * (cost + passage.cost) * 0.5);
            }
            for (const auto& [next, leg] : extra[static_cast<std::size_t>(node)])
                offer(next, leg);
        }
        return -1.0;
    }
};

// The share of a plan's time that smoothing its raw points, level piece by level piece, takes.
double smoothingShare(const RoutePlan& plan, const std::vector<const Level*>& levels, double planSeconds) {
    constexpr int kRounds = 20;
    const auto began = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        std::size_t begin = 0;
        while (begin < plan.points.size()) {
            // Starting one past `begin` lets an arrival point open its own piece instead of ending
            // it, and ensures that each pass moves on.
            std::size_t end = begin + 1;
            while (end < plan.points.size() && plan.points[end].kind != WaypointKind::PortalArrival)
                ++end;
            // A fresh copy for every round, since smoothPath works on the piece in place and a
            // second round would otherwise start from smoothed points. The copying counts toward
            // the measured time.
            std::vector<RouteWaypoint> piece(plan.points.begin() + static_cast<std::ptrdiff_t>(begin),
                                             plan.points.begin() + static_cast<std::ptrdiff_t>(end));
            const Level& level = *levels[static_cast<std::size_t>(piece.front().level)];
            const RouteLines lines{level.grid, [&level](int leaf) {
                                       const RouteGrid::Passage p = level.passageOf(leaf);
                                       return LeafPassage{p.block < 2, p.cost};
                                   }};
            smoothPath(piece, lines, RouteHeading{});
            benchmark::DoNotOptimize(piece.data());
            begin = end;
        }
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
    return spent.count() / kRounds / planSeconds;
}

const RouteCostFunction kNoCosts;

// Plans the same route once per iteration with fresh generators and reports its points and smoothing share.
void planEachIteration(benchmark::State& state, std::span<const RouteLevel> levels,
                       std::span<const RoutePortal> portals, RouteStart start, RouteGoal goal,
                       std::span<const RouteDoorState> doors, const std::vector<const Level*>& smoothed) {
    const RouteStart starts[] = {start};
    const RouteGoal goals[] = {goal};
    std::optional<RoutePlan> plan;
    const auto began = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // New generators with fixed seeds make every iteration plan the same route; shared ones
        // would carry their state from one plan into the next.
        RouteRandom jitter{1};
        RouteRandom noise{2};
        plan = planRoute(levels, portals, starts, goals, goal.x, goal.y, doors, jitter, noise, kNoCosts);
        benchmark::DoNotOptimize(plan);
    }
    // A clock of its own, read around the whole loop, because the time per plan is needed here as
    // a divisor for the smoothing share.
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
    if (!plan) {
        state.SkipWithError("no route was found");
        return;
    }
    state.counters["points"] = static_cast<double>(plan->points.size());
    state.counters["smoothing_share"] =
        smoothingShare(*plan, smoothed, spent.count() / static_cast<double>(state.iterations()));
}

RouteGoal goalAt(float x, float y, int level) {
    RouteGoal goal;
    goal.x = x;
    goal.y = y;
    goal.score = 1.0f;
    goal.level = level;
    return goal;
}

void BM_PlanAcrossOneLevel(benchmark::State& state) {
    const Level level(3);
    const RouteLevel levels[] = {{&level.grid, &level.links}};
    RouteDoorState door;
    door.id = kDoor;
    const RouteDoorState doors[] = {door};
    planEachIteration(state, levels, {}, {1.0f, 1.0f, 0}, goalAt(62.5f, 60.5f, 0), doors, {&level});
}
BENCHMARK(BM_PlanAcrossOneLevel)->Unit(benchmark::kMicrosecond);

// Seed 3 and both end points match BM_PlanAcrossOneLevel, so the two search the same level for the
// same journey.
void BM_ReferenceAStarOneLevel(benchmark::State& state) {
    const Level level(3);
    const Joined joined({&level});
    const int from = level.grid.leafAt(1.0f, 1.0f);
    const int to = level.grid.leafAt(62.5f, 60.5f);
    double cost = 0.0;
    for (auto _ : state) {
        cost = joined.search(from, to, true);
        benchmark::DoNotOptimize(cost);
    }
    if (cost < 0.0) state.SkipWithError("no route was found");
    state.counters["leaves_cost"] = cost;
}
BENCHMARK(BM_ReferenceAStarOneLevel)->Unit(benchmark::kMicrosecond);

// Stairs near the four corners of the rooms' grid, from the first level to the second.
std::vector<RoutePortal> stairs() {
    std::vector<RoutePortal> portals;
    for (const auto& [x, y] :
         {std::pair{4.5f, 4.5f}, std::pair{59.5f, 4.5f}, std::pair{4.5f, 59.5f}, std::pair{59.5f, 59.5f}}) {
        // Index 0 of each pair is the end on the first level and index 1 the end on the second,
        // half a tile further along x. Both ends are among the places that Level keeps clear.
        RoutePortal portal;
        portal.x = {x, x + 0.5f};
        portal.y = {y, y};
        portal.level = {0, 1};
        portal.twoWay = true;
        portal.cost = 4.0f;
        portals.push_back(portal);
    }
    return portals;
}

// Both levels have the same walls and door, but seeds 3 and 4 place their objects differently.
void BM_PlanAcrossTwoLevels(benchmark::State& state) {
    const Level first(3);
    const Level second(4);
    const RouteLevel levels[] = {{&first.grid, &first.links}, {&second.grid, &second.links}};
    const std::vector<RoutePortal> portals = stairs();
    planEachIteration(state, levels, portals, {30.5f, 28.5f, 0}, goalAt(35.5f, 38.5f, 1), {}, {&first, &second});
}
BENCHMARK(BM_PlanAcrossTwoLevels)->Unit(benchmark::kMicrosecond);

void BM_ReferenceDijkstraTwoLevels(benchmark::State& state) {
    const Level first(3);
    const Level second(4);
    Joined joined({&first, &second});
    for (const RoutePortal& portal : stairs()) {
        const int a = first.grid.leafAt(portal.x[0], portal.y[0]);
        // Leaves of the second level need its base added to become node numbers; those of the
        // first start at 0 and need none.
        const int b = joined.base[1] + second.grid.leafAt(portal.x[1], portal.y[1]);
        // Entered in both directions, to match the two-way portals that the planner gets.
        joined.extra[static_cast<std::size_t>(a)].emplace_back(b, portal.cost);
        joined.extra[static_cast<std::size_t>(b)].emplace_back(a, portal.cost);
    }
    const int from = first.grid.leafAt(30.5f, 28.5f);
    const int to = joined.base[1] + second.grid.leafAt(35.5f, 38.5f);
    double cost = 0.0;
    for (auto _ : state) {
        cost = joined.search(from, to, false);
        benchmark::DoNotOptimize(cost);
    }
    if (cost < 0.0) state.SkipWithError("no route was found");
    state.counters["leaves_cost"] = cost;
}
BENCHMARK(BM_ReferenceDijkstraTwoLevels)->Unit(benchmark::kMicrosecond);

} // namespace
