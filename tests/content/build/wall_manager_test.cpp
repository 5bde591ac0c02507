/*
 * Runs WallManager against the small lot of the fixture and checks the layers, room grids, entries
 * and patterns after each kind of edit. A style decides which layers receive a segment; those
 * layers decide which grids are split into rooms, while the entry list remembers style and
 * patterns so that a removal can undo the same work. Wall graphs and bounds are set up before
 * make, which builds the manager from them. Grids and entry lists stay the lot's own, so tests
 * read and change them directly afterwards.
 */
#include "content/build/wall_manager.h"

#include "content/build/wall_manager_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::content {
namespace {

using namespace testing;

// It runs along x between tiles (3, 2) and (3, 3).
const WallSegment kInner{3, 3, 4, 3, 0}; // inside the bounds on both sides

TEST(WallManager, makesALayerForEachWallGraphTheLotHas) {
    WallLot full;
    // This graph alone is given a lowest storey of -1 here, and the manager must take it as its
    // base level.
    full.lot.wallGraphs[5] = wallGraph({}, {0}, {}, 100, 200, -1);
    WallManager& manager = full.make();
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NE(manager.layers().layers[i], nullptr) << i;
    EXPECT_EQ(manager.baseLevel(), -1);
    EXPECT_TRUE(manager.layers().lightRooms && manager.layers().loadRooms && manager.layers().placementRooms);
    // The grids are the lot's, indexed from the lowest storey.
    full.lot.grids.at(11).at(0, 2, 1)[0] = 9;
    // With base level -1, storey -1 is plane 0 of the grid. The last value is a quarter's bit, so
    // 1 means the first quarter, index 0.
    EXPECT_EQ(manager.layers().lightRooms->roomAt({2, 1, -1, 1}), 9);

    // A missing graph leaves a null layer at its own index, so the other layers do not shift. Of
    // the room grids this lot has just number 10, which is the load-bearing one; the light and
    // placement rooms stay unset.
    WallLot partial({0x1A, 0x05, 0x13}, false);
    partial.lot.grids[10] = roomArray(1, 8, 8, 0);
    WallManager& lacking = partial.make();
    EXPECT_EQ(lacking.layers().layers[kKeepsLight], nullptr);
    EXPECT_EQ(lacking.layers().layers[kPlacementBlocking], nullptr);
    EXPECT_EQ(lacking.layers().layers[kArches], nullptr);
    EXPECT_NE(lacking.layers().layers[kAllWalls], nullptr);
    EXPECT_EQ(lacking.baseLevel(), 0);
    EXPECT_FALSE(lacking.layers().lightRooms.has_value());
    EXPECT_TRUE(lacking.layers().loadRooms.has_value());
    EXPECT_FALSE(lacking.layers().placementRooms.has_value());

    // With no wall graph at all, the base level falls back to 0.
    WallLot none({0x16, 0x08, 0x17, 0x13, 0x07, 0x06, 0x05, 0x18, 0x19, 0x1A, 0x1C, 0x1F});
    EXPECT_EQ(none.make().baseLevel(), 0);
}

// A fence has no script style, so layersOf builds one from the fence callback: not drawn, blocking
// placement and neither light nor load. A greenhouse fence also bears load, unless it is a half
// wall.
TEST(WallManager, layersOfRoutesFencesAndScriptStyles) {
    WallLot walls;
    WallManager& manager = walls.make();
    std::optional<WallStyle> fence = manager.layersOf(kFence);
    ASSERT_TRUE(fence.has_value());
    EXPECT_FALSE(fence->rendered);
    EXPECT_FALSE(fence->blocksLight);
    EXPECT_FALSE(fence->bearsLoad);
    EXPECT_TRUE(fence->blocksPlacement);
    EXPECT_TRUE(fence->spansFloorToFloor);
    EXPECT_TRUE(fence->hasThickness);
    EXPECT_EQ(fence->verticalSpan, 1);
    EXPECT_EQ(fence->deleteTools, 15);
    EXPECT_TRUE(fence->defaultPattern.empty());
    EXPECT_TRUE(manager.layersOf(kGreenhouse)->bearsLoad);
    EXPECT_FALSE(manager.layersOf(kGreenhouseHalfWall)->bearsLoad);
    EXPECT_FALSE(manager.layersOf(kHalfWall)->bearsLoad);
    EXPECT_EQ(manager.layersOf(kRoofWall)->verticalSpan, 2);
    // The fixture's scripts do define 300, 301 and the stage wall kind as full wall styles, yet
    // layersOf refuses them. Being known to the scripts is not enough.
    EXPECT_FALSE(manager.layersOf(300).has_value());
    EXPECT_FALSE(manager.layersOf(301).has_value());
    EXPECT_FALSE(manager.layersOf(kStageWallKind).has_value());
    EXPECT_FALSE(manager.layersOf(999).has_value());
    EXPECT_FALSE(manager.layersOf(kArch).has_value());
    EXPECT_TRUE(manager.isHalfWall(kHalfWall));
    EXPECT_FALSE(manager.isHalfWall(kFence));

    // Without the callback a fence id is just an unknown style.
    WallLot unfenced;
    WallManager& noCallback = unfenced.make(false);
    EXPECT_FALSE(noCallback.layersOf(kFence).has_value());
    EXPECT_FALSE(noCallback.isHalfWall(kHalfWall));
}

// Comparing the whole bit mask shows both that a style reaches its layers and that it stays out of
// the others. The vertical span picks the drawing layer: 1, 2 and 4 each have one, 3 has none. An
// id listed as an arch goes to the arch layer even when it is a wall style as well.
TEST(WallManager, addRoutesEachStyleToItsLayers) {
    struct Row {
        const char* name;
        unsigned style;
        unsigned layers;
        bool stage = false; // both ends on a stage
    };
    const Row rows[] = {
        {"floor-to-floor wall", kWall,
         bitsOf({kAllWalls, kPlacementBlocking, kLoadBearing, kLightBlocking, kFloorToFloor})},
        {"wall to the roof", kRoofWall,
         bitsOf({kAllWalls, kPlacementBlocking, kLoadBearing, kLightBlocking, kFloorToRoof})},
        {"wall to the based ceiling", kCeilingWall,
         bitsOf({kAllWalls, kPlacementBlocking, kLoadBearing, kLightBlocking, kBasedCeiling})},
        {"span 3: drawn from no layer", kStairWall,
         bitsOf({kAllWalls, kPlacementBlocking, kLoadBearing, kLightBlocking})},
        {"not drawn, light only", kLightOnly, bitsOf({kAllWalls, kLightBlocking})},
        {"fence", kFence, bitsOf({kAllWalls, kPlacementBlocking})},
        {"greenhouse fence", kGreenhouse, bitsOf({kAllWalls, kPlacementBlocking, kLoadBearing})},
        {"half wall", kHalfWall, bitsOf({kAllWalls, kPlacementBlocking, kHalfWalls})},
        {"greenhouse half wall", kGreenhouseHalfWall, bitsOf({kAllWalls, kPlacementBlocking, kHalfWalls})},
        {"half wall on a stage", kHalfWall, bitsOf({kAllWalls, kPlacementBlocking, kStageHalfWalls}), true},
        {"arch", kArch, bitsOf({kArches})},
        {"an arch id that is also a wall style", kArchAndWall, bitsOf({kArches})},
    };
    for (const Row& row : rows) {
        WallLot walls;
        walls.addStageGrid();
        // Both ends have to touch a stage for the half wall to change layer. In the other rows the
        // stage grid is all 0, so it has no effect.
        if (row.stage) {
            walls.markStage(2, 2, 1); // touches corner (3, 3)
            walls.markStage(4, 3, 3); // touches corner (4, 3)
        }
        WallManager& manager = walls.make();
        ASSERT_TRUE(manager.add(row.style, "", "", kInner)) << row.name;
        EXPECT_EQ(walls.holding(kInner), row.layers) << row.name;
        EXPECT_EQ(walls.holding(kInner.reversed()), row.layers) << row.name;
    }
}

// Before the wall is added, the stage side has put this segment in the placement layer and the
// lot's record has put it in wall graph 7. The add must succeed and still leave one edge per
// layer, since a second one would outlive a single removal.
TEST(WallManager, addLeavesEdgesAStageSideOrTheRecordAlreadyPutThere) {
    WallLot walls;
    walls.lot.wallGraphs[7] = wallGraph({{1, 3, 3}, {2, 4, 3}}, {0}, {{9, 1, 0, 2, 0}});
    WallManager& manager = walls.make();
    ASSERT_TRUE(manager.addStageSide(kInner, "", ""));
    ASSERT_EQ(walls.edgesIn(kPlacementBlocking), 1u);
    ASSERT_TRUE(manager.add(kWall, "", "", kInner));
    EXPECT_EQ(walls.edgesIn(kPlacementBlocking), 1u);
    EXPECT_EQ(walls.edgesIn(kLightBlocking), 1u);
    EXPECT_EQ(walls.edgesIn(kLoadBearing), 1u);
    EXPECT_EQ(walls.edgesIn(kAllWalls), 1u);
}

// The ten walls enclose tiles x 2 to 3, y 2 to 4. Room 0 is taken by the outside, so the enclosed
// part becomes room 1, but just in the grids whose layers the style reaches: 11 for light, 10 for
// load and 9 for placement.
TEST(WallManager, addSplitsRoomsInTheGridsOfItsLayers) {
    struct Row {
        unsigned style;
        bool light, load, placement;
    };
    for (const Row& row :
         {Row{kWall, true, true, true}, Row{kFence, false, false, true}, Row{kLightOnly, true, false, false}}) {
        WallLot walls;
        WallManager& manager = walls.make();
        for (const WallSegment& wall : square(2, 2, 4, 5))
            ASSERT_TRUE(manager.add(row.style, "", "", wall));
        EXPECT_EQ(walls.room(11, 3, 3), row.light ? 1 : 0) << row.style;
        EXPECT_EQ(walls.room(10, 3, 3), row.load ? 1 : 0) << row.style;
        EXPECT_EQ(walls.room(9, 3, 4), row.placement ? 1 : 0) << row.style;
        EXPECT_EQ(walls.room(9, 1, 1), 0);
        // Walls 0 and 1 are the lower side and 2 to 4 the right side, so index 3 is (4, 3) to (4,
        // 4), next to tile (3, 3). Opening it joins the inside to room 0 again.
        ASSERT_TRUE(manager.remove(square(2, 2, 4, 5)[3]));
        EXPECT_EQ(walls.room(11, 3, 3), 0);
        EXPECT_EQ(walls.room(10, 3, 3), 0);
        EXPECT_EQ(walls.room(9, 3, 3), 0);
    }
}

// A refused add must leave no trace in layers, entries or patterns. A standing wall or arch blocks
// its segment for any style and in both directions.
TEST(WallManager, addRefusesWhatCannotStand) {
    struct Row {
        const char* name;
        unsigned style;
        WallSegment segment;
    };
    // The bounds cover tiles 0 to 7. A wall on x = -1 lies between tiles -2 and -1, and one on x =
    // 9 between tiles 8 and 9, so neither has a tile inside.
    const Row rows[] = {
        {"unknown style", 999, kInner},
        {"a stage wall kind", kStageWallKind, kInner},
        {"style 300", 300, kInner},
        {"both tiles beyond the low edge", kWall, {-1, 2, -1, 3, 0}},
        {"both tiles beyond the high edge", kWall, {9, 2, 9, 3, 0}},
        {"a storey beyond the bounds", kWall, {3, 3, 4, 3, 1}},
        {"already standing", kWall, {5, 5, 6, 5, 0}},
        {"already standing, reversed", kFence, {6, 5, 5, 5, 0}},
        {"on an arch", kWall, {1, 1, 1, 2, 0}},
        {"an arch on an arch", kArch, {1, 2, 1, 1, 0}},
        {"one point", kWall, {4, 4, 4, 4, 0}},
        {"ends that match as one vertex", kWall, {4, 4, std::nextafter(4.0f, 5.0f), 4, 0}},
        {"an arch of one point", kArch, {4, 4, 4, 4, 0}},
        {"not finite", kWall, {std::nanf(""), 4, 5, 4, 0}},
    };
    for (const Row& row : rows) {
        WallLot walls;
        WallManager& manager = walls.make();
        ASSERT_TRUE(manager.add(kWall, "brick", "stone", {5, 5, 6, 5, 0}));
        ASSERT_TRUE(manager.add(kArch, "", "", {1, 1, 1, 2, 0}));
        auto layers = walls.snapshot();
        auto entries = walls.lot.wallLayer.size();
        auto arches = walls.lot.archWallLayer.size();
        auto patterns = walls.lot.wallPatterns;
        // Brick is already in use once and wood is new. Counting patterns before the refusal would
        // raise brick to 2 or add wood to the list.
        EXPECT_FALSE(manager.add(row.style, "brick", "wood", row.segment)) << row.name;
        EXPECT_EQ(walls.snapshot(), layers) << row.name;
        EXPECT_EQ(walls.lot.wallLayer.size(), entries) << row.name;
        EXPECT_EQ(walls.lot.archWallLayer.size(), arches) << row.name;
        EXPECT_EQ(walls.lot.wallPatterns.size(), patterns.size()) << row.name;
        EXPECT_EQ(walls.lot.wallPatterns.at(0).value, 1u) << row.name;
    }
}

// One tile within the bounds is enough. A wall on x = 0 lies between tiles -1 and 0, one on x = 8
// between 7 and 8, and the direction of the segment makes no difference.
TEST(WallManager, addAcceptsAnEdgeWallWithOneTileInside) {
    for (WallSegment edge : {WallSegment{0, 2, 0, 3, 0}, WallSegment{0, 3, 0, 2, 0}, WallSegment{8, 2, 8, 3, 0},
                             WallSegment{2, 8, 3, 8, 0}, WallSegment{3, 0, 2, 0, 0}}) {
        WallLot walls;
        EXPECT_TRUE(walls.make().add(kWall, "", "", edge)) << edge.x1 << "," << edge.y1;
    }
}

// An entry takes its id from the wall counter of graph 0x18, here starting at 5, and is placed so
// that the list stays sorted by id.
TEST(WallManager, entriesGoInByIdWithTheirPatterns) {
    WallLot walls;
    walls.lot.wallGraphs[0x18] = wallGraph({}, {0}, {}, 100, 5);
    // Entry 6 is a leftover whose id the counter has yet to reach. The second add must replace it,
    // style and patterns alike, rather than put a second 6 beside it.
    walls.lot.wallLayer = {{3, kWall, -1, -1}, {6, 99, 4, 4}, {9, kWall, -1, -1}};
    WallManager& manager = walls.make();
    ASSERT_TRUE(manager.add(kWall, "brick", "", {1, 1, 2, 1, 0}));      // id 5
    ASSERT_TRUE(manager.add(kWall, "brick", "wood", {2, 1, 3, 1, 0}));  // id 6: overwrites
    ASSERT_TRUE(manager.add(kFence, "brick", "wood", {3, 1, 4, 1, 0})); // id 7
    ASSERT_TRUE(manager.add(kHalfWall, "", "wood", {4, 1, 5, 1, 0}));   // id 8
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::int16_t, std::int16_t>> entries;
    for (const walllayer::Entry& entry : walls.lot.wallLayer)
        entries.emplace_back(entry.wallId, entry.style, entry.patternA, entry.patternB);
    using Entries = decltype(entries);
    // In an entry, -1 means no pattern. The plain fence gets none although names were passed; the
    // half wall keeps its own.
    EXPECT_EQ(entries, (Entries{{3, kWall, -1, -1},
                                {5, kWall, 0, -1},
                                {6, kWall, 0, 1},
                                {7, kFence, -1, -1},
                                {8, kHalfWall, -1, 1},
                                {9, kWall, -1, -1}}));
    // The value counts the sides in use. Brick is on walls 5 and 6 and wood on 6 and 8, so each
    // stands at 2; the fence adds nothing.
    ASSERT_EQ(walls.lot.wallPatterns.size(), 2u);
    EXPECT_EQ(walls.lot.wallPatterns.at(0).name, "brick");
    EXPECT_EQ(walls.lot.wallPatterns.at(0).value, 2u);
    EXPECT_EQ(walls.lot.wallPatterns.at(1).name, "wood");
    EXPECT_EQ(walls.lot.wallPatterns.at(1).value, 2u);
}

// Each removal gives back one use of each pattern in the entry. Wood falls from 1 to 0 and is
// erased, while brick falls from 2 to 1 because the other wall still has it.
TEST(WallManager, removeReleasesPatternsAndLeavesEveryLayer) {
    WallLot walls;
    WallManager& manager = walls.make();
    ASSERT_TRUE(manager.add(kWall, "brick", "wood", kInner));
    ASSERT_TRUE(manager.add(kWall, "brick", "", {3, 4, 4, 4, 0}));
    ASSERT_TRUE(manager.remove(kInner.reversed()));
    EXPECT_EQ(walls.holding(kInner), 0u);
    ASSERT_EQ(walls.lot.wallLayer.size(), 1u);
    EXPECT_EQ(walls.lot.wallPatterns.size(), 1u);
    EXPECT_EQ(walls.lot.wallPatterns.at(0).value, 1u);
    EXPECT_FALSE(manager.remove(kInner));
}

// Adding a plain fence takes no patterns, so removing one must not give any back, even if its
// entry names some. Otherwise brick would drop to 0 and vanish while something else still counted
// on it.
TEST(WallManager, removeOfAPlainFenceReleasesNothing) {
    WallLot walls;
    // A fence whose entry names patterns, as a record written elsewhere might.
    walls.lot.wallGraphs[0x18] = wallGraph({{1, 3, 3}, {2, 4, 3}}, {0}, {{40, 1, 0, 2, 0}});
    walls.lot.wallLayer = {{40, kFence, 0, 1}};
    walls.lot.wallPatterns = {{0, {"brick", 1}}, {1, {"wood", 3}}};
    WallManager& manager = walls.make();
    ASSERT_TRUE(manager.remove(kInner));
    EXPECT_TRUE(walls.lot.wallLayer.empty());
    EXPECT_EQ(walls.lot.wallPatterns.at(0).value, 1u);
    EXPECT_EQ(walls.lot.wallPatterns.at(1).value, 3u);

    // The same entry as a half wall does release: brick goes from 1 to 0 and is erased, wood from
    // 3 to 2.
    walls.lot.wallGraphs[0x18] = wallGraph({{1, 3, 3}, {2, 4, 3}}, {0}, {{40, 1, 0, 2, 0}});
    walls.lot.wallLayer = {{40, kHalfWall, 0, 1}};
    // This make destroys the previous manager, so the earlier reference must not be used from here
    // on.
    WallManager& again = walls.make();
    ASSERT_TRUE(again.remove(kInner));
    EXPECT_FALSE(walls.lot.wallPatterns.count(0));
    EXPECT_EQ(walls.lot.wallPatterns.at(1).value, 2u);
}

// The style tells which layers a wall is in. With style 999 known to nobody, the removal cannot
// work that out, so it refuses before it touches an edge, an entry or a pattern count.
TEST(WallManager, removeOfAnUnknownStyleChangesNothing) {
    WallLot walls;
    walls.lot.wallGraphs[0x18] = wallGraph({{1, 3, 3}, {2, 4, 3}}, {0}, {{40, 1, 0, 2, 0}});
    walls.lot.wallGraphs[0x05] = wallGraph({{1, 3, 3}, {2, 4, 3}}, {0}, {{41, 1, 0, 2, 0}});
    walls.lot.wallLayer = {{40, 999, 0, 0}};
    walls.lot.wallPatterns = {{0, {"brick", 2}}};
    WallManager& manager = walls.make();
    auto layers = walls.snapshot();
    EXPECT_FALSE(manager.remove(kInner));
    EXPECT_EQ(walls.snapshot(), layers);
    EXPECT_EQ(walls.lot.wallLayer.size(), 1u);
    EXPECT_EQ(walls.lot.wallPatterns.at(0).value, 2u);
}

// The light edge may be shared, so removing a wall has to ask whether another layer still needs
// it. Which layers count depends on the style of the wall being removed.
TEST(WallManager, removeKeepsEdgesThatOtherLayersStillNeed) {
    struct Row {
        const char* name;
        unsigned style;
        int recordLayer; // the lot's record already holds the segment in this wall graph
        unsigned left;   // layers holding the segment after the removal
    };
    // For a drawn wall, layer 9 keeps the light edge and layer 0 does not. For a light-only wall,
    // layers 0 and 2 keep it, since a drawn wall recorded there still blocks light.
    const Row rows[] = {
        {"drawn wall, light kept by layer 9", kWall, 0x1A, bitsOf({kLightBlocking, kKeepsLight})},
        {"drawn wall, no keeper", kWall, -1, 0},
        {"light-only wall, light kept by layer 0", kLightOnly, 0x16, bitsOf({kLightBlocking, kFloorToFloor})},
        {"light-only wall, light kept by layer 2", kLightOnly, 0x17, bitsOf({kLightBlocking, kFloorToRoof})},
        {"drawn wall: layer 0 does not keep light", kWall, 0x16, bitsOf({kFloorToFloor})},
    };
    for (const Row& row : rows) {
        WallLot walls;
        if (row.recordLayer >= 0) {
            std::uint32_t instance = std::uint32_t(row.recordLayer & 0xFF);
            // The record must be in place before make, so that the layer holds the segment when
            // the wall is added over it.
            walls.lot.wallGraphs[instance] = wallGraph({{1, 3, 3}, {2, 4, 3}}, {0}, {{60, 1, 0, 2, 0}});
        }
        WallManager& manager = walls.make();
        ASSERT_TRUE(manager.add(row.style, "", "", kInner)) << row.name;
        ASSERT_TRUE(manager.remove(kInner)) << row.name;
        EXPECT_EQ(walls.holding(kInner), row.left) << row.name;
    }
}

// Wall and stage side share one placement edge. Taking it away with the wall would leave the stage
// side standing without blocking placement.
TEST(WallManager, removeOfAWallOverAStageSideKeepsThePlacementEdge) {
    WallLot walls;
    WallManager& manager = walls.make();
    ASSERT_TRUE(manager.addStageSide(kInner, "", ""));
    ASSERT_TRUE(manager.add(kWall, "", "", kInner));
    ASSERT_TRUE(manager.remove(kInner));
    EXPECT_EQ(walls.holding(kInner), bitsOf({kStageSides, kPlacementBlocking}));
}

// Half walls live in one of two layers, depending on the stage under their ends, and removal has
// to find the right one. The second argument of halfWallOn chooses between them: true asks the
// stage layer, false the ordinary one.
TEST(WallManager, removeOfAHalfWallTakesItFromItsOwnLayer) {
    WallLot walls;
    walls.addStageGrid();
    // The second quarter of tile (2, 2) touches corner (3, 3) and that of tile (3, 2) touches
    // corner (4, 3), the two ends of onStage.
    for (int x : {2, 3})
        walls.markStage(x, 2, 1);
    WallManager& manager = walls.make();
    const WallSegment onStage{3, 3, 4, 3, 0};
    const WallSegment offStage{5, 5, 5, 6, 0};
    ASSERT_TRUE(manager.add(kHalfWall, "", "", onStage));
    ASSERT_TRUE(manager.add(kHalfWall, "", "", offStage));
    EXPECT_TRUE(manager.halfWallOn(onStage, true));
    EXPECT_FALSE(manager.halfWallOn(onStage, false));
    EXPECT_TRUE(manager.halfWallOn(offStage, false));
    ASSERT_TRUE(manager.remove(onStage));
    ASSERT_TRUE(manager.remove(offStage));
    EXPECT_EQ(walls.holding(onStage), 0u);
    EXPECT_EQ(walls.holding(offStage), 0u);
}

// Arches have a layer and an entry list of their own. The pattern names passed to add are not
// registered, so the lot's pattern list stays empty.
TEST(WallManager, archesKeepTheirOwnEntries) {
    WallLot walls;
    WallManager& manager = walls.make();
    ASSERT_TRUE(manager.add(kArch, "brick", "wood", kInner));
    ASSERT_EQ(walls.lot.archWallLayer.size(), 1u);
    // This refers into the lot's own list, so it holds only until the arch is removed below.
    const walllayer::Entry& entry = walls.lot.archWallLayer[0];
    EXPECT_EQ(entry.wallId, 200u);
    EXPECT_EQ(entry.style, kArch);
    EXPECT_EQ(std::uint16_t(entry.patternA), 601);
    EXPECT_EQ(std::uint16_t(entry.patternB), 21600);
    EXPECT_TRUE(walls.lot.wallLayer.empty());
    EXPECT_TRUE(walls.lot.wallPatterns.empty());
    // styleOf also answers for arches, while styleOn and has cover ordinary walls and fences. Code
    // that must not mistake an arch for a wall needs the latter two.
    EXPECT_EQ(manager.styleOf(kInner), kArch);
    EXPECT_FALSE(manager.styleOn(kInner).has_value());
    EXPECT_TRUE(manager.archOn(kInner.reversed()));
    EXPECT_FALSE(manager.has(kInner));
    EXPECT_FALSE(manager.addArch(kArch, kInner));
    ASSERT_TRUE(manager.remove(kInner.reversed()));
    EXPECT_TRUE(walls.lot.archWallLayer.empty());
    EXPECT_FALSE(manager.archOn(kInner));
    EXPECT_FALSE(manager.removeArch(kInner));

    // The entry list is an optional pointer. Without it an arch can be neither added nor found.
    manager.archEntries = nullptr;
    EXPECT_FALSE(manager.addArch(kArch, kInner));
    EXPECT_FALSE(manager.archOn(kInner));
}

// A layer missing from the lot is skipped both when the wall is added and when it is saved, so
// saving does not create graph 0x1A and the count stays at 11.
TEST(WallManager, saveWritesOnlyTheLayersTheLotHas) {
    WallLot walls({0x1A});
    WallManager& manager = walls.make();
    ASSERT_TRUE(manager.add(kWall, "", "", kInner));
    manager.save();
    EXPECT_FALSE(walls.lot.wallGraphs.count(0x1A));
    EXPECT_EQ(walls.lot.wallGraphs.size(), 11u);
    for (std::uint32_t instance : {0x18u, 0x05u, 0x06u, 0x07u, 0x16u}) {
        const wallgraph::WallGraph& graph = walls.lot.wallGraphs.at(instance);
        ASSERT_EQ(graph.walls.size(), 1u) << instance;
        EXPECT_EQ(graph.points.size(), 2u) << instance;
        // Each layer numbers its walls with its own counter, so after one wall all five stand at
        // 201.
        EXPECT_EQ(graph.header[7], 201u) << instance;
    }
    EXPECT_TRUE(walls.lot.wallGraphs.at(0x17).walls.empty());
    // Rooms are split in place; saving keeps them.
    ASSERT_TRUE(manager.remove(kInner));
    // Saving again must replace the earlier graph, or the removed wall would still be in the lot.
    manager.save();
    EXPECT_TRUE(walls.lot.wallGraphs.at(0x18).walls.empty());
}

// Sets one wall, one fence, one arch and one stage side apart from each other, to show which query
// sees which. Stage sides divide the placement layer, as dividesOn reports, but they are not walls
// to has or styleOn.
TEST(WallManager, stylesAndPlacesAnswerFromTheirLayers) {
    WallLot walls;
    WallManager& manager = walls.make();
    const WallSegment arch{1, 1, 1, 2, 0};
    const WallSegment side{6, 6, 7, 6, 0};
    const WallSegment fence{3, 3, 3, 4, 0};
    ASSERT_TRUE(manager.add(kWall, "", "", kInner));
    ASSERT_TRUE(manager.add(kFence, "", "", fence));
    ASSERT_TRUE(manager.add(kArch, "", "", arch));
    ASSERT_TRUE(manager.addStageSide(side, "", ""));
    EXPECT_EQ(manager.styleOf(kInner.reversed()), kWall);
    EXPECT_EQ(manager.styleOf(arch), kArch);
    // A stage side has no entry that styleOf could look up here; it answers 301 for it, and 0
    // where nothing stands.
    EXPECT_EQ(manager.styleOf(side), 301u);
    EXPECT_EQ(manager.styleOf({0, 0, 1, 0, 0}), 0u);
    EXPECT_EQ(manager.styleOn(fence), kFence);
    EXPECT_FALSE(manager.styleOn(side).has_value());
    EXPECT_TRUE(manager.has(fence.reversed()));
    EXPECT_TRUE(manager.dividesOn(side));
    EXPECT_TRUE(manager.dividesOn(fence));
    EXPECT_TRUE(manager.stageSideOn(side.reversed()));
    EXPECT_FALSE(manager.has(side));

    std::vector<WallManager::WallAt> at = manager.wallsAt(3, 3, 0);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0].segment, (WallSegment{3, 3, 4, 3, 0})); // angle 0 before pi/2
    EXPECT_EQ(at[0].style, kWall);
    EXPECT_EQ(at[1].segment, fence);
    EXPECT_EQ(at[1].style, kFence);
    // The arch at this corner is left out of wallsAt. archesAt finds it and turns it to start at
    // the point asked for.
    EXPECT_TRUE(manager.wallsAt(1, 1, 0).empty());
    EXPECT_EQ(manager.archesAt(1, 2, 0), (std::vector<WallSegment>{{1, 2, 1, 1, 0}}));

    // An entry lost from the list: the style falls through to 0.
    walls.lot.wallLayer.clear();
    EXPECT_EQ(manager.styleOf(kInner), 0u);
}

