/*
 * Checks that Lot behaves as a plain value type. One test fills a Lot and its smaller records with
 * designated initializers, another pins the two constant instance tables element by element. The
 * copy and move tests start from sampleLot, change or move one Lot, then read the other to show
 * that no storage is shared.
 */
#include "content/lot/lot.h"

#include "support/lot_package_builder.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace wrn::content {
namespace {

// Designated initializers must follow declaration order, so these only compile with the members in it.
TEST(LotRecord, membersKeepTheirDeclarationOrder) {
    // Designated initializers also need an aggregate, so giving Lot a constructor of its own would
    // stop this from compiling.
    Lot lot{.worldBounds = WorldBounds{1, 2, 3, 4, 5, 6},
            .objectTypes = {},
            .objectMap = {},
            .objectGroups = {},
            .objects = {},
            .problems = {{7, "grid: x"}},
            .skippedRecords = 2,
            .wallGraph = {},
            .layerGraphs = {},
            .grids = {},
            .listGrids = {},
            .floorPatterns = {},
            .wallPatterns = {},
            .roomWallCoverings = {},
            .wallGraphs = {},
            .wallLayer = {},
            .stageWallGraph = {},
            .stageWallLayer = {},
            .archWallLayer = {},
            .stagePatterns = {},
            .fencePosts = {},
            .roofs = {},
            .curvedPoolCorners = {{3, 4, 6}},
            .terrainTextures = {},
            .flatGrids = {},
            .sceneObjectNames = {},
            .savedAnimations = {},
            .savedJoints = {},
            .savedBlends = {},
            .savedPositions = {},
            .dataTables = {},
            .relationships = {},
            .simulatorGlobals = {},
            .simulatorStamp = 9u,
            .neighborRemap = {},
            .neighborRemapUnreliable = true};
    // WorldBounds is filled by position above, with the low corner first: minLevel is the third
    // value and maxLevel the sixth.
    EXPECT_EQ(lot.worldBounds->minLevel, 3);
    EXPECT_EQ(lot.worldBounds->maxLevel, 6);
    EXPECT_EQ(lot.curvedPoolCorners[0].direction, 6);
    EXPECT_EQ(lot.problems[0].instance, 7u);
    EXPECT_TRUE(lot.neighborRemapUnreliable);

    LotObject object{.instance = 4, .recordType = 0x584F424A, .type = objt::Entry{}, .saved = {}};
    EXPECT_EQ(object.recordType, 0x584F424Au);
    WorldBounds bounds{.minX = 1, .minY = 2, .minLevel = 3, .maxX = 4, .maxY = 5, .maxLevel = 6};
    EXPECT_EQ(bounds.maxX, 4);
    CurvedPoolCorner corner{.x = 1, .y = 2, .direction = 4};
    EXPECT_EQ(corner.y, 2);
}

TEST(LotRecord, instanceTablesHoldTheWallManagersOrder) {
    // Arrays compare element by element, so swapping two instances fails here even if the set of
    // values stays the same.
    EXPECT_EQ(kWallLayerInstances,
              (std::array<std::uint32_t, 12>{0x16, 0x08, 0x17, 0x13, 0x07, 0x06, 0x05, 0x18, 0x19, 0x1A, 0x1C, 0x1F}));
    EXPECT_EQ(kLayerGraphInstances, (std::array<std::uint32_t, 2>{0x07, 0x06}));
}

// The same graph is stored twice, in the optional wallGraph and under key 5 of wallGraphs, so that
// a test can change each copy on its own.
Lot sampleLot() {
    Lot lot;
    lot.wallGraph = test::sampleWallGraph(-1, 3);
    lot.wallGraphs[5] = *lot.wallGraph;
    lot.grids[0] = test::sampleGrid(2, 2, 3, 1);
    lot.objects.push_back({.instance = 3, .recordType = 0x584F424A, .type = objt::Entry{}, .saved = {}});
    lot.objects.back().saved.data[11] = 3;
    return lot;
}

TEST(LotRecord, aChangedCopyLeavesTheOriginalAlone) {
    Lot original = sampleLot();
    Lot copy = original;
    // Each change goes through a different kind of storage: a vector inside a map, a new map key,
    // a nested record, the optional graph and a saved data slot.
    copy.grids[0].cells[0] = 99;
    copy.grids[1] = test::sampleGrid(1, 1, 1, 1);
    copy.wallGraphs[5].points[0].x = 40;
    copy.wallGraph->walls.clear();
    copy.objects[0].saved.data[11] = 8;

    EXPECT_EQ(original.grids[0].cells[0], 0);
    EXPECT_FALSE(original.grids.contains(1));
    EXPECT_EQ(original.wallGraphs[5].points[0].x, 1);
    EXPECT_EQ(original.wallGraph->walls.size(), 2u);
    EXPECT_EQ(original.objects[0].saved.data[11], 3);

    // Copy assignment is a separate operation from the copy construction above and could share
    // storage even if that one does not.
    Lot assigned;
    assigned = original;
    assigned.grids[0].cells[1] = 77;
    EXPECT_EQ(original.grids[0].cells[1], 1);
}

TEST(LotRecord, movedFromLotCanBeDestroyedAndAssignedTo) {
    // std::vector moves its elements when it grows only if the move can't throw; otherwise it
    // copies a copyable type, which is costly for objects with saved data.
    static_assert(std::is_nothrow_move_constructible_v<LotObject>);
    Lot source = sampleLot();
    Lot moved = std::move(source);
    EXPECT_EQ(moved.grids.at(0).levels, 3u);
    EXPECT_EQ(moved.objects.size(), 1u);

    // A moved-from Lot has unspecified contents, so it is given a new value before anything is
    // read from it.
    source = sampleLot();
    EXPECT_EQ(source.wallGraphs.at(5).walls.size(), 2u);
    Lot other;
    other = std::move(source);
    source = other;
    EXPECT_EQ(source.grids.at(0).cells.size(), other.grids.at(0).cells.size());
    {
        Lot doomed = sampleLot();
        Lot taker = std::move(doomed);
        EXPECT_EQ(taker.objects[0].instance, 3u);
    } // both destroyed here, the moved-from one too
}

} // namespace
} // namespace wrn::content
