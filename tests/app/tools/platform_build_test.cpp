/*
 * Runs buildPlatform on a sample lot and checks its effects there: the ids written per quarter,
 * the raised corners, the side walls, the floor on the storey above and the money. A build leaves
 * one record in records(), with what it changed, and one entry in the undo list, with the net
 * cost. Walls inside a foundation go together with the objects in them, as one step that either
 * holds or is put back entire; the platform is built in both cases.
 */
#include "platform_game.h"

#include "app/tools/floor_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace app::handtest {
namespace {

constexpr int kDeckCost = 120;

using PlatformBuild = PlatformGame;

TEST_F(PlatformBuild, aDeckMarksItsQuartersRaisesItsTopWallsItsOutlineLaysItsFloorAndIsCharged) {
    // Without columns the lot after the build is the one its floor step saw (the columns have tests of their own).
    life->assets.buildScripts.platforms[kDeck].supportLayout = 0;
    game->buildPlatform(kDeck, kDeckArea, 0, kDeckRise, kDeckCost);
    ASSERT_EQ(records().size(), 1u);
    const Game::SmashedPlatform& r = records()[0];

    std::vector<std::array<std::int32_t, 6>> regions;
    for (const auto& [x, y, q] : kDeckArea.quarters()) {
        EXPECT_EQ(platformAt(0, x, y, q), kDeck);
        // A region entry is the level, the tile and the quarter, then the id before and the id
        // after, in the order that quarters() gives.
        regions.push_back({ground, x, y, q, -1, kDeck});
    }
    EXPECT_EQ(r.regions, regions);

    // The top corners reach one past the deck on all sides, so a 3 x 2 deck raises 6 x 5 = 30
    // corners of the storey above.
    for (const auto& [x, y] : kDeckArea.topCorners())
        EXPECT_EQ(heightAtCorner(1, x, y), kDeckRise) << x << "," << y;
    EXPECT_FALSE(r.terrain.heights().empty());

    std::vector<Game::PlacedWall> added;
    for (const Segment& s : kDeckArea.outline(0)) {
        added.push_back({s, kDeckStyle, "deckside", "deckside"});
        const std::optional<wrn::content::WallManager::Kept> kept = walls().keptOn(s);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->style, kDeckStyle);
        EXPECT_EQ(kept->pattern1, "deckside");
        EXPECT_EQ(kept->pattern2, "deckside");
    }
    EXPECT_EQ(r.wallsAdded, added);
    EXPECT_TRUE(r.wallsRemoved.empty());

    // The floor goes where the support and the objects let it, on the storey above.
    const wrn::sim::FloorSupport support = floorSupport(record(), life->assets, &life->simulation->world(), {});
    std::size_t laid = 0;
    for (const auto& [x, y, q] : kDeckArea.quarters()) {
        // Permission is given by tile but floor is laid by quarter, so the count grows by four for
        // a tile that passes both checks. The record then holds a before and an after for each
        // quarter laid.
        const bool allowed = support.allowed(ground + 1, x, y) && !game->floorObjectsBlock(ground + 1, x, y);
        EXPECT_EQ(floorAt(ground + 1, x, y, q) == "deckboards", allowed) << x << "," << y << " " << q;
        laid += allowed ? 1 : 0;
    }
    EXPECT_EQ(r.floorsAfter.size(), laid);
    EXPECT_EQ(r.floorsBefore.size(), laid);

    EXPECT_EQ(funds(), kFunds - kDeckCost);
    ASSERT_EQ(hand().undoList.size(), 1u);
    EXPECT_EQ(hand().undoList[0].kind, BuyHand::Change::Kind::platform);
    EXPECT_EQ(hand().undoList[0].money, kDeckCost);
    EXPECT_EQ(floated(), (std::vector<Money>{{kDeckCost, kMouse}}));
}

// Without a household nothing is charged, yet the entry goes on the undo list all the same, with 0
// as its money. The 24 regions are 3 x 2 tiles of four quarters.
TEST_F(PlatformBuild, builtForFreeItIsKeptAndRecordedWithNothingCharged) {
    noHousehold();
    game->buildPlatform(kDeck, kDeckArea, 0, kDeckRise, kDeckCost);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].regions.size(), 24u);
    ASSERT_EQ(hand().undoList.size(), 1u);
    EXPECT_EQ(hand().undoList[0].money, 0);
    EXPECT_TRUE(floated().empty());
}

// The quarters already hold kDeck, and a record lists only quarters whose id changes, so regions
// stays empty. The cost passed in is charged as it stands and is not derived from the changed
// quarters.
TEST_F(PlatformBuild, overItsOwnQuartersNoRegionChangesAndOnlyThePlannedCostIsCharged) {
    setPlatforms(0, 4, 10, 7, 12, kDeck);
    game->buildPlatform(kDeck, kDeckArea, 0, kDeckRise, 15);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_TRUE(records()[0].regions.empty());
    EXPECT_EQ(funds(), kFunds - 15);
}

