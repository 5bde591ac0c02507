/*
 * Checks SkirtGround, which tells how high the ground is in and around a lot, and lotSkirtArea,
 * which picks the terrain cells it covers. lotGround samples the lot's own heights, skirtTriangles
 * interpolates a terrain tile, and groundHeight and tileGround choose or blend between them. Tiles
 * along the lot's sides are bent so that both surfaces meet, which needs usable lot heights as
 * well as the smooth switch. Most tests take their terrain, footprint, heights and area from
 * GroundCase.
 */
#include "scene/skirt/skirt_ground.h"

#include "scene/skirt/skirt_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace wrn::test {
namespace {

using scene::skirt::SkirtGround;

// A 12 x 12 terrain whose corners tell x and y apart, and a 20 x 20 tile lot over cells 3 to 5 raised by 5, its
// corner heights 0.1 x y so that bilinear sampling is exact and nearest sampling is not.
struct GroundCase {
    // Swapped axes show up here: corner (3, 4) is 11 and corner (4, 3) is 10.
    scene::PaintedTerrain terrain = skirtTerrain(12, 12, [](int x, int y) { return float(x + 2 * y); });
    scene::LotFootprint footprint = skirtFootprint(30, 30, 50, 50, 5);
    scene::Heights heights = lotHeights(21, 21, [](int x, int y) { return 0.1f * float(x * y); });
    // Has to follow `terrain` and `footprint`, which its initializer reads. The lot's cells 3 to 5
    // widened by 3 give 0 to 8.
    scene::SkirtArea area = scene::lotSkirtArea(terrain, footprint, 3);

