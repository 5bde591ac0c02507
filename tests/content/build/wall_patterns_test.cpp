/*
 * Checks how pattern names become ids in counted maps, and how walls and stage sides take and give
 * back those ids as they are added, repainted and removed. The first tests call the static map
 * functions on bare maps; later ones build a WallLot, get a manager from make() and compare its
 * answers with the records in walls.lot. Walls use wallPatterns and stage sides stagePatterns, so
 * their counts stay apart. Expected ids depend on the order of the steps within a test, since a
 * freed id is given out again.
 */
#include "content/build/wall_manager.h"

#include "content/build/wall_manager_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::content {
namespace {

using namespace testing;
using PatternMap = WallManager::PatternMap;

// An edge of one tile on storey 0 with tiles of the lot on both sides, so it can hold a wall and a
// stage side. Its direction matters: the first name given to add lands in patternA.
const WallSegment kInner{3, 3, 4, 3, 0};

std::map<std::uint16_t, std::pair<std::string, std::uint32_t>> contents(const PatternMap& map) {
    std::map<std::uint16_t, std::pair<std::string, std::uint32_t>> list;
    for (const auto& [id, entry] : map)
        list[id] = {entry.name, entry.value};
    return list;
}
using Contents = std::map<std::uint16_t, std::pair<std::string, std::uint32_t>>;

TEST(WallPatterns, namesTakeTheLowestFreeIdAndCountTheirUses) {
    PatternMap map;
    WallManager::addPatternTo(map, "brick");
    WallManager::addPatternTo(map, "brick");
    WallManager::addPatternTo(map, "");
    EXPECT_EQ(contents(map), (Contents{{0, {"brick", 2}}}));

    // Id 2 is the gap below 3, so "c" gets 2; with 0 to 3 taken, the next new name gets 4.
    map = {{0, {"a", 1}}, {1, {"b", 1}}, {3, {"d", 1}}};
    WallManager::addPatternTo(map, "c");
    EXPECT_EQ(WallManager::patternIdIn(map, "c"), 2);
    WallManager::addPatternTo(map, "Brick"); // names match byte for byte
    EXPECT_EQ(WallManager::patternIdIn(map, "Brick"), 4);
    EXPECT_EQ(WallManager::patternIdIn(map, "brick"), 0xFFFF);

    map = {{0, {"a", 2}}, {1, {"b", 0}}};
    WallManager::releasePatternIn(map, 0);
    EXPECT_EQ(map.at(0).value, 1u);
    WallManager::releasePatternIn(map, 0);
    // Releasing at 0 has to drop the entry, not count below zero. Ids 7 and 0xFFFF are not in the
    // map and change nothing.
    WallManager::releasePatternIn(map, 1); // a count of 0, from a record written elsewhere
    WallManager::releasePatternIn(map, 7);
    WallManager::releasePatternIn(map, 0xFFFF);
    EXPECT_TRUE(map.empty());
    WallManager::addPatternTo(map, "z");
    EXPECT_EQ(contents(map), (Contents{{0, {"z", 1}}}));
}

TEST(WallPatterns, anEmptyNameHasNoId) {
    // Even a stored entry with an empty name is not found, because an empty name stands for no
    // pattern.
    PatternMap map{{0, {"", 1}}, {1, {"x", 1}}};
    EXPECT_EQ(WallManager::patternIdIn(map, ""), 0xFFFF);
    EXPECT_EQ(WallManager::patternIdIn(map, "x"), 1);
    EXPECT_EQ(WallManager::patternIdIn({}, "x"), 0xFFFF);
}

TEST(WallPatterns, aFullMapGivesANewNameNoId) {
    PatternMap full;
    // Fills ids 0 to 0xFFFE, 65535 entries. 0xFFFF stays out because patternIdIn returns it for a
    // name without an id.
    for (std::uint32_t id = 0; id < 0xFFFF; ++id)
        full[std::uint16_t(id)] = {"p" + std::to_string(id), 1};
    PatternMap before = full;
    WallManager::addPatternTo(full, "new");
    EXPECT_EQ(full.size(), before.size());
    EXPECT_FALSE(full.count(0xFFFF));
    EXPECT_EQ(WallManager::patternIdIn(full, "new"), 0xFFFF);
    WallManager::addPatternTo(full, "p7");
    EXPECT_EQ(full.at(7).value, 2u);

    // A wall painted with a name that finds no id gets a side without a pattern.
    WallLot walls;
    walls.lot.wallPatterns = before;
    WallManager& manager = walls.make();
    ASSERT_TRUE(manager.add(kWall, "new", "p3", kInner));
    ASSERT_EQ(walls.lot.wallLayer.size(), 1u);
    // The missing id is stored as -1 in the wall layer, while "p3" resolves to id 3 and adds no
    // entry.
    EXPECT_EQ(walls.lot.wallLayer[0].patternA, -1);
    EXPECT_EQ(walls.lot.wallLayer[0].patternB, 3);
    EXPECT_EQ(walls.lot.wallPatterns.size(), 0xFFFFu);
    EXPECT_EQ(manager.sidePattern(kInner), "");
}

TEST(WallPatterns, keptOnNamesBothSidesOfAWallOrArch) {
    WallLot walls;
    WallManager& manager = walls.make();
    ASSERT_TRUE(manager.add(kWall, "brick", "wood", kInner));
    ASSERT_TRUE(manager.add(kFence, "brick", "wood", {5, 5, 5, 6, 0}));
    ASSERT_TRUE(manager.add(kArch, "", "", {1, 1, 2, 1, 0}));

    std::optional<WallManager::Kept> wall = manager.keptOn(kInner.reversed());
    ASSERT_TRUE(wall.has_value());
    EXPECT_EQ(wall->segment, kInner);
    EXPECT_EQ(wall->style, kWall);
    EXPECT_EQ(wall->pattern1, "brick");
    EXPECT_EQ(wall->pattern2, "wood");

    std::optional<WallManager::Kept> fence = manager.keptOn({5, 6, 5, 5, 0});
    ASSERT_TRUE(fence.has_value());
    EXPECT_EQ(fence->style, kFence);
    EXPECT_EQ(fence->pattern1, "");
    EXPECT_EQ(fence->pattern2, "");

    std::optional<WallManager::Kept> arch = manager.keptOn({2, 1, 1, 1, 0});
    ASSERT_TRUE(arch.has_value());
    EXPECT_EQ(arch->segment, (WallSegment{1, 1, 2, 1, 0}));
    EXPECT_EQ(arch->style, kArch);
    EXPECT_EQ(arch->pattern1, "");

    EXPECT_FALSE(manager.keptOn({6, 6, 7, 6, 0}).has_value());
    // An id the map lacks reads as no pattern.
    walls.lot.wallPatterns.erase(1);
    // "wood" has id 1 because "brick" came first and took 0. The wall record goes on holding 1
    // after the entry is erased.
    EXPECT_EQ(manager.keptOn(kInner)->pattern2, "");
}

TEST(WallPatterns, sidesAreNamedByTheDirectionGiven) {
    WallLot walls;
    WallManager& manager = walls.make();
    ASSERT_TRUE(manager.add(kWall, "brick", "wood", kInner));
    EXPECT_EQ(manager.sidePattern(kInner), "brick");
    EXPECT_EQ(manager.sidePattern(kInner.reversed()), "wood");
    // Ends a few float steps off still run as stored.
    WallSegment near{std::nextafter(3.0f, 0.0f), 3, 4, std::nextafter(3.0f, 0.0f), 0};
    EXPECT_EQ(manager.sidePattern(near), "brick");
    EXPECT_FALSE(manager.sidePattern({0, 0, 1, 0, 0}).has_value());

    // Painting along the reversed segment changes patternB. "wood" loses its one use and frees id
    // 1 before "tile" is counted, so "tile" gets 1; counting first would have given it 2.
    ASSERT_TRUE(manager.setSidePattern(kInner.reversed(), "tile"));
    EXPECT_EQ(manager.sidePattern(kInner.reversed()), "tile");
    EXPECT_EQ(manager.sidePattern(kInner), "brick");
    EXPECT_EQ(contents(walls.lot.wallPatterns), (Contents{{0, {"brick", 1}}, {1, {"tile", 1}}}));
    ASSERT_TRUE(manager.setSidePattern(kInner, ""));
    EXPECT_EQ(manager.sidePattern(kInner), "");
    EXPECT_EQ(walls.lot.wallLayer[0].patternA, -1);
    EXPECT_EQ(contents(walls.lot.wallPatterns), (Contents{{1, {"tile", 1}}}));
    EXPECT_FALSE(manager.setSidePattern({0, 0, 1, 0, 0}, "brick"));
}

TEST(WallPatterns, repaintingWithTheSameNameKeepsItsCount) {
    WallLot walls;
    WallManager& manager = walls.make();
    ASSERT_TRUE(manager.add(kWall, "a", "b", kInner));
    ASSERT_TRUE(manager.add(kWall, "b", "b", {3, 4, 4, 4, 0}));
    // "b" has three uses, one here and two on the second wall. Repainting releases one and adds
    // one, 3 to 2 to 3, so the count must end where it began.
    ASSERT_TRUE(manager.setSidePattern(kInner.reversed(), "b"));
    EXPECT_EQ(contents(walls.lot.wallPatterns), (Contents{{0, {"a", 1}}, {1, {"b", 3}}}));
    ASSERT_TRUE(manager.setSidePattern(kInner, "a")); // its only use: it comes back under the lowest free id
    EXPECT_EQ(contents(walls.lot.wallPatterns), (Contents{{0, {"a", 1}}, {1, {"b", 3}}}));
    EXPECT_EQ(walls.lot.wallLayer[0].patternA, 0);
}

TEST(WallPatterns, aWallWithoutAnEntryCannotBePainted) {
    WallLot walls;
    // Puts an edge between the ends of kInner into the graph by hand and leaves wallLayer without
    // a record, so there is nowhere to store a pattern id.
    walls.lot.wallGraphs[0x18] = wallGraph({{1, 3, 3}, {2, 4, 3}}, {0}, {{40, 1, 0, 2, 0}});
    WallManager& manager = walls.make();
    EXPECT_FALSE(manager.setSidePattern(kInner, "brick"));
    // The name must not be counted when painting is refused, or the map would hold a use that no
    // wall gives back.
    EXPECT_TRUE(walls.lot.wallPatterns.empty());
    ASSERT_TRUE(manager.keptOn(kInner).has_value());
    EXPECT_EQ(manager.keptOn(kInner)->pattern1, "");
}

TEST(WallPatterns, stageSidesKeepTheirOwnPatterns) {
    WallLot walls;
    WallManager& manager = walls.make();
    ASSERT_TRUE(manager.addStageSide(kInner, "red", "blue"));
    EXPECT_TRUE(manager.stageSideOn(kInner.reversed()));
    EXPECT_TRUE(manager.dividesOn(kInner));
    EXPECT_EQ(walls.room(9, 3, 2, 1), 0); // a lone side splits nothing
    EXPECT_TRUE(walls.lot.wallPatterns.empty());
    EXPECT_EQ(contents(walls.lot.stagePatterns), (Contents{{0, {"red", 1}}, {1, {"blue", 1}}}));
    ASSERT_EQ(walls.lot.stageWallLayer.size(), 1u);
    EXPECT_EQ(walls.lot.stageWallLayer[0].wallId, 200u);
    EXPECT_EQ(walls.lot.stageWallLayer[0].style, 301u);
    EXPECT_EQ(walls.lot.stageWallLayer[0].patternA, 0);
    EXPECT_EQ(walls.lot.stageWallLayer[0].patternB, 1);
    EXPECT_FALSE(manager.addStageSide(kInner.reversed(), "red", "red"));

    std::optional<WallManager::Kept> kept = manager.removeStageSide(kInner.reversed());
    ASSERT_TRUE(kept.has_value());
    // The segment comes back as stored but the names follow the direction given, so here pattern1
    // does not belong to the first side of kept->segment. keptOn differs: it leaves both as
    // stored.
    EXPECT_EQ(kept->segment, kInner);
    EXPECT_EQ(kept->style, 301u);
    EXPECT_EQ(kept->pattern1, "blue"); // in the given direction
    EXPECT_EQ(kept->pattern2, "red");
    EXPECT_TRUE(walls.lot.stagePatterns.empty());
    EXPECT_TRUE(walls.lot.stageWallLayer.empty());
    EXPECT_EQ(walls.holding(kInner), 0u);
    EXPECT_FALSE(manager.removeStageSide(kInner).has_value());
}

TEST(WallPatterns, stageSidesSplitPlacementRooms) {
    WallLot walls;
    WallManager& manager = walls.make();
    for (const WallSegment& side : square(2, 2, 4, 4))
        ASSERT_TRUE(manager.addStageSide(side, "", ""));
    EXPECT_EQ(walls.room(9, 2, 2), 1);
    EXPECT_EQ(walls.room(11, 2, 2), 0);
    // The four sides close a ring that makes room(9, 2, 2) answer 1; without one of them the ring
    // is open and the tile falls back to room 0.
    ASSERT_TRUE(manager.removeStageSide(square(2, 2, 4, 4)[0]).has_value());
    EXPECT_EQ(walls.room(9, 2, 2), 0);
}

TEST(WallPatterns, stageSidesNeedBothTilesInside) {
    struct Row {
        const char* name;
        WallSegment side;
        bool added;
        bool wallAdded; // a wall needs only one of its tiles inside
    };
    // At x = 0 and x = 8 one of the two tiles beside the edge lies outside the lot, which is
    // enough to refuse a stage side but not a wall.
    const Row rows[] = {
        {"inside", {3, 3, 4, 3, 0}, true, true},
        {"on the low edge", {0, 2, 0, 3, 0}, false, true},
        {"on the high edge", {8, 3, 8, 2, 0}, false, true},
        {"on another storey", {3, 3, 4, 3, 1}, false, false},
        {"one point", {3, 3, 3, 3, 0}, false, false},
    };
    for (const Row& row : rows) {
        WallLot walls;
        WallManager& manager = walls.make();
        EXPECT_EQ(manager.addStageSide(row.side, "red", "blue"), row.added) << row.name;
        EXPECT_EQ(walls.lot.stageWallLayer.size(), row.added ? 1u : 0u) << row.name;
        EXPECT_EQ(walls.lot.stagePatterns.size(), row.added ? 2u : 0u) << row.name;
        EXPECT_EQ(manager.add(kWall, "", "", row.side), row.wallAdded) << row.name;
    }
    WallLot unset;
    WallManager& manager = unset.make();
    manager.stagePatterns = nullptr;
    EXPECT_FALSE(manager.addStageSide(kInner, "", ""));
    manager.stagePatterns = &unset.lot.stagePatterns;
    manager.stageEntries = nullptr;
    EXPECT_FALSE(manager.addStageSide(kInner, "", ""));
    EXPECT_FALSE(unset.manager->stageSideOn(kInner));
}

TEST(WallPatterns, removingAStageSideKeepsThePlacementEdgeUnderWalls) {
    struct Row {
        const char* name;
        unsigned style; // 0: no wall
        bool kept;
    };
    // A stage side and some wall styles share the placement edge, so removal may take the edge
    // away just when no such wall stands on it. Walls to the based ceiling and plain fences do not
    // hold it.
    const Row rows[] = {
        {"no wall", 0, false},
        {"floor-to-floor wall", kWall, true},
        {"wall to the roof", kRoofWall, true},
        {"half wall", kHalfWall, true},
        {"wall to the based ceiling", kCeilingWall, false},
        {"plain fence", kFence, false},
    };
    for (const Row& row : rows) {
        WallLot walls;
        WallManager& manager = walls.make();
        ASSERT_TRUE(manager.addStageSide(kInner, "", "")) << row.name;
        if (row.style) {
            ASSERT_TRUE(manager.add(row.style, "", "", kInner)) << row.name;
        }
        ASSERT_TRUE(manager.removeStageSide(kInner).has_value()) << row.name;
        EXPECT_EQ(manager.dividesOn(kInner), row.kept) << row.name;
        // The stage side itself is gone in each row, so where dividesOn stays true the wall is
        // what holds the edge.
        EXPECT_FALSE(manager.stageSideOn(kInner)) << row.name;
    }
}

} // namespace
} // namespace wrn::content