TEST_F(PlatformBuild, withoutAPlatformGridOrAListedIdNothingIsBuilt) {
    game->buildPlatform(99, kDeckArea, 0, kDeckRise, kDeckCost);
    EXPECT_TRUE(records().empty());
    // The first try fails on the id, the next one on the grid, since another cell size counts as
    // having no platform grid. Neither may leave a record, a charge or an undo entry.
    record().grids[kPlatformGrid].cellSize = 8;
    game->buildPlatform(kDeck, kDeckArea, 0, kDeckRise, kDeckCost);
    EXPECT_TRUE(records().empty());
    EXPECT_EQ(funds(), kFunds);
    EXPECT_TRUE(hand().undoList.empty());
}

TEST_F(PlatformBuild, aLevelroomWallInsideAFoundationGoesWithWhatStandsInIt) {
    const std::optional<Segment> wall = standInWall(frontDoor(), 1, 7);
    ASSERT_TRUE(wall);
    const std::optional<wrn::content::WallManager::Kept> kept = walls().keptOn(*wall);
    ASSERT_TRUE(kept);
    // Copied before the build, because the wall cannot be looked up once the foundation's side has
    // taken its place.
    const Game::PlacedWall before{kept->segment, kept->style, kept->pattern1, kept->pattern2};
    worth(frontDoor(), 80);
    game->buildPlatform(kFoundation, PlatformArea::square(0, 7, 1, 8), 0, kDeckRise, 400);
    ASSERT_EQ(records().size(), 1u);
    const Game::SmashedPlatform& r = records()[0];
    EXPECT_EQ(r.wallsRemoved, (std::vector<Game::PlacedWall>{before}));
    EXPECT_EQ(r.soldObjects, (std::vector<std::pair<std::uint32_t, int>>{{life->handLead(frontDoor()), 80}}));
    EXPECT_EQ(object(frontDoor()), nullptr);
    // The edge the wall stood on is the foundation's outline: its side wall takes the place.
    ASSERT_TRUE(walls().keptOn(*wall));
    EXPECT_EQ(walls().keptOn(*wall)->style, kFoundationStyle);

    // The door's refund comes off the charge; undone, the money and the door are back.
    EXPECT_EQ(funds(), kFunds - 320);
    EXPECT_EQ(hand().undoList.back().money, 320);
    EXPECT_EQ(floated(), (std::vector<Money>{{320, kMouse}}));
    ASSERT_TRUE(hand().undo(*life));
    EXPECT_EQ(funds(), kFunds);
    EXPECT_NE(object(frontDoor()), nullptr);
    EXPECT_EQ(walls().styleOf(*wall), sampleStyle());
    EXPECT_EQ(platformAt(0, 0, 7, 0), -1);
}

TEST_F(PlatformBuild, aWallWithoutTheLevelroomBitStays) {
    const Segment wall = edge(1, 7, 1, 8);
    // The mask belongs to the wall's style, so it is changed there and not on the wall. A wall
    // that stays also keeps its own style, though it stands on the foundation's outline, and with
    // nothing sold the full 400 is charged.
    life->assets.buildScripts.wallStyles[sampleStyle()].deleteTools = 0x0B;
    game->buildPlatform(kFoundation, PlatformArea::square(0, 7, 1, 8), 0, kDeckRise, 400);
    ASSERT_EQ(records().size(), 1u);
    EXPECT_TRUE(records()[0].wallsRemoved.empty());
    EXPECT_EQ(walls().styleOf(wall), sampleStyle());
    EXPECT_EQ(funds(), kFunds - 400);
}

TEST_F(PlatformBuild, aWallThatMayNotGoPutsBackTheWholeWallStepAndThePlatformIsBuiltAllTheSame) {
    // Walls are taken corner by corner: the one at (1, 6) first, with the front door, then the one the inner door
    // needs.
    object(innerDoor())->objectData[1] = object(frontDoor())->objectData[1]; // both stand in the west wall
    const std::optional<Segment> first = standInWall(frontDoor(), 1, 6);
    const std::optional<Segment> second = standInWall(innerDoor(), 1, 7);
    ASSERT_TRUE(first && second);
    ASSERT_NE(*first, *second);
    object(innerDoor())->objectData[62] = 1; // it needs the wall
    game->buildPlatform(kFoundation, PlatformArea::square(0, 6, 1, 8), 0, kDeckRise, 400);
    ASSERT_EQ(records().size(), 1u);
    const Game::SmashedPlatform& r = records()[0];
    EXPECT_TRUE(r.wallsRemoved.empty());
    EXPECT_TRUE(r.soldObjects.empty());
    EXPECT_EQ(r.regions.size(), 8u);
    // This wall had already been taken when the second one refused. It is back, its door is not
    // sold, and so the full 400 is due with no refund set against it.
    EXPECT_EQ(walls().styleOf(*first), sampleStyle());
    EXPECT_EQ(walls().styleOf(*second), sampleStyle());
    EXPECT_NE(object(frontDoor()), nullptr);
    EXPECT_NE(object(innerDoor()), nullptr);
    EXPECT_EQ(funds(), kFunds - 400);
}

