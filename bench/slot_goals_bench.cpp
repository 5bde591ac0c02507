/*
 * Measures sweptSlotGoals for 64 objects, one in each room of a house, against the bare cost of
 * its stand tests. Level lays floors, walls and footprints into a RouteGrid, and goalWorld wraps
 * that grid and the RoomWalls as the callbacks that goal making uses. The reference benchmark
 * first runs the same calls untimed with a recorder in canStand, then replays the recorded
 * questions in its timed loop. Both start from the same level, objects and random seed, so their
 * figures can be set side by side.
 */
#include "sim/routing/route_grid.h"
#include "sim/routing/standing.h"
#include "sim/slots/slot_goals.h"

#include "sim/routing/route_items.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

// Swept goals of a slot open in all eight directions, 0.5 to 8 tiles out (2 preferred) at a sixteenth of a tile, on a
// 64 x 64 level of 6 x 6 rooms with 200 footprints, each goal point asked of the real grid. The reference makes the
// same stand tests at the same points in a plain loop.
namespace {

using namespace wrn::sim;
using namespace wrn::sim::test_routes;

constexpr float kLevel = 64.0f;
constexpr int kRoom = 6;
constexpr int kHouseFrom = 8;
constexpr int kHouseTo = 56;

// Wall lines are 8, 14, 20 and so on to 56. The range check matters because the remainder alone
// would also accept 2 and 62.
bool onWallLine(int line) { return line >= kHouseFrom && line <= kHouseTo && (line - kHouseFrom) % kRoom == 0; }

// The room walls as goal making asks about them: lines every six tiles across the house.
class RoomWalls : public WallQueries {
public:
    std::uint32_t tileWallBits(int, int tileX, int tileY) const override {
        std::uint32_t bits = 0;
        if (onWallLine(tileY)) bits |= 1;
        if (onWallLine(tileY + 1)) bits |= 4;
        if (onWallLine(tileX + 1)) bits |= 8;
        return bits;
    }
    // Looks just at the four sides of the tile that holds the point. At (14.25, 17.5) the side at
    // x = 14 is a wall line, which gives 0.25; at (17.5, 17.5) no side is one and the result stays
    // infinity.
    float wallDistance(int, float x, float y) const override {
        float nearest = std::numeric_limits<float>::infinity();
        const int tileX = static_cast<int>(std::floor(x));
        const int tileY = static_cast<int>(std::floor(y));
        if (onWallLine(tileX)) nearest = std::min(nearest, x - static_cast<float>(tileX));
        if (onWallLine(tileX + 1)) nearest = std::min(nearest, static_cast<float>(tileX + 1) - x);
        if (onWallLine(tileY)) nearest = std::min(nearest, y - static_cast<float>(tileY));
        if (onWallLine(tileY + 1)) nearest = std::min(nearest, static_cast<float>(tileY + 1) - y);
        return nearest;
    }
    // Tests each axis on its own, and the level plays no part.
    bool crossesWall(int, float fromX, float fromY, float toX, float toY) const override {
        return crossesLine(fromX, toX) || crossesLine(fromY, toY);
    }
    bool touchesWall(int level, float fromX, float fromY, float toX, float toY) const override {
        return crossesWall(level, fromX, fromY, toX, toY);
    }

private:
    // Counts the whole-number lines above the lower end, up to and including the higher one. From
    // 13.5 to 14.5 it tests 14 and finds a wall; from 14.0 to 14.5 it tests nothing. Taking the
    // minimum and maximum first makes the direction of travel irrelevant.
    static bool crossesLine(float from, float to) {
        const int low = static_cast<int>(std::floor(std::min(from, to)));
        const int high = static_cast<int>(std::floor(std::max(from, to)));
        for (int line = low + 1; line <= high; ++line)
            if (onWallLine(line)) return true;
        return false;
    }
};

// Grid and wall queries share kHouseFrom, kHouseTo and kRoom, so both put walls on the same lines.
struct Level {
    RouteGrid grid{kLevel, kLevel};
    RoomWalls walls;

