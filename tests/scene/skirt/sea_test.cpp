/*
 * Checks the surface of the sea and the caustics on the ground under it, for the neighborhood and
 * for the skirt around a lot. addPoolStyleSurface lays a grid of vertices over one tile at water
 * level. addPoolStyleSea adds the caustics, squares that follow the ground and are clipped where
 * it rises above the water. addNeighborhoodSea yields both as two instances, surface first. The
 * scene is opened anew for each case, since the checks count what the builder holds.
 */
#include "scene/skirt/sea.h"

#include "scene/skirt/skirt_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wrn::test {
namespace {

using scene::skirt::addPoolStyleSea;
using scene::skirt::addPoolStyleSurface;

TEST(PoolStyleSurface, AppendsTheGridRowByRowWithClampedDepthAfterEarlierVertices) {
    scene::Primitive p;
    // These vertices get no alphas, so the new alphas start at index 0 while the new indices start
    // at 3: the index base comes from the positions.
    p.positions.assign(9, 0); // three earlier vertices
    const auto height = [](float x, float y) { return (x - 15) * 4 - y * 0.2f; };
    addPoolStyleSurface(
        p, 1, 0, height, [](std::array<float, 3>& v) { v[0] += 100; }, 2, 10, 5, 2);
    ASSERT_EQ(p.positions.size(), 9u + 27u);
    ASSERT_EQ(p.alphas.size(), 9u);
    // Row 0 at y 0: depths 25, 5, -15 over 2, clamped; taken before the point is carried.
    EXPECT_FLOAT_EQ(p.alphas[0], 4);
    // At (15, 0) the ground is 0 and the water 5, so the alpha is 5 / 2 = 2.5; the row's ends
    // would be 12.5 and -7.5 and are held to 4 and -4.
    EXPECT_FLOAT_EQ(p.alphas[1], 2.5f);
    EXPECT_FLOAT_EQ(p.alphas[2], -4);
    EXPECT_FLOAT_EQ(p.alphas[4], 3); // row 1, column 1: (15, 5) is 1 under
    for (int b = 0; b <= 2; ++b)
        for (int i = 0; i <= 2; ++i) {
            const std::size_t v = 3 + std::size_t(b * 3 + i);
            EXPECT_FLOAT_EQ(p.positions[3 * v], 110 + 5.0f * float(i));
            EXPECT_FLOAT_EQ(p.positions[3 * v + 1], 5.0f * float(b));
            EXPECT_FLOAT_EQ(p.positions[3 * v + 2], 5);
        }
    // Vertices count along a row first, so the first square has corners 3, 4, 7 and 6 and is split
    // from its low corner 3 to its high corner 7.
    const std::vector<std::uint32_t> expected{3, 4, 7,  3, 7,  6, 4, 5, 8,  4, 8,  7,
                                              6, 7, 10, 6, 10, 9, 7, 8, 11, 7, 11, 10};
    EXPECT_EQ(p.indices, expected);
}

class Sea : public SkirtScene {
protected:
    // 3 x 3 corners at 1 but (0, 0) at -3 and (2, 2) at 8, water at 5, cells (0, 0) and (1, 1) wet.
    static scene::PaintedTerrain seaTerrain() {
        scene::PaintedTerrain t = skirtTerrain(
            3, 3, [](int x, int y) { return x == 0 && y == 0 ? -3.0f : (x == 2 && y == 2 ? 8.0f : 1.0f); });
        t.waterLevel = 5;
        t.waterCells = {1, 0, 0, 1};
        return t;
    }
    const scene::Primitive& only(const scene::Instance& i) const {
        const scene::Mesh& m = meshOf(i);
        EXPECT_EQ(m.primitives.size(), 1u);
        return m.primitives.at(0);
    }
};

TEST_F(Sea, NeighborhoodSeaRefusesAndAddsNothing) {
    struct Case {
        const char* what;
        std::function<void(scene::PaintedTerrain&)> change;
        bool noMaterial;
    };
    // Each case spoils one precondition. Heights must have width * height entries, and water cells
    // (width - 1) * (height - 1).
    const std::vector<Case> cases{
        {"one wide", [](scene::PaintedTerrain& t) { t = skirtTerrain(1, 3, [](int, int) { return 0.0f; }); }, false},
        {"short heights", [](scene::PaintedTerrain& t) { t.heights.pop_back(); }, false},
        {"short water cells", [](scene::PaintedTerrain& t) { t.waterCells.pop_back(); }, false},
        {"no wet cell", [](scene::PaintedTerrain& t) { t.waterCells.assign(4, 0); }, false},
        {"no material", [](scene::PaintedTerrain&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openSkirt({}, c.noMaterial ? SceneResources{} : seaResources());
        scene::PaintedTerrain t = seaTerrain();
        c.change(t);
        EXPECT_FALSE(scene::addNeighborhoodSea(*builder, t, false));
        EXPECT_TRUE(builder->scene.meshes.empty());
        EXPECT_TRUE(builder->scene.instances.empty());
    }
}

TEST_F(Sea, NeighborhoodSeaIsAQuadAWetCellInItsBoxThenItsCaustics) {
    for (const bool night : {false, true}) {
        openSkirt({}, seaResources());
        ASSERT_TRUE(scene::addNeighborhoodSea(*builder, seaTerrain(), night));
        ASSERT_EQ(builder->scene.instances.size(), 2u);
        const scene::Instance& sea = builder->scene.instances[0];
        EXPECT_EQ(sea.name, "neighborhood sea");
        EXPECT_TRUE(sea.noMerge);
        EXPECT_EQ(sea.night, night);
        EXPECT_FLOAT_EQ(sea.shade, night ? 0.2f : 0.75f);
        EXPECT_EQ(sea.poolBox, (std::array<float, 6>{0, 0, -3, 20, 20, 5}));
        const scene::Primitive& surface = only(sea);
        // Two wet cells with four vertices each; the dry cells add nothing, even where their
        // ground is under the water level.
        EXPECT_EQ(surface.positions.size(), 8u * 3);
        EXPECT_EQ(surface.indices.size(), 4u * 3);
        EXPECT_TRUE(materialOf(surface).skirtSea);
        EXPECT_FLOAT_EQ(surface.alphas[0], 4); // (5 - -3) / 2
        const scene::Instance& depth = builder->scene.instances[1];
        EXPECT_EQ(depth.name, "neighborhood sea depth");
        // The whole cell gives 2 triangles with 3 vertices each. Corner (2, 2), at 8 over water 5,
        // lies in both triangles of its cell, and each quadrilateral left there has 4 vertices and
        // 2 triangles. That makes 6 + 8 = 14 vertices and 2 + 4 = 6 triangles.
        const scene::Primitive& caustics = only(depth);
        EXPECT_EQ(materialOf(caustics).caustics, 4);
        EXPECT_TRUE(materialOf(caustics).seaCaustics);
        // Cell (0, 0) whole; cell (1, 1) loses its dry corner (2, 2) from both triangles, each then a quadrilateral.
        EXPECT_EQ(caustics.indices.size(), 6u * 3);
        EXPECT_EQ(caustics.positions.size(), 14u * 3);
    }
}

TEST_F(Sea, FailedCausticsLeaveTheSeaDrawn) {
    openSkirt({}, seaResources());
    // The -1 marks the material as failed before the call, so the surface is added without
    // caustics and the call still returns true.
    builder->materialIndex["sea caustics"] = -1;
    ASSERT_TRUE(scene::addNeighborhoodSea(*builder, seaTerrain(), false));
    ASSERT_EQ(builder->scene.instances.size(), 1u);
    EXPECT_EQ(builder->scene.instances[0].name, "neighborhood sea");
}

// Caustics of tile (0, 0) at water 0 over a plane, no footprint: one square, clipped at depth 0.
TEST_F(Sea, CausticSquaresClipToTheWater) {
    struct Case {
        float offset; // ground = x + y + offset
        std::size_t triangles;
        std::size_t vertices;
    };
    // The tile's corners lie at offset, twice at offset + 10, and at offset + 20. At 5 all are
    // dry. At -5 only the low corner is wet, and each triangle is cut to a smaller one. At -15
    // only the high corner is dry, and each is cut to a quadrilateral. At -30 nothing is cut.
    for (const Case& c : {Case{5, 0, 0}, Case{-5, 2, 6}, Case{-15, 4, 8}, Case{-30, 2, 6}}) {
        SCOPED_TRACE(c.offset);
        openSkirt();
        const scene::PaintedTerrain t = skirtTerrain(2, 2, [](int, int) { return 0.0f; });
        addPoolStyleSea(*builder, t, nullptr, {{0, 0}}, [&](float x, float y) { return x + y + c.offset; });
        if (c.triangles == 0) {
            EXPECT_TRUE(builder->scene.instances.empty());
            continue;
        }
        ASSERT_EQ(builder->scene.instances.size(), 1u);
        const scene::Primitive& p = only(builder->scene.instances[0]);
        EXPECT_EQ(p.indices.size(), c.triangles * 3);
        EXPECT_EQ(p.positions.size(), c.vertices * 3);
        if (c.offset != -5) continue;
        // One corner under water: (q0, cross q0-q1, cross q2-q0), then (q0, cross q0-q2, cross q3-q0).
        const float lift = 0.03f / std::sqrt(3.0f);
        // Edge q0-q1 climbs from -5 to 5 and meets the water halfway, at (5, 0); the diagonal
        // q0-q2 climbs from -5 to 15 and meets it after a quarter, at (2.5, 2.5).
        const std::array<std::array<float, 3>, 6> at{
            {{0, 0, -5}, {5, 0, 0}, {2.5f, 2.5f, 0}, {0, 0, -5}, {2.5f, 2.5f, 0}, {0, 5, 0}}};
        for (std::size_t v = 0; v < 6; ++v) {
            // Points are raised 0.03 along the ground's normal, (-1, -1, 1) / sqrt(3) for this
            // plane, so x and y go down by about 0.0173 and z goes up by as much.
            EXPECT_NEAR(p.positions[3 * v], at[v][0] - lift, 1e-4f) << v;
            EXPECT_NEAR(p.positions[3 * v + 1], at[v][1] - lift, 1e-4f) << v;
            EXPECT_NEAR(p.positions[3 * v + 2], at[v][2] + lift, 1e-4f) << v;
            // Vertices 0 and 3 are the wet corner; the others lie on the waterline, where the
            // caustics fade to nothing.
            if (v % 3 != 0) {
                EXPECT_FLOAT_EQ(p.alphas[v], 0) << v;
            }
        }
        EXPECT_GT(p.alphas[0], 0);
        EXPECT_EQ(std::vector<std::uint32_t>(p.indices.begin(), p.indices.begin() + 6),
                  (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    }
}

// A lot from 10 to 20 in x and y over water 1 deep everywhere.
class LotCaustics : public Sea {
protected:
    const scene::Primitive& build(const std::vector<std::array<std::int32_t, 2>>& tiles, float angle = 0) {
        openSkirt();
        terrain = skirtTerrain(6, 6, [](int, int) { return -1.0f; });
        footprint = skirtFootprint(10, 10, 20, 20);
        // The quarter turn sends lot point (x, y) to (20 - y, 10 + x), so with its frame at x = 20
        // the turned lot covers the same square. Other angles would move it off the footprint's
        // bounds.
        footprint.placement = scene::Transform::at(angle == 0 ? 10.0f : 20.0f, 10, 0, angle);
        addPoolStyleSea(*builder, terrain, &footprint, tiles, [](float, float) { return -1.0f; });
        EXPECT_EQ(builder->scene.instances.size(), 1u);
        return only(builder->scene.instances.at(0));
    }
    // The alpha of the vertex at world (x, y), carried back out of lot space.
    float alphaAt(const scene::Primitive& p, float x, float y) const {
        for (std::size_t v = 0; v < p.alphas.size(); ++v) {
            std::array<float, 3> w{p.positions[3 * v], p.positions[3 * v + 1], p.positions[3 * v + 2]};
            // Vertices are stored in the lot's own space. The placement is that of the last
            // build(), so `p` has to come from that call.
            footprint.placement.apply(w.data(), true);
            if (std::fabs(w[0] - x) < 1e-3f && std::fabs(w[1] - y) < 1e-3f) return p.alphas[v];
        }
        ADD_FAILURE() << "no vertex at " << x << ", " << y;
        return -1;
    }
    scene::PaintedTerrain terrain{};
    scene::LotFootprint footprint{};
};

TEST_F(LotCaustics, TilesTouchingTheLotGetFortySquaresASide) {
    struct Case {
        std::array<std::int32_t, 2> tile;
        std::size_t squares;
    };
    // The lot is tile (1, 1). Tile (0, 0) touches it at one corner only and still gets squares of
    // 10 / 40 = 0.25 units; tiles (3, 3) and (0, 3) lie 10 units off or more and get squares of 2.
    for (const Case& c : {Case{{0, 0}, 40}, Case{{2, 1}, 40}, Case{{1, 1}, 40}, Case{{3, 3}, 5}, Case{{0, 3}, 5}}) {
        SCOPED_TRACE(c.tile[0] * 10 + c.tile[1]);
        const scene::Primitive& p = build({c.tile});
        EXPECT_EQ(p.indices.size(), c.squares * c.squares * 2 * 3);
    }
    const scene::Instance& depth = builder->scene.instances[0];
    EXPECT_EQ(depth.name, "lot skirt sea depth");
    EXPECT_FLOAT_EQ(depth.transform.m[3], 10);
    EXPECT_FLOAT_EQ(depth.transform.m[11], -0.01f);
}

TEST_F(LotCaustics, StrengthIsHalvedAtTheLotAndFullSixUnitsAway) {
    const scene::Primitive& p = build({{2, 1}});
    // The strength grows from 0.5 at the lot's edge, x = 20, to 1 at x = 26, so three units out it
    // is 0.5 + 0.5 * 3 / 6 = 0.75. The divisor 1.5 is the same for all four points, as the depth
    // is.
    EXPECT_NEAR(alphaAt(p, 20, 15), 0.5f / 1.5f, 1e-5f);
    EXPECT_NEAR(alphaAt(p, 23, 15), 0.75f / 1.5f, 1e-5f);
    EXPECT_NEAR(alphaAt(p, 26, 15), 1 / 1.5f, 1e-5f);
    EXPECT_NEAR(alphaAt(p, 30, 15), 1 / 1.5f, 1e-5f);
}

TEST_F(LotCaustics, SquaresOnATurnedLotSplitAlongTheLotsDiagonal) {
    struct Case {
        float angle;
        std::array<std::array<float, 2>, 6> corners; // the first square's two triangles, world x and y
    };
    constexpr float s = 0.25f;
    // The split joins the low and the high corner in lot space. After the quarter turn that
    // diagonal runs from (10.25, 10) to (10, 10.25) in the world, so the triangles share those
    // points instead of (10, 10) and (10.25, 10.25).
    const std::vector<Case> cases{
        {0, {{{10, 10}, {10 + s, 10}, {10 + s, 10 + s}, {10, 10}, {10 + s, 10 + s}, {10, 10 + s}}}},
        {std::numbers::pi_v<float> / 2,
         {{{10, 10}, {10 + s, 10}, {10, 10 + s}, {10 + s, 10}, {10 + s, 10 + s}, {10, 10 + s}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const scene::Primitive& p = build({{1, 1}}, c.angle);
        for (std::size_t v = 0; v < 6; ++v) {
            std::array<float, 3> w{p.positions[3 * v], p.positions[3 * v + 1], p.positions[3 * v + 2]};
            footprint.placement.apply(w.data(), true);
            EXPECT_NEAR(w[0], c.corners[v][0], 1e-3f) << v;
            EXPECT_NEAR(w[1], c.corners[v][1], 1e-3f) << v;
        }
    }
}

} // namespace
} // namespace wrn::test