struct NeighbourRow {
    const char* name;
    std::int32_t existing;
    int existingX; // of the one tile beside the built tile (5, 10)
    std::int32_t built;
    std::optional<std::uint32_t> sharedStyle; // none: no wall
};

TEST_F(PlatformBuild, besideAnotherFoundationTheSharedEdgeTakesTheSecondSidesStyleUnlessTheyReadAlike) {
    // The second side is the one sidesOf gives second: for an edge along y, the tile at the higher
    // x. With stone at x 4 and the foundation built at 5 that is the foundation; with stone at x 6
    // it is the stone.
    const NeighbourRow rows[] = {
        {"stoneBesidePoolReadAlike", kPool, 4, kStoneFoundation, std::nullopt},
        {"poolBesideStoneReadAlike", kStoneFoundation, 6, kPool, std::nullopt},
        {"foundationOnTheSecondSide", kStoneFoundation, 4, kFoundation, kFoundationStyle},
        {"stoneOnTheSecondSide", kStoneFoundation, 6, kFoundation, kStoneStyle},
    };
    for (const NeighbourRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The neighbour is written straight into the grid and gets no walls of its own, so
        // whatever stands on the shared edge comes from the build.
        setPlatform(0, row.existingX, 10, row.existing);
        const Segment shared = row.existingX < 5 ? edge(5, 10, 5, 11) : edge(6, 10, 6, 11);
        game->buildPlatform(row.built, PlatformArea::square(5, 10, 6, 11), 0, kDeckRise, 0);
        if (row.sharedStyle) {
            ASSERT_TRUE(walls().has(shared));
            EXPECT_EQ(walls().styleOf(shared), *row.sharedStyle);
        } else {
            EXPECT_FALSE(walls().has(shared));
        }
        // The other three edges meet open ground and take the built platform's own style.
        for (const Segment& s : PlatformArea::square(5, 10, 6, 11).outline(0)) {
            if (s == shared) continue;
            EXPECT_EQ(walls().styleOf(s), life->assets.buildScripts.platforms.at(row.built).wallStyle);
        }
        // Without this the next row would find the walls and ids of the last one. The cleared
        // strip runs over x 4 to 6, the built tile and both places a neighbour can be.
        for (const Game::PlacedWall& w : records().back().wallsAdded)
            walls().remove(w.segment);
        setPlatforms(0, 4, 10, 7, 11, -1);
    }
}

TEST_F(PlatformBuild, aStageTakesAwayTheStageSidesWithStageOnBothSidesAndEdgesOnlyWhatBordersOthers) {
    life->assets.buildScripts.platforms[kStage].supportLayout = 4; // asked for, yet a stage has no columns
    life->assets.buildScripts.platforms[kStage].supportObject = kColumnGuid;
    setPlatform(0, 4, 10, kStage);
    const PlatformArea oldStage = PlatformArea::square(4, 10, 5, 11);
    for (const Segment& s : oldStage.outline(0))
        ASSERT_TRUE(walls().addStageSide(s, "stageside", "stageside"));
    // The area covers the old stage tile and the one beside it. Three of its six outline edges
    // already have sides, so three are added, while the old side at x 5 now has stage on both
    // hands and goes.
    game->buildPlatform(kStage, PlatformArea::square(4, 10, 6, 11), 0, 0, 0);
    ASSERT_EQ(records().size(), 1u);
    const Game::SmashedPlatform& r = records()[0];
    ASSERT_EQ(r.stageSidesRemoved.size(), 1u);
    const Segment between = edge(5, 10, 5, 11);
    EXPECT_TRUE(r.stageSidesRemoved[0].segment == between || r.stageSidesRemoved[0].segment == between.reversed());
    EXPECT_FALSE(walls().stageSideOn(edge(5, 10, 5, 11)));
    std::vector<Segment> added;
    for (const Game::PlacedWall& w : r.stageSidesAdded)
        added.push_back(w.segment);
    EXPECT_EQ(added, (std::vector<Segment>{edge(5, 10, 6, 10), edge(5, 11, 6, 11), edge(6, 10, 6, 11)}));
    for (const Segment& s : PlatformArea::square(4, 10, 6, 11).outline(0)) {
        EXPECT_TRUE(walls().stageSideOn(s));
        // Stage sides are kept apart from ordinary walls: has does not see them, stageSideOn does.
        EXPECT_FALSE(walls().has(s));
    }
    EXPECT_TRUE(r.columns.empty());
    EXPECT_TRUE(r.wallsAdded.empty());
    EXPECT_EQ(platformAt(0, 5, 10, 2), kStage);
}

} // namespace
} // namespace app::handtest
