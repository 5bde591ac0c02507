/*
 * Checks the ground a lot covers and where its imposter stands. The first tests call
 * lotFootprint(), effectTiles() and their helpers on lots made by turnedLot(); the fixture tests
 * write a small neighborhood to disk, build its scene and compare the footprints in the returned
 * stats with the imposter parts in the terrain. Much of it rests on one quantity, the number of
 * quarter turns between baseRotation and rotation, which swaps the extent and shifts the sides.
 */
#include "scene/nhood/lot_footprints.h"

#include "scene/imposter/imposter_reading.h"
#include "scene/nhood/neighborhood_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

namespace wrn::test {
namespace {

// A lot 3 x 2 cells at cell (10, 20), made facing side 1 and now turned `turns` quarter turns from it.
nhood::LotDescription turnedLot(int turns, std::uint8_t sideFlags = 0) {
    nhood::LotDescription lot;
    lot.x = 10;
    lot.y = 20;
    lot.width = 3;
    lot.depth = 2;
    lot.baseRotation = 1;
    // Three turns give 4, which is past the last side, 3; only the difference from baseRotation
    // counts.
    lot.rotation = static_cast<std::uint8_t>(1 + turns);
    lot.roads = sideFlags;
    lot.elevation = 7;
    lot.lotNumber = 42;
    return lot;
}

TEST(LotFootprints, anOddTurnSwapsTheExtentAndTheTurnWrapsBelowTheSideByte) {
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE(turns);
        const scene::LotFootprint footprint = scene::lotFootprint(turnedLot(turns));
        const bool odd = turns % 2 == 1;
        EXPECT_EQ(footprint.fromX, 100);
        EXPECT_EQ(footprint.fromY, 200);
        // A cell is 10 units, so x runs from 100 to 100 + 3 * 10, or to 100 + 2 * 10 when an odd
        // turn puts the depth along x.
        EXPECT_EQ(footprint.toX, odd ? 120 : 130);
        EXPECT_EQ(footprint.toY, odd ? 230 : 220);
        EXPECT_EQ(footprint.lotId, 42u);
        EXPECT_EQ(footprint.elevation, 7);
        EXPECT_EQ(footprint.topHeight, 7);
        EXPECT_FALSE(footprint.hasImposter);
    }
    nhood::LotDescription wrapped = turnedLot(0);
    wrapped.baseRotation = 3;
    wrapped.rotation = 0;
    // 0 - 3 is -3, which wraps to 1 quarter turn.
    EXPECT_EQ(scene::lotQuarterTurns(wrapped), 1);
}

TEST(LotFootprints, eachSideFlagTrimsTheSideItNamesFromTheLotsTurn) {
    // Unturned tiles 10..13 by 20..22; side 0 raises x from, 1 lowers y to, 2 lowers x to, 3 raises y from.
    struct Case {
        int turns;
        std::uint8_t flags;
        std::array<std::int64_t, 4> tiles;
    };
    // Flag bit n trims side (n + turns) % 4. With 3 turns the tiles run 10..12 by 20..23: bit 0
    // names side 3 and raises y from 20 to 21, while bit 2 names side 1 and lowers y from 23 to
    // 22. All four bits on a lot turned to be 2 wide leave x from 11 to 11, an empty span. The
    // upper four bits trim nothing.
    const Case cases[] = {
        {0, 0, {10, 20, 13, 22}},      {0, 0b0001, {11, 20, 13, 22}},     {0, 0b0010, {10, 20, 13, 21}},
        {0, 0b0100, {10, 20, 12, 22}}, {0, 0b1000, {10, 21, 13, 22}},     {1, 0b0001, {10, 20, 12, 22}},
        {2, 0b0001, {10, 20, 12, 22}}, {3, 0b0001, {10, 21, 12, 23}},     {3, 0b0100, {10, 20, 12, 22}},
        {1, 0b1111, {11, 21, 11, 22}}, {0, 0b11110000, {10, 20, 13, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.turns << " turns, flags " << int(c.flags));
        const nhood::LotDescription lot = turnedLot(c.turns, c.flags);
        EXPECT_EQ(scene::effectTiles(lot), c.tiles);
        const scene::LotFootprint footprint = scene::lotFootprint(lot);
        // The middle of the tiles times 10 is their sum times 5: tiles 10..13 by 20..22 give 115
        // and 210. The height is the elevation 7 plus 2.
        EXPECT_EQ(footprint.effectPoint,
                  (std::array<float, 3>{float(c.tiles[0] + c.tiles[2]) * 5, float(c.tiles[1] + c.tiles[3]) * 5, 9}));
    }
}

TEST(LotFootprints, beachSidesAndApartmentValuesComeOnlyWithTheirFlagsAndTypes) {
    nhood::LotDescription lot = turnedLot(0);
    // Every bit below 0x80 is set and still gives no beach side; the side itself comes from
    // baseRotation, not from rotation.
    lot.infoWord = 0x7F;
    EXPECT_FALSE(scene::lotFootprint(lot).beachSide.has_value());
    lot.infoWord = 0x80;
    lot.baseRotation = 2;
    EXPECT_EQ(scene::lotFootprint(lot).beachSide, std::optional<std::uint8_t>(2));

    // The tenants' lot fields carry float bit patterns here, read only for type 8; type 9 takes
    // apartmentBase instead, and type 1 neither.
    lot.tenants = {{.lot = std::bit_cast<std::uint32_t>(1.5f)}, {.lot = std::bit_cast<std::uint32_t>(-2.25f)}};
    lot.apartmentBase = 31;
    lot.lotType = 8;
    const scene::LotFootprint base = scene::lotFootprint(lot);
    EXPECT_EQ(base.subLotValues, std::optional<std::vector<float>>({1.5f, -2.25f}));
    EXPECT_EQ(base.typeValue, 0);
    lot.lotType = 9;
    const scene::LotFootprint sub = scene::lotFootprint(lot);
    EXPECT_FALSE(sub.subLotValues.has_value());
    EXPECT_EQ(sub.typeValue, 31);
    lot.lotType = 1;
    EXPECT_FALSE(scene::lotFootprint(lot).subLotValues.has_value());
    EXPECT_EQ(scene::lotFootprint(lot).typeValue, 0);
}

TEST(LotFootprints, aLotsPackageIsNamedByItsNeighborhoodFolderAndNumber) {
    EXPECT_EQ(scene::lotPackagePath("/saves/Neighborhoods/N003", 12),
              std::filesystem::path("/saves/Neighborhoods/N003/Lots/N003_Lot12.package"));
}

// --- footprints of a built neighborhood ---

class NeighborhoodFootprints : public NeighborhoodScene {
protected:
    void SetUp() override {
        folder.terrain(terrainRecord(40, 40, [](int, int) { return kFlat; }));
    }
};

TEST_F(NeighborhoodFootprints, theFootprintPlacementPutsPointsWhereTheImposterIs) {
    // Four version-18 lots, one a turn, and a version-7 one, which has no late orientation and so no turn.
    const test::ImposterGroup walls = squareGroup("walls", 1, 2, 6, 3, 4);
    // The lots stand five cells apart in y, so one turned to be 3 deep doesn't reach the next.
    for (int turns = 0; turns < 4; ++turns) {
        const auto number = std::uint32_t(1 + turns);
        folder.lot({.number = number,
                    .x = 10,
                    .y = std::uint32_t(5 * turns),
                    .width = 3,
                    .depth = 2,
                    .side = 1,
                    .rotation = std::uint8_t(1 + turns),
                    .elevation = 7,
                    .groundTexture = "lot-grass"});
    }
    folder.olderLot({.number = 5, .x = 30, .y = 30, .width = 2, .depth = 4, .side = 3, .elevation = 2});
    folder.write();
    for (std::uint32_t number = 1; number <= 5; ++number)
        wallImposter(1, 2, 6, 3, 4).write(folder.lotPackage(number));
    openInstall();
    const scene::NeighborhoodSceneStats stats = build();
    ASSERT_EQ(stats.lotFootprints.size(), 5u);
    ASSERT_EQ(terrain().imposterParts.size(), 5u);
    for (std::size_t lot = 0; lot < 5; ++lot) {
        SCOPED_TRACE(lot);
        const scene::LotFootprint& footprint = stats.lotFootprints[lot];
        const scene::PaintedTerrain::ImposterPart& part = terrain().imposterParts[lot];
        EXPECT_EQ(part.lot, footprint.lotId);
        EXPECT_TRUE(footprint.hasImposter);
        EXPECT_EQ(footprint.groundTexture, lot < 4 ? "lot-grass" : "");
        for (std::size_t v = 0; v < 4; ++v) {
            // These are the raw vertices of the same square the packages hold; moved by the
            // footprint's placement they must land on the vertices the build has already placed.
            std::array<float, 3> point{walls.positions[v * 3], walls.positions[v * 3 + 1], walls.positions[v * 3 + 2]};
            footprint.placement.apply(point.data(), true);
            const float* placed = part.vertices.data() + v * scene::kFloatsPerImposterVertex;
            for (std::size_t axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(point[axis], placed[axis], 1e-3f) << v << " " << axis;
        }
    }
    EXPECT_EQ(stats.lotFootprints[4].toX - stats.lotFootprints[4].fromX, 20); // unturned
    EXPECT_EQ(stats.lotFootprints[1].toX - stats.lotFootprints[1].fromX, 20); // one turn: swapped
}

TEST_F(NeighborhoodFootprints, aLotFlaggedWithoutImposterOrWithoutPackageGetsOnlyItsFootprint) {
    // Lot 1 gets a real package, so only its flag can keep its imposter out. Lot 2 has a folder at
    // the package's path, which counts as no package and isn't listed among the problems.
    folder.lot({.number = 1, .flags = scene::kNoImposterFlag}).lot({.number = 2}).lot({.number = 3});
    folder.write();
    wallImposter().write(folder.lotPackage(1));
    wallImposter().write(folder.lotPackage(3));
    std::filesystem::create_directory(folder.lotPackage(2)); // a folder where the package would be
    openInstall();
    const scene::NeighborhoodSceneStats stats = build();
    ASSERT_EQ(stats.lotFootprints.size(), 3u);
    EXPECT_FALSE(stats.lotFootprints[0].hasImposter);
    EXPECT_FALSE(stats.lotFootprints[1].hasImposter);
    EXPECT_TRUE(stats.lotFootprints[2].hasImposter);
    EXPECT_EQ(stats.imposterLotCount, 1u);
    ASSERT_EQ(stats.imposterLots.size(), 1u);
    EXPECT_EQ(stats.imposterLots[0].description.lotNumber, 3u);
    EXPECT_EQ(stats.imposterLots[0].packagePath, folder.lotPackage(3).string());
    EXPECT_FALSE(stats.imposterLots[0].cacheRead);
    ASSERT_EQ(terrain().imposterParts.size(), 1u);
    EXPECT_EQ(terrain().imposterParts[0].lot, 3u);
    EXPECT_TRUE(assets->problems.empty());
}

} // namespace
} // namespace wrn::test
