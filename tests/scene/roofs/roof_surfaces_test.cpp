/*
 * Checks that LotRoofSurfaces gives the same answers as the scene code it is compared with:
 * sensibleRoof, RoofGrid and Heights. The first test asks both sides the same questions and
 * compares the results exactly, so for the most part it pins agreement rather than particular
 * values. The second passes the object to PlacementRoofs over a built lot and checks the height
 * and the tooLow answers that come out.
 */
#include "scene/roofs/roof_surfaces.h"

#include "scene/lot/heights.h"
#include "scene/roofs/roof_fixtures.h"
#include "scene/roofs/roof_shapes.h"
#include "sim/placement/placement_roofs.h"
#include "support/lot_builder.h"

#include <gtest/gtest.h>

namespace wrn::test {
namespace {

TEST(LotRoofSurfaces, AnswerAsTheRoofShapesAndHeights) {
    const scene::LotRoofSurfaces surfaces;
    for (const roofs::Roof& roof : {roofEntry(4, 0, 0, 2, 3), roofEntry(4, 0, 0, 300, 3), roofEntry(5, 0, NAN, 2, 3)})
        EXPECT_EQ(surfaces.sensible(roof), scene::sensibleRoof(roof));

    const roofs::Roof gable = roofEntry(4, 0, 0, 2, 3);
    std::unique_ptr<const sim::RoofSurface> surface = surfaces.surface(gable, 1.5f);
    std::optional<scene::RoofGrid> grid = scene::RoofGrid::of(gable, 1.5f, nullptr);
    // Both checks stop the test on failure, since the loop below dereferences surface and grid.
    ASSERT_TRUE(surface);
    ASSERT_TRUE(grid);
    for (auto [x, y] : {std::pair{0.25f, 1.5f}, {-0.5f, 3.5f}, {-0.6f, 1.0f}, {1.0f, 5.0f}, {2.2f, 0.1f}}) {
        EXPECT_EQ(surface->inGrid(x, y), grid->inGrid(x, y)) << x << " " << y;
        EXPECT_EQ(surface->surfaceAt(x, y), grid->surface(x, y)) << x << " " << y;
        for (int level : {-1, 0, 1})
            EXPECT_EQ(surface->heightFrom(x, y, level), grid->heightFrom(x, y, level)) << x << " " << y;
    }
    EXPECT_FALSE(surfaces.surface(roofEntry(7, 0, 0, 2, 3), 0));
    EXPECT_FALSE(surfaces.surface(roofEntry(16, 0, 0, 2, 3), 0)); // pagodas need the tuning
    EXPECT_FALSE(surfaces.surface(roofEntry(12, 0, 0, 2, 3), 0)); // only straight roofs have a grid

    LotBuilder builder(3, 3, 2);
    builder.height(1, 2, 1, 4.5f).height(0, 1, 1, 0.25f);
    const scene::Heights heights(builder.lot());
    for (auto [level, x, y] : {std::array{1, 2, 1}, {0, 1, 1}, {3, 2, 1}, {0, 9, 9}})
        EXPECT_EQ(surfaces.corner(builder.lot(), level, x, y), heights.corner(level, float(x), float(y)))
            << level << " " << x << " " << y;
    // An absolute value beside the comparison: corner (2, 1) was set to 4.5 at level 1, and level
    // 3 stands two levels higher, so 6 is added and the answer is 10.5.
    EXPECT_EQ(surfaces.corner(builder.lot(), 3, 2, 1), 4.5f + 6);
}

TEST(LotRoofSurfaces, PlacementFindsAGableTooLowJustInsideItsWallLine) {
    LotBuilder builder(6, 6);
    builder.roof(roofEntry(4, 0, 0, 2, 3));
    const scene::LotRoofSurfaces surfaces;
    const sim::PlacementRoofs placement(builder.lot(), surfaces);
    // The count has to be asserted before roofs[0] is indexed.
    ASSERT_EQ(placement.roofs.size(), 1u);
    ASSERT_TRUE(placement.roofs[0].grid);
    EXPECT_NEAR(placement.roofs[0].grid->heightFrom(0.25f, 1.5f, 0), 0.33f, 1e-6f);
    EXPECT_TRUE(placement.tooLow(0.25f, 1.5f, 0));
    EXPECT_FALSE(placement.tooLow(4, 1.5f, 0)); // a tile outside the roof
}

} // namespace
} // namespace wrn::test