// The direction of the segment picks the side: with y pointing up, the room read is the one to its
// right. Swapping the ends therefore reads the other side of the same wall.
TEST(WallManager, roomByPointReadsTheQuarterBesideTheWall) {
    WallLot walls;
    WallManager& manager = walls.make();
    // Number every quarter of the light grid by tile and quarter, so each read shows which one it took.
    array3d::Array3D& light = walls.lot.grids.at(11);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            for (int q = 0; q < 4; ++q) {
                auto cell = light.at(0, x, y);
                // Tile (3, 2) with quarter index 1 gets 1000 + 300 + 20 + 1 = 1321. Quarters are
                // named by bit, so index 1 is quarter 2 and index 3 is quarter 8.
                std::uint16_t room = std::uint16_t(1000 + x * 100 + y * 10 + q);
                // A room takes two bytes, low byte first: 1321 is stored as 0x29, 0x05.
                cell[std::size_t(q) * 2] = std::uint8_t(room);
                cell[std::size_t(q) * 2 + 1] = std::uint8_t(room >> 8);
            }
    struct Row {
        WallSegment segment;
        std::uint16_t expected;
    };
    const Row rows[] = {
        {{3, 3, 4, 3, 0}, 1321}, // x grows: tile (3, 2) quarter 2
        {{4, 3, 3, 3, 0}, 1333}, // tile (3, 3) quarter 8
        {{3, 3, 3, 4, 0}, 1330}, // tile (3, 3) quarter 1
        {{3, 4, 3, 3, 0}, 1232}, // tile (2, 3) quarter 4
        // A half's sample point lies on a diagonal of its tile, which puts it in one quarter of the half.
        {{3, 3, 4, 4, 0}, 1332},    // half 12 at (3.83, 3.17): on the other diagonal, quarter 4
        {{4, 4, 3, 3, 0}, 1331},    // half 3 at (3.17, 3.83): quarter 2
        {{3, 4, 4, 3, 0}, 1330},    // half 9 at (3.17, 3.17): on the main diagonal, quarter 1
        {{4, 3, 3, 4, 0}, 1331},    // half 6 at (3.83, 3.83): quarter 2
        {{0, 3, 0, 2, 0}, kNoRoom}, // tile (-1, 2): outside the grid
    };
    for (const Row& row : rows)
        EXPECT_EQ(manager.roomByPoint(row.segment, 0), row.expected)
            << row.segment.x1 << "," << row.segment.y1 << " " << row.segment.x2 << "," << row.segment.y2;
    // The second argument selects the grid. Only the light grid, 0, was numbered, so 1 still reads
    // room 0. A lot without grids gives kNoRoom, which callers must keep apart from room 0, the
    // outside.
    EXPECT_EQ(manager.roomByPoint({3, 3, 4, 3, 0}, 1), 0);
    WallLot gridless({}, false);
    EXPECT_EQ(gridless.make().roomByPoint({3, 3, 4, 3, 0}, 2), kNoRoom);
}

