/*
 * Checks how a RouteWorld is built from a lot, how it keeps the rings around Zoras, and how the
 * same operations are reached through the interpreter's hooks. RouteLotBuilder describes a lot,
 * routesOf builds the world with the local fence and post rules, and the resulting grids are
 * compared with items made directly by the item makers. The lot has to be finished, or
 * deliberately spoiled, before routesOf runs. The ring tests make several calls on one world,
 * where each result depends on the rings left by the calls before.
 */
#include "sim/routing/route_world.h"

#include "sim/routing/route_items.h"
#include "sim/vm/vm.h"
#include "support/memory_code_source.h"
#include "support/route_lot_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using namespace wrn::sim::test_routes;
using wrn::test::RouteLotBuilder;
using wrn::test::RoutePoint;

constexpr std::uint32_t kBlockingFence = 0x10001;
constexpr std::uint32_t kOpenFence = 0x10002;
constexpr std::uint32_t kShapedPost = 7;
constexpr std::uint32_t kBrokenPost = 8; // its rectangle holds a NaN: the grid refuses it
// Index into the wall graph's header of the word that holds the number of storeys.
constexpr std::size_t kStoreyCountWord = 5;

// Any other style, kOpenFence included, does not block.
bool blocks(unsigned style) { return style == kBlockingFence; }

// Gives a post style its rectangle, or nothing for a style without one. The broken style does
// return a rectangle, so an item is made from it and the refusal is left to the grid.
std::optional<RouteRect> postShape(unsigned style) {
    if (style == kShapedPost) return RouteRect{-0.1f, -0.1f, 0.1f, 0.1f};
    if (style == kBrokenPost) return RouteRect{std::nanf(""), 0.0f, 0.1f, 0.1f};
    return std::nullopt;
}

RouteWorld routesOf(const content::Lot& lot) { return RouteWorld(lot, blocks, postShape); }

// Header words are unsigned, so a count of -1 is stored as 0xFFFFFFFF. The rows with negative
// counts expect no grids, so the word has to be read back as signed.
void setStoreyCount(RouteLotBuilder& lot, std::int32_t count) {
    lot.lot().wallGraph->header[kStoreyCountWord] = static_cast<std::uint32_t>(count);
}

