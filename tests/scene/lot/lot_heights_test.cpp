/*
 * Checks what scene::setLotHeights puts on a scene: the functions heightAt, standHeight and
 * floorHeight, and the ground and top levels. Most tests build a sloped lot, install the functions
 * and compare their answers with a Heights over the same lot. That Heights may read the lot's grid
 * in place, so the lot stays alive beside it; the installed functions must work without the lot.
 */
#include "scene/lot/heights.h"
#include "scene/model/scene.h"
#include "scene/water/terrain_water.h"
#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <memory>

namespace wrn::test {
namespace {

using scene::Heights;

// As standHeight's fifth argument this moves the point it reads by half a tile, in the direction
// given by the fourth: direction 0 takes x from 1 to 1.5, direction 2 takes y from 1.5 to 1.
constexpr short kEdgeSide = 4;
// As standHeight's last argument this lets pond water count on the ground level.
constexpr short kFloats = 0x4000;

// Two stored storeys, the lowest one below the ground: grid 1 is the ground storey, level 1. Heights rise along
// x, so a move along x shows.
LotBuilder slopedLot() {
    // Three tiles a side have four corners, hence the inclusive bounds below. Corner (2, 1) of
    // level 1 gets 3 + 2 + 0.1 = 5.1.
    LotBuilder builder(3, 3, 2, -1);
    for (int g = 0; g < 2; ++g)
        for (int x = 0; x <= 3; ++x)
            for (int y = 0; y <= 3; ++y)
                builder.height(g, x, y, float(3 * g + x) + 0.1f * float(y));
    return builder;
}

TEST(LotHeights, HeightAtIsTheSurfaceOfTheLevelsGrid) {
    LotBuilder builder = slopedLot();
    builder.floor(1, 0, 0, 0, 1); // the storey helpers measure the storeys against grid 0
    // Storeys start at -1 here, so storey 0 is grid level 1, which is the topLevel expected below.
    builder.lot().worldBounds.emplace().maxLevel = 0;
    scene::Scene scene;
    scene::setLotHeights(scene, builder.lot());
    const Heights heights(builder.lot());
    ASSERT_TRUE(scene.heightAt);
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1.25f, 2.5f}, {2.9f, 0.1f}}) {
        EXPECT_FLOAT_EQ(scene.heightAt(1, x, y), heights.surface(1, x, y));
        EXPECT_FLOAT_EQ(scene.heightAt(0, x, y), heights.surface(0, x, y));
        // Level 2 is above the two stored levels, so this covers the fallback of `surface` as
        // well.
        EXPECT_FLOAT_EQ(scene.heightAt(2, x, y), heights.surface(2, x, y));
    }
    EXPECT_EQ(scene.groundLevel, 1);
    EXPECT_EQ(scene.topLevel, 1);
}

TEST(LotHeights, StandHeightStandsAnEdgeObjectHalfATileIn) {
    LotBuilder builder = slopedLot();
    scene::Scene scene;
    scene::setLotHeights(scene, builder.lot());
    const Heights heights(builder.lot());
    ASSERT_TRUE(scene.standHeight);
    // The moved point gives 3 + 1.5 + 0.15 = 4.65; without the move it would be 4.15, as the next
    // line expects.
    EXPECT_FLOAT_EQ(scene.standHeight(1, 1, 1.5f, 0, kEdgeSide, 0), heights.blended(1, 1.5f, 1.5f));
    EXPECT_FLOAT_EQ(scene.standHeight(1, 1, 1.5f, 0, 0, 0), heights.blended(1, 1, 1.5f));
    EXPECT_NEAR(scene.standHeight(1, 1, 1.5f, 2, kEdgeSide, 0), heights.blended(1, 1, 1), 1e-5f);
    // Above the stored storeys the height is extrapolated, unlike heightAt.
    EXPECT_FLOAT_EQ(scene.standHeight(2, 1, 1, 0, 0, 0), heights.blended(2, 1, 1));
}

TEST(LotHeights, AFloatingObjectOnTheGroundTakesTheHigherPondWaterAtItsOwnPoint) {
    LotBuilder builder = slopedLot();
    for (int y = 0; y <= 3; ++y) { // water at 5.5 over x 0 and 1, above the ground there (3 and 4)
        builder.pond(0, y, 5.5f);
        builder.pond(1, y, 5.5f);
    }
    scene::Scene scene;
    scene::setLotHeights(scene, builder.lot());
    const Heights heights(builder.lot());
    const terrain::Array2D& pond = builder.lot().flatGrids.at(scene::terrainwater::kPondGrid);
    const std::optional<float> water = scene::terrainwater::heightAt(pond, 0.5f, 1);
    ASSERT_TRUE(water);
    // The ground half a tile in is 3 + 1 + 0.1 = 4.1. The water has to be higher, or the next
    // expectation couldn't tell it from the ground.
    ASSERT_GT(*water, heights.blended(1, 1, 1));
    // The water is read at the unmoved point, the ground half a tile in.
    EXPECT_FLOAT_EQ(scene.standHeight(1, 0.5f, 1, 0, kEdgeSide, kFloats), *water);
    // The same point without the floating flag ignores the pond.
    EXPECT_FLOAT_EQ(scene.standHeight(1, 0.5f, 1, 0, kEdgeSide, 0), heights.blended(1, 1, 1));
    // Where the ground stands above the water, the ground.
    EXPECT_FLOAT_EQ(scene.standHeight(1, 2, 1, 0, 0, kFloats), heights.blended(1, 2, 1));
    // Only the ground level floats.
    EXPECT_FLOAT_EQ(scene.standHeight(2, 0.5f, 1, 0, 0, kFloats), heights.blended(2, 0.5f, 1));
}