    Level() {
        for (int x = kHouseFrom; x < kHouseTo; ++x) {
            for (int y = kHouseFrom; y < kHouseTo; ++y) {
                const float fx = static_cast<float>(x);
                const float fy = static_cast<float>(y);
                // One floor item per tile of the 48 x 48 house. Tiles whose x + y divides by 7
                // cost 2, such as (8, 13), so the floor cost varies from goal to goal.
                grid.add(floorItem({fx, fy, fx + 1, fy + 1}, (x + y) % 7 == 0 ? 2.0f : 1.0f));
            }
        }
        // Nine lines of 24 two-tile pieces in both directions use up ids 100 to 531. Objects have
        // 1 to 64, the Zora 900 and the footprints 1000 to 1199, so no two kinds share an id.
        unsigned wall = 100;
        for (int line = kHouseFrom; line <= kHouseTo; line += kRoom) {
            for (int along = kHouseFrom; along < kHouseTo; along += 2) {
                const float l = static_cast<float>(line);
                const float a = static_cast<float>(along);
                grid.add(wallItem({l - 0.075f, a, l + 0.075f, a + 2}, wall));
                grid.add(wallItem({a, l - 0.075f, a + 2, l + 0.075f}, wall + 1));
                wall += 2;
            }
        }
        // The fixed seed gives both benchmarks the same 200 footprints. x and y are drawn in
        // separate statements to keep the order of the draws defined.
        std::mt19937 random{7};
        std::uniform_real_distribution<float> place(9.0f, 54.0f);
        for (unsigned object = 0; object < 200; ++object) {
            const float x = place(random);
            const float y = place(random);
            grid.add(footprintItem({x, y, x + 0.9f, y + 0.6f}, 1000 + object));
        }
    }
};

// The figures of the sweep: 0xFF sets one bit for each of the eight directions, range1 and range2
// bound the distance, range3 is the preferred one and stored18 is the step of 1/16 tile.
wrn::slot::Entry wideSlot() {
    wrn::slot::Entry entry;
    entry.type = 3;
    entry.routeFlags = 0xFF;
    entry.range1 = 0.5f;
    entry.range2 = 8.0f;
    entry.range3 = 2.0f;
    entry.stored15 = 1.0f;
    entry.stored18 = 0.0625f;
    return entry;
}

// Positions are fixed point with 65536 units to a tile, so 11.5 becomes 753664.
SimObject placedAt(float x, float y, std::int16_t id) {
    SimObject object;
    object.id = id;
    object.x = static_cast<std::int32_t>(x * 65536.0f);
    object.y = static_cast<std::int32_t>(y * 65536.0f);
    return object;
}

// Objects in the middle of rooms across the house, each the subject of one call.
std::vector<SimObject> subjects() {
    std::vector<SimObject> objects;
    std::int16_t id = 1;
    for (int x = kHouseFrom + 3; x < kHouseTo; x += kRoom)
        for (int y = kHouseFrom + 3; y < kHouseTo; y += kRoom)
            objects.push_back(placedAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, id++));
    return objects;
}

// The arguments of one canStand call, kept so that the reference can ask again without making
// goals.
struct StandQuestion {
    float x = 0.0f;
    float y = 0.0f;
    unsigned self = 0;
    GoalFit fit = GoalFit::Overlap;
};

// The callbacks hold the level by reference and the asked pointer as given, so both must outlive
// the returned world. A null asked turns recording off.
SlotGoalWorld goalWorld(const Level& level, std::vector<StandQuestion>* asked) {
    SlotGoalWorld world;
    world.walls = &level.walls;
    world.canStand = [&level, asked](int, float x, float y, unsigned self, GoalFit fit) {
        if (asked) asked->push_back({x, y, self, fit});
        return canStandAt(level.grid, x, y, self, nullptr, fit);
    };
    world.floorCost = [&level](int, float x, float y) { return floorCostAt(level.grid, x, y); };
    return world;
}

void BM_SweptSlotGoals(benchmark::State& state) {
    const Level level;
    const SlotGoalWorld world = goalWorld(level, nullptr);
    const wrn::slot::Entry entry = wideSlot();
    const std::vector<SimObject> objects = subjects();
    const SimObject zora = placedAt(1.5f, 1.5f, 900);
    // Made once outside the loop, so later passes go on in the random sequence instead of
    // repeating the first pass.
    RouteRandom random{12345};
    std::size_t goals = 0;
    for (auto _ : state) {
        for (const SimObject& object : objects) {
            const auto made = sweptSlotGoals(object, entry, zora, world, random, nullptr);
            goals += made.size();
            benchmark::DoNotOptimize(made.data());
        }
    }
    // Divides by passes times 64 objects, since goals adds up over the whole run.
    state.counters["goals per call"] =
        static_cast<double>(goals) / static_cast<double>(state.iterations() * objects.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(objects.size()));
}
BENCHMARK(BM_SweptSlotGoals)->Unit(benchmark::kMicrosecond);

void BM_ReferenceStandTests(benchmark::State& state) {
    const Level level;
    std::vector<StandQuestion> asked;
    const SlotGoalWorld world = goalWorld(level, &asked);
    const std::vector<SimObject> objects = subjects();
    const SimObject zora = placedAt(1.5f, 1.5f, 900);
    RouteRandom random{12345};
    // Fills asked before timing begins; the goals themselves are dropped.
    for (const SimObject& object : objects)
        sweptSlotGoals(object, wideSlot(), zora, world, random, nullptr);
    for (auto _ : state) {
        for (const StandQuestion& question : asked)
            benchmark::DoNotOptimize(
                canStandAt(level.grid, question.x, question.y, question.self, nullptr, question.fit));
    }
    state.counters["stand tests"] = static_cast<double>(asked.size());
    // Counts objects and not stand tests, so items per second mean the same as in
    // BM_SweptSlotGoals.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(objects.size()));
}
BENCHMARK(BM_ReferenceStandTests)->Unit(benchmark::kMicrosecond);

} // namespace