    SkirtGround ground(bool smooth, const scene::Heights* h) const {
        return SkirtGround(terrain, footprint, area, h, 0, smooth);
    }
};

TEST(LotSkirtArea, RoundsHalvesAwayFromZeroWidensAndClamps) {
    struct Case {
        const char* name;
        std::array<float, 4> lot; // from x, from y, to x, to y
        int margin;
        scene::SkirtArea expected;
    };
    // Rounding comes before widening. In the first case 2.5, 3.5, 7.49 and 8.5 cells round to 3,
    // 4, 7 and 9, and the margin of 2 makes them 1, 2, 9 and 11. In the second, x would run from
    // -6 to 22 and is cut to the terrain's corners 0 to 19.
    const std::vector<Case> cases{
        {"halvesRoundUp", {25, 35, 74.9f, 85}, 2, {1, 2, 9, 11}},
        {"negativeHalfRoundsAwayAndClampsToZero", {-25, 0, 190, 150}, 3, {0, 0, 19, 15}},
        {"justBelowAHalfRoundsDown", {24.9f, 34.9f, 44.9f, 54.9f}, 1, {1, 2, 5, 6}},
        {"marginZeroIsTheLot", {30, 30, 50, 50}, 0, {3, 3, 5, 5}},
    };
    const scene::PaintedTerrain terrain = skirtTerrain(20, 16, [](int, int) { return 0.0f; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const scene::SkirtArea a =
            scene::lotSkirtArea(terrain, skirtFootprint(c.lot[0], c.lot[1], c.lot[2], c.lot[3]), c.margin);
        EXPECT_EQ(a.x0, c.expected.x0);
        EXPECT_EQ(a.y0, c.expected.y0);
        EXPECT_EQ(a.x1, c.expected.x1);
        EXPECT_EQ(a.y1, c.expected.y1);
    }
}

TEST(SkirtGround, LotBorderCornersTakeTheLotsHeightsAndOthersTheTerrains) {
    const GroundCase g;
    const SkirtGround ground = g.ground(false, &g.heights);
    EXPECT_EQ(ground.lotX0, 3);
    EXPECT_EQ(ground.lotX1, 5);
    struct Case {
        int x, y;
        float expected;
    };
    // Ten lot tiles lie between neighbouring terrain corners. Corner (5, 4) is the lot's (20, 10)
    // and stands at 5 + 0.1 * 200 = 25, where the terrain alone would give 5 + 8 = 13.
    const std::vector<Case> cases{
        {3, 3, 5.0f},         // the lot's (0, 0)
        {5, 4, 5.0f + 20.0f}, // the lot's (20, 10)
        {4, 5, 5.0f + 20.0f}, // the lot's (10, 20)
        {5, 5, 5.0f + 40.0f}, // the lot's (20, 20)
        {4, 4, 4.0f + 8.0f},  // inside the lot, not on its border
        {2, 4, 2.0f + 8.0f},  // outside
        {6, 5, 6.0f + 10.0f}, // on the border's line, past the lot
    };
    for (const Case& c : cases) {
        const std::array<float, 3> corner = ground.corner(c.x, c.y);
        EXPECT_FLOAT_EQ(corner[0], float(c.x) * 10);
        EXPECT_FLOAT_EQ(corner[1], float(c.y) * 10);
        EXPECT_NEAR(corner[2], c.expected, 1e-4f) << c.x << ' ' << c.y;
    }
}

TEST(SkirtGround, WithoutUsableLotHeightsEveryCornerIsTheTerrainsAndNoTileIsBent) {
    const GroundCase g;
    // One corner along x spans no tile, so these heights cannot be used; at 50 they would stand
    // out if they were.
    const scene::Heights narrow = lotHeights(1, 21, [](int, int) { return 50.0f; });
    const std::vector<std::pair<const char*, const scene::Heights*>> cases{{"noHeights", nullptr},
                                                                           {"oneCornerAlongX", &narrow}};
    for (const auto& [name, heights] : cases) {
        SCOPED_TRACE(name);
        // Smoothing is asked for here, yet the flag ends up false because there are no lot heights
        // to bend onto.
        const SkirtGround ground = g.ground(true, heights);
        EXPECT_FALSE(ground.hasLotHeights);
        EXPECT_FALSE(ground.smoothEdges);
        for (int y = 2; y <= 6; ++y)
            for (int x = 2; x <= 6; ++x)
                EXPECT_FLOAT_EQ(ground.corner(x, y)[2], float(x + 2 * y));
        EXPECT_FALSE(ground.edge(5, 3));
        EXPECT_FALSE(ground.edge(3, 5));
        EXPECT_FLOAT_EQ(ground.groundHeight(40, 40), ground.skirtTriangles(4, 4, 40, 40));
    }
}

TEST(SkirtGround, TrianglesSplitAlongTheLowToHighDiagonal) {
    // Only corner (8, 9), the tile's (0, 1), is raised: the (0, 0)-(1, 1) diagonal keeps it out of the lower right.
    const scene::PaintedTerrain terrain =
        skirtTerrain(12, 12, [](int x, int y) { return x == 8 && y == 9 ? 4.0f : 0; });
    const scene::LotFootprint footprint = skirtFootprint(30, 30, 50, 50);
    const SkirtGround ground(terrain, footprint, scene::lotSkirtArea(terrain, footprint, 6), nullptr, 0, false);
    // With the other diagonal this point would give 1 and the next one 3; 0 and 2 come only from
    // the split between (0, 0) and (1, 1).
    EXPECT_FLOAT_EQ(ground.skirtTriangles(8, 8, 87.5f, 82.5f), 0.0f);
    EXPECT_FLOAT_EQ(ground.skirtTriangles(8, 8, 82.5f, 87.5f), 2.0f);
    EXPECT_FLOAT_EQ(ground.skirtTriangles(8, 8, 80, 90), 4.0f);
    EXPECT_FLOAT_EQ(ground.skirtTriangles(8, 8, 70, 120), 4.0f); // clamped onto the tile
}

TEST(SkirtGround, LotGroundSamplesTheDrawnGridBilinearly) {
    const GroundCase g;
    const SkirtGround ground = g.ground(false, &g.heights);
    // 20 tiles of 4 steps need 81 samples a side, 0.25 units apart. Lot point (1.3, 2.1) falls
    // between samples, and the blend gives 5 + 0.273.
    EXPECT_EQ(ground.drawnColumns, 81);
    EXPECT_EQ(ground.drawnRows, 81);
    EXPECT_NEAR(ground.lotGround(31.3f, 32.1f), 5 + 0.1f * 1.3f * 2.1f, 1e-4f);
    EXPECT_NEAR(ground.lotGround(48.7f, 41.1f), 5 + 0.1f * 18.7f * 11.1f, 1e-3f);
    EXPECT_NEAR(ground.lotGround(10, 10), 5.0f, 1e-5f);           // clamped to the lot's first sample
    EXPECT_NEAR(ground.lotGround(60, 60), 5 + 0.1f * 400, 1e-3f); // and to its last
    EXPECT_NEAR(ground.groundHeight(31.3f, 32.1f), ground.lotGround(31.3f, 32.1f), 1e-6f);
}

TEST(SkirtGround, EdgeRingBendsOntoTheLotAlongItsEdgeAndNotACellAway) {
    const GroundCase g;
    const SkirtGround ground = g.ground(true, &g.heights);
    struct Case {
        const char* name;
        int tx, ty;
        bool side;
        float line;
    };
    // `line` is the world coordinate of the lot's edge that the tile touches, x when `side` is set
    // and y otherwise. Tile (2, 4) covers x from 20 to 30 and so touches at 30.
    const std::vector<Case> cases{{"eastSide", 5, 3, true, 50},
                                  {"eastSideUpper", 5, 4, true, 50},
                                  {"westSide", 2, 4, true, 30},
                                  {"north", 3, 5, false, 50},
                                  {"south", 4, 2, false, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SkirtGround::Edge> edge = ground.edge(c.tx, c.ty);
        ASSERT_TRUE(edge);
        EXPECT_EQ(edge->side, c.side);
        EXPECT_FLOAT_EQ(edge->line, c.line);
        const float along = float(c.side ? c.ty : c.tx) * 10 + 3.7f;
        // The lot's edge is the low side of the east and north tiles and the high side of the west
        // and south ones, so the direction away from the lot changes sign.
        const float awayDir = c.line == float(c.side ? c.tx : c.ty) * 10 ? 1.0f : -1.0f;
        auto point = [&](float d) {
            return c.side ? std::array<float, 2>{c.line + awayDir * d, along}
                          : std::array<float, 2>{along, c.line + awayDir * d};
        };
        const auto on = point(0);
        EXPECT_NEAR(ground.tileGround(c.tx, c.ty, on[0], on[1]), ground.lotGround(on[0], on[1]), 1e-4f);
        const auto far = point(10);
        EXPECT_FLOAT_EQ(ground.tileGround(c.tx, c.ty, far[0], far[1]),
                        ground.skirtTriangles(c.tx, c.ty, far[0], far[1]));
        // The bend is the gap between both surfaces at the edge. Its weight falls evenly to 0
        // across the tile's ten units, so 2.5 away it is 1 - 2.5 / 10 = 0.75.
        const auto mid = point(2.5f);
        const float bend = ground.lotGround(on[0], on[1]) - ground.skirtTriangles(c.tx, c.ty, on[0], on[1]);
        EXPECT_NEAR(ground.tileGround(c.tx, c.ty, mid[0], mid[1]),
                    ground.skirtTriangles(c.tx, c.ty, mid[0], mid[1]) + bend * 0.75f, 1e-4f);
        scene::Primitive quads;
        int emitted = 0;
        // The callback appends the vertex itself; zeros will do, as only counts are checked. The
        // tile becomes 1600 quads with four vertices of their own, hence 6400 calls.
        ground.tileQuads(quads, c.tx, c.ty, [&](float, float) {
            quads.positions.insert(quads.positions.end(), {0, 0, 0});
            ++emitted;
        });
        EXPECT_EQ(emitted, 6400);
        EXPECT_EQ(quads.indices.size(), 1600u * 6);
    }
}

TEST(SkirtGround, DiagonalCornerTilesAreOneQuadAndNeverBent) {
    const GroundCase g;
    const SkirtGround ground = g.ground(true, &g.heights);
    // These tiles meet the lot at a single corner, so they have no side to bend along and one quad
    // is enough.
    for (const auto& [tx, ty] : std::vector<std::pair<int, int>>{{2, 2}, {5, 2}, {2, 5}, {5, 5}}) {
        SCOPED_TRACE(testing::Message() << tx << ' ' << ty);
        EXPECT_FALSE(ground.edge(tx, ty));
        const float x = float(tx) * 10 + 4.2f, y = float(ty) * 10 + 0.3f;
        EXPECT_FLOAT_EQ(ground.tileGround(tx, ty, x, y), ground.skirtTriangles(tx, ty, x, y));
        scene::Primitive quad;
        std::vector<std::array<float, 2>> emitted;
        ground.tileQuads(quad, tx, ty, [&](float u, float v) {
            emitted.push_back({u, v});
            quad.positions.insert(quad.positions.end(), {0, 0, 0});
        });
        EXPECT_EQ(emitted, (std::vector<std::array<float, 2>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
        EXPECT_EQ(quad.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    }
}

TEST(SkirtGround, SmoothSwitchOffLeavesTheEdgeRingOut) {
    const GroundCase g;
    const SkirtGround ground = g.ground(false, &g.heights);
    EXPECT_TRUE(ground.hasLotHeights);
    EXPECT_FALSE(ground.smoothEdges);
    EXPECT_FALSE(ground.edge(5, 3));
}

TEST(SkirtGround, BorderAlphaFadesTheOuterTwoRings) {
    const GroundCase g; // area 0 .. 8 on both axes
    const SkirtGround ground = g.ground(false, nullptr);
    // The alpha is the number of corners to the nearest side of the area, over 2 and held to 1:
    // (4, 7) is one short of side 8 and gives 0.5, while (2, 6) is two from its nearest sides and
    // gives 1.
    EXPECT_FLOAT_EQ(ground.borderAlpha(0, 4), 0);
    EXPECT_FLOAT_EQ(ground.borderAlpha(4, 8), 0);
    EXPECT_FLOAT_EQ(ground.borderAlpha(1, 4), 0.5f);
    EXPECT_FLOAT_EQ(ground.borderAlpha(4, 7), 0.5f);
    EXPECT_FLOAT_EQ(ground.borderAlpha(2, 6), 1);
}

} // namespace
} // namespace wrn::test
