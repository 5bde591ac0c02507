/*
 * Checks what the shadow grid is made from, apart from the sun shadow itself. Lots made with a
 * builder go through fromLot, while hand-filled Inputs go straight to build or are first widened
 * by around. Results are read back as heights per texel, 8 texels to a tile. The sun stands
 * straight overhead in the build calls, so only the drawn tops matter here. The last test looks up
 * fence heights in a scene's meshes and needs no lot.
 */
#include "scene/model/scene.h"
#include "scene/shadows/lot_shadow.h"
#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wrn::scene {
namespace {

constexpr std::array<float, 3> kHighSun{0, 0, 1};

roofs::Roof roofOf(std::uint32_t id, std::int32_t storey, std::uint32_t kind, float x1, float y1, float x2, float y2) {
    roofs::Roof roof;
    roof.id = id;
    roof.level = storey;
    roof.x1 = x1;
    roof.y1 = y1;
    roof.x2 = x2;
    roof.y2 = y2;
    roof.shape = kind;
    roof.slope = 0.5f;
    return roof;
}

// Texels lie row by row: column 2 of row 1 in a grid 80 wide is entry 2 + 1 * 80 = 82. The range
// is not checked, so callers must stay inside the grid.
float topOf(const lotshadow::Grid& grid, int c, int r) { return grid.tops[std::size_t(c + r * grid.width)]; }

TEST(LotShadowInputs, FromALotsFloorsHeightsAndWalls) {
    test::LotBuilder builder(3, 2, 2);
    // The builder takes the storey first, the callbacks take it after x and y: height(0, 1, 1,
    // 0.5) comes back as corner(1, 1, 0), and floor(1, 2, 1, 3, 7) as hasFloor(2, 1, 1, 3).
    builder.height(0, 1, 1, 0.5f).height(1, 1, 1, 4).floor(1, 2, 1, 3, 7);
    builder.wall(1, 0, {0, 1}, {2, 1}, 11).wall(2, 1, {3, 0}, {3, 2}, 12);
    // Only layer 11 has a fence height, so the wall on layer 12 must come out with hasHeight
    // false.
    const auto fences = [](unsigned layer) { return layer == 11 ? std::optional<float>(1.25f) : std::nullopt; };
    const lotshadow::Inputs in = lotshadow::fromLot(builder.lot(), fences, {});
    EXPECT_EQ(in.width, 3);
    EXPECT_EQ(in.height, 2);
    EXPECT_EQ(in.levels, 2);
    EXPECT_EQ(in.offset, 0);
    EXPECT_FALSE(in.groundHeight);
    ASSERT_TRUE(in.corner && in.hasFloor);
    EXPECT_FLOAT_EQ(in.corner(1, 1, 0), 0.5f);
    EXPECT_FLOAT_EQ(in.corner(1, 1, 1), 4);
    EXPECT_TRUE(in.hasFloor(2, 1, 1, 3));
    EXPECT_FALSE(in.hasFloor(2, 1, 1, 2));
    EXPECT_FALSE(in.hasFloor(2, 1, 0, 3));
    EXPECT_FALSE(in.hasFloor(5, 1, 1, 3));
    ASSERT_EQ(in.walls.size(), 2u);
    EXPECT_EQ(in.walls[0].level, 0);
    EXPECT_EQ((std::array<int, 4>{in.walls[0].x0, in.walls[0].y0, in.walls[0].x1, in.walls[0].y1}),
              (std::array<int, 4>{0, 1, 2, 1}));
    EXPECT_TRUE(in.walls[0].hasHeight);
    EXPECT_EQ(in.walls[0].height, 1.25f);
    EXPECT_EQ(in.walls[1].level, 1);
    EXPECT_FALSE(in.walls[1].hasHeight);
    ASSERT_TRUE(in.roofs);
    EXPECT_TRUE(in.roofs->empty());

    // The inputs keep their own copy of the lot's grids.
    lotshadow::Inputs copy;
    {
        test::LotBuilder gone(3, 2, 2);
        gone.height(1, 0, 0, 5).floor(1, 0, 0, 0, 1);
        copy = lotshadow::fromLot(gone.lot(), {}, {});
    }
    EXPECT_FLOAT_EQ(copy.corner(0, 0, 1), 5);
    EXPECT_TRUE(copy.hasFloor(0, 0, 1, 0));
}

TEST(LotShadowInputs, ALotWithoutAFloorGridGivesNothing) {
    test::LotBuilder builder(3, 2, 1);
    // With this grid erased, fromLot leaves the sizes at 0 and corner unset, and build answers
    // such inputs with an empty grid.
    builder.lot().grids.erase(0);
    const lotshadow::Inputs in = lotshadow::fromLot(builder.lot(), {}, {});
    EXPECT_EQ(in.width, 0);
    EXPECT_FALSE(in.corner);
    EXPECT_EQ(lotshadow::build(in, kHighSun).width, 0);
}

TEST(LotShadowRoofs, AnUpperStoreysRoofWinsWhereTheyOverlap) {
    test::LotBuilder builder(10, 10, 3);
    // Added upper first and out of identifier order.
    builder.floor(0, 0, 0, 0, 1)
        .roof(roofOf(9, 1, 3, 2, 2, 6, 6))
        .roof(roofOf(5, 0, 3, 3, 3, 7, 7))
        .roof(roofOf(4, 1, 6, 0, 0, 1, 1));
    const lotshadow::Inputs in = lotshadow::fromLot(builder.lot(), {}, {});
    // The list is ordered by storey and then by identifier: 5 on storey 0, then 4 and 9 on storey
    // 1.
    ASSERT_EQ(in.roofs->size(), 3u);
    ASSERT_TRUE((*in.roofs)[0].grid && (*in.roofs)[1].grid && (*in.roofs)[2].grid);
    EXPECT_EQ((*in.roofs)[0].grid->level, 0);
    EXPECT_EQ((*in.roofs)[1].grid->kind, 6);
    EXPECT_EQ((*in.roofs)[2].grid->kind, 3);
    EXPECT_EQ((*in.roofs)[2].grid->level, 1);
    const RoofGrid& upper = *(*in.roofs)[2].grid;
    const lotshadow::Grid grid = lotshadow::build(in, kHighSun);
    // These texels lie under both roofs: 40 / 8 = 5 is inside 2 to 6 and inside 3 to 7. Roof
    // heights are taken at c / 8, the texel's low corner, not at its centre.
    for (const auto& [c, r] : {std::pair{40, 40}, {33, 44}, {24, 28}})
        EXPECT_FLOAT_EQ(topOf(grid, c, r), upper.heightFrom(float(c) / 8, float(r) / 8, upper.level)) << c << " " << r;
    const RoofGrid& lower = *(*in.roofs)[0].grid;
    // The lower roof was given as ending at 7, yet it still covers 59 / 8 = 7.375. At 60 / 8 = 7.5
    // the ground is bare again.
    EXPECT_FLOAT_EQ(topOf(grid, 59, 59), lower.heightFrom(7.375f, 7.375f, lower.level));
    EXPECT_EQ(topOf(grid, 60, 60), 0);
}

TEST(LotShadowRoofs, AGridRoofReachingPastTheLimitIsSkipped) {
    lotshadow::Inputs in;
    in.width = in.height = 4;
    in.levels = 1;
    in.corner = [](int, int, int) { return 0.0f; };
    const lotshadow::Grid bare = lotshadow::build(in, kHighSun);
    // The limit falls between these two starts. Past it the whole roof is dropped, even the part
    // over the lot, so texel 0 keeps its ground height.
    for (float from : {-254.0f, -255.75f}) {
        std::optional<RoofGrid> roof = RoofGrid::of(roofOf(1, 0, 3, from, 0, 2, 2), 0, nullptr);
        ASSERT_TRUE(roof) << from;
        in.roofs = std::make_shared<const std::vector<ShadowRoof>>(std::vector<ShadowRoof>{{roof, {}}});
        const lotshadow::Grid grid = lotshadow::build(in, kHighSun);
        EXPECT_EQ(grid.tops == bare.tops, from < -255) << from;
        EXPECT_EQ(grid.tops[0] == bare.tops[0], from < -255) << from;
    }
}

TEST(LotShadowRoofs, ADiagonalRoofPastTheEdgeDrawsOnlyWhatLiesOnTheGrid) {
    const std::optional<DiagonalRoof> roof = DiagonalRoof::of(roofOf(1, 0, 12, 9, 3, 9, 9), 0, nullptr);
    ASSERT_TRUE(roof);
    bool pastTheEdge = false;
    for (const auto& [tx, ty] : roof->tiles)
        pastTheEdge = pastTheEdge || tx >= 10;
    // Guards the test's premise: if no tile lay past column 9, the build below would prove nothing
    // about the edge.
    ASSERT_TRUE(pastTheEdge);
    lotshadow::Inputs in;
    in.width = in.height = 10;
    in.levels = 1;
    in.corner = [](int, int, int) { return 0.0f; };
    in.roofs = std::make_shared<const std::vector<ShadowRoof>>(std::vector<ShadowRoof>{{{}, roof}});
    const lotshadow::Grid grid = lotshadow::build(in, kHighSun);
    ASSERT_EQ(grid.width, 80);
    // 72 / 8 = 9 and 48 / 8 = 6. The check above zero rules out a match between two empty heights.
    EXPECT_FLOAT_EQ(topOf(grid, 72, 48), roof->height(9, 6));
    EXPECT_GT(topOf(grid, 72, 48), 0);
}

TEST(LotShadowAround, AMarginOfGroundAroundTheLot) {
    lotshadow::Inputs in;
    in.width = in.height = 10;
    in.levels = 2;
    // Each argument has its own decimal weight, so a result tells which corner was asked: 1000 is
    // corner (0, 0) of level 1.
    in.corner = [](int x, int y, int level) { return float(x) + 100 * float(y) + 1000 * float(level); };
    in.hasFloor = [](int x, int y, int level, int quadrant) { return x == 0 && y == 9 && level == 1 && quadrant == 2; };
    in.groundHeight = [](float x, float y) { return x + 100 * y; };
    in.walls = {{1, 0, 0, 1, 0, true, 2}};
    in.roofs = std::make_shared<const std::vector<ShadowRoof>>();

    EXPECT_EQ(lotshadow::around(in, 0).width, 0);
    EXPECT_FALSE(lotshadow::around(in, 0).corner);
    EXPECT_EQ(lotshadow::around(in, -1).width, 0);

    const lotshadow::Inputs wide = lotshadow::around(in, 4);
    EXPECT_EQ(wide.width, 18);
    EXPECT_EQ(wide.height, 18);
    EXPECT_EQ(wide.levels, 2);
    EXPECT_EQ(wide.offset, 4);
    // The pointers are equal, so the roofs stay in the lot's own coordinates, while the wall is
    // shifted by the margin from (0, 0) to (4, 4).
    EXPECT_EQ(wide.roofs, in.roofs);
    ASSERT_EQ(wide.walls.size(), 1u);
    const lotshadow::Wall& wall = wide.walls[0];
    EXPECT_EQ((std::array<int, 4>{wall.x0, wall.y0, wall.x1, wall.y1}), (std::array<int, 4>{4, 4, 5, 4}));
    EXPECT_EQ(wall.level, 1);
    EXPECT_TRUE(wall.hasHeight);
    EXPECT_EQ(wall.height, 2);
    EXPECT_EQ(wide.corner(4, 4, 1), 1000);
    EXPECT_EQ(wide.corner(0, 0, 0), 0);
    // 17 - 4 = 13 is clamped to corner 10 and 2 - 4 = -2 to corner 0, which gives 10. Ten tiles
    // have corners 0 to 10.
    EXPECT_EQ(wide.corner(17, 2, 0), 10);
    EXPECT_EQ(wide.corner(6, 20, 0), 2 + 1000);
    EXPECT_TRUE(wide.hasFloor(4, 13, 1, 2));
    EXPECT_FALSE(wide.hasFloor(0, 9, 1, 2));
    // 3 - 4 = -1 must not be clamped as corners are: that would land on tile 0, which has the
    // floor, and spread it into the margin.
    EXPECT_FALSE(wide.hasFloor(3, 13, 1, 2));
    EXPECT_FLOAT_EQ(wide.groundHeight(4.5f, 4.25f), 0.5f + 25);
    EXPECT_FLOAT_EQ(wide.groundHeight(-3, 30), 1000);
    EXPECT_FLOAT_EQ(lotshadow::around(wide, 1).offset, 5);

    lotshadow::Inputs bare = in;
    bare.hasFloor = {};
    bare.groundHeight = {};
    const lotshadow::Inputs plain = lotshadow::around(bare, 2);
    EXPECT_FALSE(plain.hasFloor);
    EXPECT_FALSE(plain.groundHeight);
    bare.width = 257;
    EXPECT_EQ(lotshadow::around(bare, 2).width, 0);
}

TEST(LotShadowFences, FenceTopIsTheHighestVertexAtMostSixteen) {
    Scene scene;
    const auto mesh = [&](std::string name, std::vector<float> positions) {
        Mesh m;
        m.name = std::move(name);
        m.primitives.push_back({});
        m.primitives.back().positions = std::move(positions);
        scene.meshes.push_back(std::move(m));
    };
    mesh("Picket", {0, 0, 1.5f, 0, 0, 40, 0, 0, std::nanf("")});
    mesh("picket", {0, 0, 0.75f, 9, 9, 2});
    mesh("Sunk", {0, 0, -1, 0, 0, -2});
    mesh("tall", {0, 0, 16, 0, 0, 17});
    struct Row {
        std::string name, fallback;
        float expected;
    };
    // "PICKET" matches both spellings and takes the highest usable z of the two meshes: 40 is over
    // the limit and NaN is no height, which leaves 1.5, 0.75 and 2. A mesh wholly below zero gives
    // 0. The name "none" gives 0 although its fallback exists, so a fallback does not stand in for
    // a name without a mesh.
    const Row rows[] = {
        {"PICKET", "tall", 2}, {"", "Tall", 16}, {"sunk", "", 0}, {"none", "tall", 0}, {"", "", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(lotshadow::fenceTop(scene, row.name, row.fallback), row.expected) << row.name;
}

} // namespace
} // namespace wrn::scene