TEST(LotHeights, FloorHeightAnswersForFlooredCellsOfTheFloorGrid) {
    LotBuilder builder = slopedLot();
    // The one floored cell used here is (1, 2) on level 1, and its height is that of the corner
    // with the same indices: 3 + 1 + 0.2 = 4.2.
    builder.floor(1, 1, 2, 3, 7);
    scene::Scene scene;
    scene::setLotHeights(scene, builder.lot());
    const Heights heights(builder.lot());
    ASSERT_TRUE(scene.floorHeight);
    bool inGrid = false;
    EXPECT_EQ(scene.floorHeight(1, 1, 2), heights.at(1, 1, 2, inGrid));
    struct Row {
        int g, x, y;
    };
    // Each row misses that cell in one way: an unfloored neighbour, a negative level or index,
    // level 2 above the stored ones, or index 3, which is a valid corner but past the last tile.
    for (const Row& row :
         {Row{1, 2, 2}, Row{-1, 1, 2}, Row{1, -1, 2}, Row{1, 1, -2}, Row{2, 1, 2}, Row{1, 3, 2}, Row{1, 1, 3}})
        EXPECT_EQ(scene.floorHeight(row.g, row.x, row.y), std::nullopt) << row.g << " " << row.x << " " << row.y;
}

TEST(LotHeights, FloorHeightStaysEmptyUnlessTheLowestGridIsAnEightByteFloorGrid) {
    LotBuilder withoutFloor = slopedLot();
    scene::Scene scene;
    // A function left from earlier use must be cleared, not kept, when the new lot has no floor
    // grid.
    scene.floorHeight = [](int, int, int) { return std::optional<float>(1); };
    scene::setLotHeights(scene, withoutFloor.lot());
    EXPECT_FALSE(scene.floorHeight);

    LotBuilder narrowFloor = slopedLot();
    narrowFloor.lot().grids[0] = emptyGrid(2, 3, 3, 4);
    scene::setLotHeights(scene, narrowFloor.lot());
    EXPECT_FALSE(scene.floorHeight);
}

TEST(LotHeights, ALotWithoutHeightsStandsAtTheStoreys) {
    content::Lot lot;
    scene::Scene scene;
    scene::setLotHeights(scene, lot);
    // Without heights the scene puts level 1 at 0 and adds 3 for each level above, so level 3 is
    // at 6. A Heights over such a lot counts from level 0 instead and puts level 1 at 3.
    EXPECT_FLOAT_EQ(scene.heightAt(1, 2, 2), 0.0f);
    EXPECT_FLOAT_EQ(scene.heightAt(3, 2, 2), 6.0f);
    // With neither heights nor a pond, the edge and floating flags change nothing.
    EXPECT_FLOAT_EQ(scene.standHeight(2, 1, 1, 0, kEdgeSide, kFloats), 3.0f);
    EXPECT_EQ(scene.groundLevel, 0);
}

TEST(LotHeights, TheFunctionsAnswerAfterTheLotIsGone) {
    auto builder = std::make_unique<LotBuilder>(slopedLot());
    builder->floor(1, 1, 1, 0, 3).pond(0, 0, 9);
    scene::Scene scene;
    scene::setLotHeights(scene, builder->lot());
    const float height = scene.heightAt(1, 1.5f, 1.5f);
    const float stand = scene.standHeight(1, 0.2f, 0.2f, 0, 0, kFloats);
    const std::optional<float> floor = scene.floorHeight(1, 1, 1);
    // Destroying the builder takes the lot's height, floor and pond grids with it, so the
    // functions need their own hold on that data.
    builder.reset();
    EXPECT_EQ(scene.heightAt(1, 1.5f, 1.5f), height);
    EXPECT_EQ(scene.standHeight(1, 0.2f, 0.2f, 0, 0, kFloats), stand);
    EXPECT_EQ(scene.floorHeight(1, 1, 1), floor);
    // Two empty optionals compare equal, so this makes sure that a real floor height was compared.
    EXPECT_TRUE(floor);
}

} // namespace
} // namespace wrn::test