// The number of grids is the smaller of floor levels and storeys, and none if the storey count is
// 0 or negative. Three floor levels with two storeys give levels 0 and 1. A basement makes the
// first level -1, and a lowest storey of -2 does not move it further down.
TEST(RouteWorld, routesTheLevelsOfTheLowestStoreyUpToTheShorterOfFloorsAndStoreys) {
    struct Row {
        std::string name;
        int columns, rows, floorLevels, lowestStorey;
        std::int32_t storeyCount;
        int firstLevel;
        std::size_t grids;
    };
    const Row rows[] = {
        {"ground only", 5, 3, 1, 0, 1, 0, 1},
        {"a basement", 5, 3, 3, -1, 3, -1, 3},
        {"two storeys below still start at -1", 4, 4, 3, -2, 3, -1, 3},
        {"more floor levels than storeys", 4, 4, 3, 0, 2, 0, 2},
        {"more storeys than floor levels", 4, 4, 2, 0, 5, 0, 2},
        {"no storeys", 4, 4, 2, 0, 0, 0, 0},
        {"a negative storey count", 4, 4, 2, 0, -1, 0, 0},
        {"a negative storey count over a basement", 4, 4, 2, -1, -3, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RouteLotBuilder lot(row.columns, row.rows, row.floorLevels, row.lowestStorey);
        setStoreyCount(lot, row.storeyCount);
        RouteWorld routes = routesOf(lot.lot());
        EXPECT_EQ(routes.firstLevel, row.firstLevel);
        ASSERT_EQ(routes.grids.size(), row.grids);
        for (const RouteGrid& grid : routes.grids) {
            EXPECT_EQ(grid.width, float(row.columns));
            EXPECT_EQ(grid.height, float(row.rows));
        }
        // One past the last routed level: three grids from -1 end at 2. Without grids it equals
        // the first level, and the loop below does not run.
        const int end = row.firstLevel + static_cast<int>(row.grids);
        EXPECT_EQ(routes.level(row.firstLevel - 1), nullptr);
        EXPECT_EQ(routes.level(end), nullptr);
        EXPECT_EQ(routes.grid(end), nullptr);
        EXPECT_EQ(routes.level(std::numeric_limits<int>::min()), nullptr);
        // With a first level of -1, subtracting it from the largest int does not fit in an int, so
        // extreme levels must be turned away without that overflow.
        EXPECT_EQ(routes.level(std::numeric_limits<int>::max()), nullptr);
        for (int level = row.firstLevel; level < end; ++level) {
            const RouteGrid* grid = routes.level(level);
            // Compares addresses: a lookup has to return the stored grid itself, not another with
            // equal contents.
            EXPECT_EQ(grid, &routes.grids[static_cast<std::size_t>(level - row.firstLevel)]);
            EXPECT_EQ(routes.grid(level), grid);
        }
    }
}

// The limit is on the level number, not on the number of grids. Seventy floor levels from 0 are
// cut to levels 0 to 63, which makes 64 grids.
TEST(RouteWorld, warnsOnceAndStopsAtLevel63) {
    RouteLotBuilder lot(4, 4, 70);
    // Both worlds are built within one capture, so the single warning is counted over the two
    // together.
    testing::internal::CaptureStderr();
    RouteWorld routes = routesOf(lot.lot());
    RouteWorld again = routesOf(lot.lot());
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string warning = "routing: levels from 64 up are not routed";
    const std::size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
    EXPECT_EQ(routes.grids.size(), 64u);
    EXPECT_NE(routes.level(63), nullptr);
    EXPECT_EQ(routes.level(64), nullptr);
    EXPECT_EQ(again.grids.size(), 64u);

    // Exactly 64 levels over a basement reach level 63 without a word.
    RouteLotBuilder full(4, 4, 65, -1);
    testing::internal::CaptureStderr();
    RouteWorld fullRoutes = routesOf(full.lot());
    EXPECT_EQ(testing::internal::GetCapturedStderr().find(warning), std::string::npos);
    // Levels -1 to 63 make 65 grids.
    EXPECT_EQ(fullRoutes.grids.size(), 65u);
    EXPECT_NE(fullRoutes.level(63), nullptr);
}

// A lot without floor grid 0 or without a wall graph gives a world with no grids. The other
// operations must still work on it and simply report no levels.
TEST(RouteWorld, staysEmptyWithoutFloorGridZeroOrAWallGraph) {
    struct Row {
        std::string name;
        std::function<void(content::Lot&)> spoil;
    };
    const Row rows[] = {
        {"an empty grid map", [](content::Lot& lot) { lot.grids.clear(); }},
        {"a first grid other than 0",
         [](content::Lot& lot) {
             // Copied before the erase, so grid 0's content lives on under key 3 and only its key
             // is wrong.
             lot.grids[3] = lot.grids.at(0);
             lot.grids.erase(0);
         }},
        {"no wall graph", [](content::Lot& lot) { lot.wallGraph.reset(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RouteLotBuilder lot(4, 4, 2);
        // Gives the lot a floor and a wall, so an empty result is due to the missing data and not
        // to an empty lot.
        lot.floor(0, 1, 1).wall(1, 0, {1, 1}, {3, 1});
        row.spoil(lot.lot());
        RouteWorld routes = routesOf(lot.lot());
        EXPECT_EQ(routes.firstLevel, 0);
        EXPECT_TRUE(routes.grids.empty());
        for (int level : {-1, 0, 1})
            EXPECT_EQ(routes.level(level), nullptr);

        World world;
        wrn::test::MemoryCodeSource code;
        const std::set<short> changed{1, 2};
        EXPECT_TRUE(routes.updateObjects(world, code, nullptr, changed).empty());
        // Level 0 has no grid here, so the ring request is dropped and the Zora is not remembered.
        EXPECT_TRUE(routes.ringZora(4, ZoraRings{0, {1, 1, 2, 2}, false}).empty());
        EXPECT_TRUE(routes.ringedZora().empty());
        routes.addObjects(world, code, {}, nullptr);
        EXPECT_TRUE(routes.grids.empty());
    }
}

// The grid with 4-byte cells made into one of 8-byte cells holding the same first value.
void widenCells(content::Lot& lot, std::uint32_t instance) {
    // The number of cells stays the same while each one doubles in size: cell 3 moves from byte 12
    // to byte 24, and the four bytes after its value are 0. Works only on a grid whose cells are 4
    // bytes.
    array3d::Array3D& grid = lot.grids.at(instance);
    std::vector<std::uint8_t> wide(grid.cells.size() * 2, 0);
    for (std::size_t cell = 0; cell < grid.cells.size() / 4; ++cell)
        std::memcpy(wide.data() + cell * 8, grid.cells.data() + cell * 4, 4);
    // The bytes and the cell size must change together, or the grid's size would no longer match
    // its cell count.
    grid.cells = std::move(wide);
    grid.cellSize = 8;
}

// A basement lot with walls, fences, a stage wall, posts, floors, heights, covered quarters and water on its levels.
RouteLotBuilder builtLot() {
    // Three levels starting at -1, so the lot covers route levels -1, 0 and 1.
    RouteLotBuilder lot(6, 5, 3, -1);
    lot.pattern(1, "floor_tile").pattern(2, "road");
    for (int x = 0; x < 6; ++x)
        lot.floor(0, x, 2).floor(-1, x, 1, 2);
    lot.floor(1, 2, 3).floor(1, 3, 2).covered(1, 2, 3).covered(0, 3, 2).storeyHeight(1, 2.0f);
    // The water and the height grid together decide part of the ground's floor items. The test of
    // cell sizes depends on that to tell a read height grid from an ignored one.
    lot.water(0, 0, 1.0f).water(1, 0, 1.0f).water(0, 1, 1.0f).water(1, 1, 1.0f);
    lot.wall(1, 0, {1, 1}, {4, 1}).wall(2, 0, {4, 1}, {4, 4}).wall(3, -1, {0, 0}, {3, 3});
    lot.wall(4, 1, {1, 3}, {3, 3}, kBlockingFence).wall(5, 0, {1, 4}, {3, 4}, kOpenFence);
    lot.stageWall(6, 0, {0, 3}, {2, 3});
    // Level 1 gets the broken post alone, so its grid must end up without any post item.
    lot.fencePost(0, {2, 2}, kShapedPost).fencePost(1, {3, 3}, kBrokenPost).fencePost(-1, {1, 1}, kShapedPost);
    return lot;
}

// What each level should hold: the makers' items, walls then floors then posts, less what a grid refuses.
std::vector<RouteItem> madeItems(const RouteLotBuilder& lot, int level, int firstLevel, const array3d::Array3D* heights,
                                 const array3d::Array3D* covered) {
    // The makers are joined in the order the world lays them, and each gets the same lot data and
    // rules as the world itself.
    std::vector<RouteItem> items = joined(
        {wallRouteItems(lot.walls(), lot.wallStyles(), level, blocks, lot.columns(), lot.rows(), lot.stageWalls()),
         floorRouteItems(lot.floors(), heights, covered, lot.patterns(), level, firstLevel, lot.columns(), lot.rows(),
                         lot.waterLevels()),
         postRouteItems(lot.posts(), level, postShape)});
    // Drops what a grid would refuse, such as the post with the NaN, since the world's list cannot
    // contain it.
    std::erase_if(items, [](const RouteItem& item) { return !RouteGrid::accepts(item); });
    return items;
}

TEST(RouteWorld, laysEachLevelsWallsFloorsAndPostsInThatOrder) {
    const RouteLotBuilder lot = builtLot();
    RouteWorld routes = routesOf(lot.lot());
    ASSERT_EQ(routes.firstLevel, -1);
    ASSERT_EQ(routes.grids.size(), 3u);
    for (int level = -1; level <= 1; ++level) {
        SCOPED_TRACE(level);
        // An empty expected list would match an empty grid, so each level is also required to have
        // items.
        const std::vector<RouteItem> expected = madeItems(lot, level, -1, lot.heights(), lot.coveredQuarters());
        EXPECT_FALSE(expected.empty());
        EXPECT_TRUE(sameItems(routes.level(level)->items, expected));
    }
    // The broken post was made and refused.
    EXPECT_FALSE(postRouteItems(lot.posts(), 1, postShape).empty());
    for (const RouteItem& item : routes.level(1)->items)
        EXPECT_NE(item.kind, RouteItemKind::FencePost);
}

// A height or covered grid whose cells are not 4 bytes is treated as if the lot had none, so its
// expected items are made with a null pointer in its place.
TEST(RouteWorld, takesHeightAndCoveredGridsOfOtherCellSizesAsMissing) {
    for (std::uint32_t instance : {RouteLotBuilder::kHeightGrid, RouteLotBuilder::kCoveredGrid}) {
        SCOPED_TRACE(instance);
        // Built anew for each round, because widening alters the lot.
        RouteLotBuilder lot = builtLot();
        widenCells(lot.lot(), instance);
        const array3d::Array3D* heights = instance == RouteLotBuilder::kHeightGrid ? nullptr : lot.heights();
        const array3d::Array3D* covered = instance == RouteLotBuilder::kCoveredGrid ? nullptr : lot.coveredQuarters();
        // Read as they are, wide heights would block the ground under water.
        if (instance == RouteLotBuilder::kHeightGrid) {
            ASSERT_FALSE(sameItems(madeItems(lot, 0, -1, lot.heights(), lot.coveredQuarters()),
                                   madeItems(lot, 0, -1, heights, covered)));
        }
        RouteWorld routes = routesOf(lot.lot());
        for (int level = -1; level <= 1; ++level)
            EXPECT_TRUE(sameItems(routes.level(level)->items, madeItems(lot, level, -1, heights, covered))) << level;
    }
}

// Routing stops at 256 tiles each way, even on a floor grid of 1024. The floor at 1023 lies
// outside and the one at 0 inside, and floor items must end by 256. The wall from x 1000 to 1020
// is beyond the limit as well, but its items are still expected.
TEST(RouteWorld, routesALargeFloorGridOver256TilesAndManyLevelsWithoutThrowing) {
    RouteLotBuilder large(1024, 1024);
    large.floor(0, 1023, 1023).floor(0, 0, 0).wall(1, 0, {1000, 2}, {1020, 2});
    // Captured to keep whatever the build logs out of the test output; the text is not checked.
    testing::internal::CaptureStderr();
    RouteWorld routes = routesOf(large.lot());
    (void)testing::internal::GetCapturedStderr();
    ASSERT_EQ(routes.grids.size(), 1u);
    EXPECT_EQ(routes.grids[0].width, 256.0f);
    EXPECT_EQ(routes.grids[0].height, 256.0f);
    EXPECT_FALSE(routes.grids[0].items.empty());
    EXPECT_FALSE(routes.grids[0].itemsOf(RouteItemKind::Wall, 1).empty());
    for (const RouteItem& item : routes.grids[0].itemsOf(RouteItemKind::Floor, 0)) {
        EXPECT_LE(item.rect.x1, 256.0f);
        EXPECT_LE(item.rect.y1, 256.0f);
    }
}

const RouteRect kBody{2.0f, 2.0f, 2.5f, 2.5f};

// The grid's ids are unsigned, so a negative Zora id wraps: -5 is found under 65531.
std::vector<RouteItem> ringsOf(const RouteGrid& grid, short zora) {
    return grid.itemsOf(RouteItemKind::ZoraRing, std::uint16_t(zora));
}

// Each call names the rings a Zora should have from now on, or none, and returns the levels that
// changed. The steps build on each other, so their order matters.
TEST(RouteWorld, ringsPutsMovesAndTakesAwayAZorasRings) {
    RouteLotBuilder lot(6, 6, 3, -1);
    RouteWorld routes = routesOf(lot.lot());
    ASSERT_EQ(routes.grids.size(), 3u);
    const short zora = 12;

    EXPECT_TRUE(routes.ringZora(zora, std::nullopt).empty()); // never ringed
    EXPECT_EQ(routes.ringZora(zora, ZoraRings{0, kBody, false}), std::vector<int>{0});
    EXPECT_TRUE(sameItems(ringsOf(*routes.level(0), zora), zoraRingItems(kBody, false, 12)));
    // A false flag gives three rings; further down, a true one gives two.
    EXPECT_EQ(ringsOf(*routes.level(0), zora).size(), 3u);

    const std::vector<RouteItem> before = routes.level(0)->items;
    // Asking for the same rings again changes nothing and reports no level.
    EXPECT_TRUE(routes.ringZora(zora, ZoraRings{0, kBody, false}).empty());
    EXPECT_TRUE(sameItems(routes.level(0)->items, before));

    const RouteRect moved{3.0f, 2.0f, 3.5f, 2.5f};
    EXPECT_EQ(routes.ringZora(zora, ZoraRings{0, moved, true}), std::vector<int>{0});
    EXPECT_TRUE(sameItems(ringsOf(*routes.level(0), zora), zoraRingItems(moved, true, 12)));

    // The level left behind comes first, then the one entered, so this list is not in ascending
    // order.
    EXPECT_EQ(routes.ringZora(zora, ZoraRings{-1, moved, true}), (std::vector<int>{0, -1}));
    EXPECT_TRUE(ringsOf(*routes.level(0), zora).empty());
    EXPECT_EQ(ringsOf(*routes.level(-1), zora).size(), 2u);

    // Onto a level without a grid: the old rings go and the Zora is forgotten.
    EXPECT_EQ(routes.ringZora(zora, ZoraRings{5, moved, true}), std::vector<int>{-1});
    EXPECT_TRUE(ringsOf(*routes.level(-1), zora).empty());
    EXPECT_TRUE(routes.ringedZora().empty());
    EXPECT_TRUE(routes.ringZora(zora, std::nullopt).empty());

    // Ringing starts afresh after the Zora was forgotten: level 1 alone is reported, with no old
    // level before it.
    EXPECT_EQ(routes.ringZora(zora, ZoraRings{1, kBody, false}), std::vector<int>{1});
    EXPECT_EQ(routes.ringZora(zora, std::nullopt), std::vector<int>{1});
    EXPECT_TRUE(ringsOf(*routes.level(1), zora).empty());
    EXPECT_TRUE(routes.rings.empty());
}

// Rings are compared as floats are. -0.0 equals 0.0, so the second call changes nothing. A NaN
// never equals itself, so the same broken rings count as changed on every call.
TEST(RouteWorld, comparesRingsExactly) {
    RouteLotBuilder lot(6, 6);
    RouteWorld routes = routesOf(lot.lot());
    EXPECT_EQ(routes.ringZora(3, ZoraRings{0, {-0.0f, 1.0f, 0.5f, 1.5f}, false}), std::vector<int>{0});
    EXPECT_TRUE(routes.ringZora(3, ZoraRings{0, {0.0f, 1.0f, 0.5f, 1.5f}, false}).empty());

    const ZoraRings broken{0, {std::nanf(""), 1.0f, 0.5f, 1.5f}, false};
    EXPECT_EQ(routes.ringZora(4, broken), std::vector<int>{0});
    EXPECT_EQ(routes.ringZora(4, broken), std::vector<int>{0});
    EXPECT_TRUE(ringsOf(*routes.level(0), 4).empty()); // the grid refuses a ring holding a NaN
    // Zora 4 is remembered although the grid refused its ring: level 0 has a grid, and that
    // decides.
    EXPECT_EQ(routes.ringedZora(), (std::vector<short>{3, 4}));
}

TEST(RouteWorld, listsRingedZoraAscending) {
    RouteLotBuilder lot(8, 8);
    RouteWorld routes = routesOf(lot.lot());
    for (short zora : {30, 2, 17, -5})
        routes.ringZora(zora, ZoraRings{0, kBody, false});
    // Sorted as signed numbers, so -5 comes first even though its grid id is 65531.
    EXPECT_EQ(routes.ringedZora(), (std::vector<short>{-5, 2, 17, 30}));
    EXPECT_EQ(ringsOf(*routes.level(0), -5).size(), 3u);
    routes.ringZora(17, std::nullopt);
    EXPECT_EQ(routes.ringedZora(), (std::vector<short>{-5, 2, 30}));
}

TEST(RouteWorld, fillsTheInterpretersRouteWorldHooks) {
    VmHooks hooks;
    installRouteWorld(hooks);
    // Stops here if a hook is unset, because all five are called below.
    ASSERT_TRUE(hooks.makeRouteWorld && hooks.addRouteObjects && hooks.updateRouteObjects && hooks.ringZora &&
                hooks.routeLevel);
    RouteLotBuilder lot(4, 4, 2);
    lot.wall(1, 0, {1, 1}, {3, 1});
    // The hook returns a world owned by the caller, and the other hooks take that world by
    // reference.
    std::unique_ptr<RouteWorld> routes = hooks.makeRouteWorld(lot.lot(), blocks, postShape);
    ASSERT_EQ(routes->grids.size(), 2u);
    EXPECT_EQ(hooks.routeLevel(*routes, 1), routes->level(1));
    EXPECT_EQ(hooks.routeLevel(*routes, 2), nullptr);
    EXPECT_FALSE(routes->level(0)->itemsOf(RouteItemKind::Wall, 1).empty());

    World world;
    wrn::test::MemoryCodeSource code;
    hooks.addRouteObjects(*routes, world, code, {{1, "chair"}}, nullptr);
    EXPECT_EQ(routes->routeModels, (std::map<unsigned, std::string>{{1, "chair"}}));
    // Id 1 has a model name but no object in the world, so there is nothing to change.
    EXPECT_TRUE(hooks.updateRouteObjects(*routes, world, code, nullptr, {1}).empty());
    EXPECT_EQ(hooks.ringZora(*routes, 2, ZoraRings{1, kBody, false}), std::vector<int>{1});
    // Read from the world itself, which shows that the hook changed this world's rings.
    EXPECT_EQ(routes->ringedZora(), std::vector<short>{2});
}

} // namespace
} // namespace wrn::sim