// kInvisible and kLightOnly have the same layer flags in the fixture, yet they read differently.
// The rule hangs on the style itself, not on its flags.
TEST(WallManager, invisibleWallsReadRoomZeroOutsidePlacementRooms) {
    WallLot walls;
    WallManager& manager = walls.make();
    // Fills the four quarters of tile (3, 2), the one kInner reads, with light room 7.
    for (int q = 0; q < 4; ++q) {
        auto cell = walls.lot.grids.at(11).at(0, 3, 2);
        cell[std::size_t(q) * 2] = 7;
    }
    ASSERT_TRUE(manager.add(kInvisible, "", "", kInner));
    // Outside every placement room: the light room reads as 0.
    EXPECT_EQ(manager.roomByPoint(kInner, 0), 0);
    EXPECT_EQ(manager.roomByPoint(kInner, 1), 0);
    // Inside a placement room it reads the light grid.
    auto placement = walls.lot.grids.at(9).at(0, 3, 2);
    // Byte 2 is the low byte of quarter index 1, the quarter of tile (3, 2) that lies against the
    // wall. Setting it puts that spot in placement room 5.
    placement[2] = 5;
    EXPECT_EQ(manager.roomByPoint(kInner, 0), 7);
    placement[2] = 0;
    // The placement room is back to 0 here, so the 7 read below is due to the change of style
    // alone.
    ASSERT_TRUE(manager.remove(kInner));
    ASSERT_TRUE(manager.add(kLightOnly, "", "", kInner));
    EXPECT_EQ(manager.roomByPoint(kInner, 0), 7);
}

// The point is rounded to the nearest corner, and the four tiles round that corner are checked. In
// each tile just two of the four quarters touch the corner, so a stage elsewhere in the tile does
// not count.
TEST(WallManager, cornerOnStageLooksAtTheFourTilesOfTheNearestCorner) {
    struct Row {
        const char* name;
        int tileX, tileY, quarter; // the stage quarter marked
        float x, y;
        bool expected;
    };
    // The two tie rows tell the rounding apart. At 2.5 the corner is (2, 2), and tile (2, 2)
    // touches it with quarter 8. At 3.5 it is (4, 4), where tile (3, 3) lies low-left and its
    // quarter 8 does not reach.
    const Row rows[] = {
        {"low-left tile, quarter 2", 2, 2, 1, 3, 3, true},
        {"low-left tile, quarter 4", 2, 2, 2, 3, 3, true},
        {"low-left tile, quarter 1 does not touch", 2, 2, 0, 3, 3, false},
        {"low-right tile, quarter 1", 3, 2, 0, 3, 3, true},
        {"low-right tile, quarter 4 does not touch", 3, 2, 2, 3, 3, false},
        {"high-right tile, quarter 8", 3, 3, 3, 3, 3, true},
        {"high-right tile, quarter 2 does not touch", 3, 3, 1, 3, 3, false},
        {"high-left tile, quarter 4", 2, 3, 2, 3, 3, true},
        {"high-left tile, quarter 1 does not touch", 2, 3, 0, 3, 3, false},
        {"nearest corner", 3, 3, 3, 3.4f, 2.6f, true},
        {"ties go to even: 2.5 is 2", 2, 2, 3, 2.5f, 2.5f, true},
        {"ties go to even: 3.5 is 4", 3, 3, 3, 3.5f, 3.5f, false},
        {"the last tile inside the bounds", 7, 7, 3, 7, 7, true},
    };
    for (const Row& row : rows) {
        WallLot walls;
        walls.addStageGrid();
        walls.markStage(row.tileX, row.tileY, row.quarter);
        WallManager& manager = walls.make();
        EXPECT_EQ(manager.cornerOnStage(row.x, row.y, 0), row.expected) << row.name;
        EXPECT_FALSE(manager.cornerOnStage(row.x, row.y, 1)) << row.name; // another storey
    }
    WallLot narrow;
    narrow.addStageGrid();
    narrow.markStage(5, 5, 3);
    // Bounds ending at x = 4 shut out tile (5, 5), although the grid has a stage there.
    narrow.lot.worldBounds = WorldBounds{0, 0, 0, 4, 7, 0};
    EXPECT_FALSE(narrow.make().cornerOnStage(5, 5, 0));
    narrow.lot.grids[20] = roomArray(1, 8, 8, 4, 8); // cells of another size
    EXPECT_FALSE(narrow.make().cornerOnStage(1, 1, 0));
    // With no stage grid no corner is on a stage, and a NaN coordinate also gives false.
    WallLot flat;
    EXPECT_FALSE(flat.make().cornerOnStage(1, 1, 0));
    EXPECT_FALSE(flat.make().cornerOnStage(std::nanf(""), 1, 0));
}

// The result is a layer index, 8 for ordinary half walls and 11 for those on a stage. One end on a
// stage is not enough.
TEST(WallManager, halfWallLayerNeedsBothEndsOnAStage) {
    WallLot walls;
    walls.addStageGrid();
    walls.markStage(2, 2, 1); // corner (3, 3)
    WallManager& manager = walls.make();
    EXPECT_EQ(manager.halfWallLayer({3, 3, 4, 3, 0}), 8);
    // The stage is marked after make, and the next call must see it: the grid is read at each
    // call, not copied beforehand.
    walls.markStage(4, 3, 3); // corner (4, 3)
    EXPECT_EQ(manager.halfWallLayer({3, 3, 4, 3, 0}), 11);
    // This wall shares the marked corner (3, 3), but its other end, (3, 4), touches no stage.
    EXPECT_EQ(manager.halfWallLayer({3, 3, 3, 4, 0}), 8);
}

} // namespace
} // namespace wrn::content
