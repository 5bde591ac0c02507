/*
 * Checks the water of pools and ponds, the grid over a pool and the wall pieces of curved pool
 * corners. Each test builds a small lot whose heights are simple formulas, runs one or two drawing
 * steps on it and looks up the resulting mesh and instance by name. Layers and terrain water are
 * compared with what the shared geometry functions give for the same input, while heights, boxes
 * and colours are compared with worked numbers. The last test runs a whole build to check the
 * order in which these steps draw.
 */
#include "scene/lot/ground_fixture.h"
#include "scene/water/curved_pool.h"
#include "scene/water/pool_water.h"
#include "scene/water/terrain_water.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using scene::Part;
using Box = std::array<float, 6>;

// Supplies a lot whose two storeys slope in different directions, so a wrong height shows which
// storey or axis it was taken from.
class LotWater : public GroundScene {
protected:
    // Two storeys, the ground being grid level 1, open everywhere; one floored quarter below the ground at tile
    // (1, 1) makes a pool of one quarter.
    static LotBuilder poolLot(bool withPool = true) {
        LotBuilder lot(3, 3, 2, -1);
        // Three tiles have four corners per side, so both loops include 3. The lower storey rises
        // 0.1 per tile along x and the ground 0.05 per tile along y.
        for (int x = 0; x <= 3; ++x)
            for (int y = 0; y <= 3; ++y)
                lot.height(0, x, y, -3.0f + 0.1f * float(x)).height(1, x, y, 0.05f * float(y));
        lot.quarterFlag(1, 0, 0, 0, 0);
        if (withPool) lot.floor(0, 1, 1, 0, 5);
        return lot;
    }

    // Keeps the order of the primitives, so the comparisons also check that the surface comes
    // before its layers and the layers are in order.
    std::vector<std::string> materialNames(const scene::Mesh& mesh) const {
        std::vector<std::string> names;
        for (const scene::Primitive& p : mesh.primitives)
            names.push_back(materialName(p.material));
        return names;
    }

    // A failed ASSERT leaves only this helper, and the calling test goes on. The size check has to
    // come first, since the loop reads three normals per vertex.
    static void expectUpAndUntextured(const scene::Primitive& p) {
        const std::size_t vertices = p.positions.size() / 3;
        ASSERT_EQ(p.normals.size(), 3 * vertices);
        for (std::size_t v = 0; v < vertices; ++v)
            EXPECT_EQ((std::array<float, 3>{p.normals[3 * v], p.normals[3 * v + 1], p.normals[3 * v + 2]}),
                      (std::array<float, 3>{0, 0, 1}));
        EXPECT_EQ(p.uvs, std::vector<float>(2 * vertices, 0.0f));
    }
};

TEST_F(LotWater, ALotWithoutPoolQuartersDrawsNoPoolWaterAndNoGrid) {
    LotBuilder lot = poolLot(false);
    stages(lot.lot()).drawPoolWater();
    EXPECT_TRUE(scene().meshes.empty());
    EXPECT_TRUE(scene().instances.empty());
}

TEST_F(LotWater, OneQuarterGivesASurfaceThreeLayersAndOneGridTriangle) {
    LotBuilder lot = poolLot();
    stages(lot.lot()).drawPoolWater();
    const scene::Mesh* water = meshOf("pool water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(materialNames(*water),
              (std::vector<std::string>{"poolWater-1", "poolWaterLayer-1", "poolWaterLayer-2", "poolWaterLayer-3"}));
    const scene::Primitive& surface = water->primitives[0];
    // Asking for the material again with the same arguments must give the index already in use, so
    // this compares name and settings in one step.
    EXPECT_EQ(surface.material,
              builder->poolSurfaceMaterial("poolWater-1", kPoolNormals, "causticsTiled", 5, {0, 0.25f, 0.5f}, 0.0f));
    EXPECT_EQ(surface.indices.size(), 8u * 3);
    expectUpAndUntextured(surface);
    // Whole-numbered points stand 2.75 over their corner of the storey below; the tile's centre over its mean.
    for (std::size_t v = 0; v < surface.positions.size() / 3; ++v) {
        // At corner (1, 1) the storey below is at -3 + 0.1 = -2.9, so the water stands at -0.15.
        // The tile's corners are at -2.9 and -2.8, two each, so their mean is -2.85 and the centre
        // stands at -0.1.
        const float x = surface.positions[3 * v];
        const float y = surface.positions[3 * v + 1];
        if (x == 1 && y == 1) {
            EXPECT_NEAR(surface.positions[3 * v + 2], -2.9f + 2.75f, 1e-5f);
        }
        if (x == 1.5f && y == 1.5f) {
            EXPECT_NEAR(surface.positions[3 * v + 2], -2.85f + 2.75f, 1e-5f);
        }
    }
    const std::array<scene::poolwater::Layer, 3> layers =
        scene::poolwater::depthLayers({{1, 1, 0}}, [](float x, float y) {
            // Follows the same rule: whole-numbered points use their corner's height and all
            // others the tile's mean. Only the layers' indices and alphas are compared, not their
            // positions.
            return (x == std::floor(x) && y == std::floor(y) ? -3.0f + 0.1f * x : -2.85f) + 2.75f;
        });
    for (std::size_t i = 0; i < 3; ++i) {
        const scene::Primitive& p = water->primitives[i + 1];
        EXPECT_EQ(p.indices, layers[i].indices);
        EXPECT_EQ(p.alphas, layers[i].alphas);
        expectUpAndUntextured(p);
        const scene::Material& m = scene().materials[std::size_t(p.material)];
        // The layers share one colour, and only the alpha comes from the layer.
        EXPECT_EQ(m.color, (std::array<float, 4>{0, 0.5f, 1, layers[i].alpha}));
    }
    const scene::Instance* placed = instance("pool water");
    EXPECT_EQ(placed->part, Part::kFloor);
    EXPECT_EQ(placed->level, 1);
    EXPECT_TRUE(placed->noMerge);
    // One quarter gives a box over its whole tile, widened by 0.075 each way: 1 - 0.075 and 2 +
    // 0.075. It reaches from the tile's lowest corner below, -2.9, to the highest ground corner,
    // 0.05 * 2 = 0.1.
    const Box box = placed->poolBox;
    EXPECT_FLOAT_EQ(box[0], 0.925f);
    EXPECT_FLOAT_EQ(box[1], 0.925f);
    EXPECT_FLOAT_EQ(box[2], -2.9f);
    EXPECT_FLOAT_EQ(box[3], 2.075f);
    EXPECT_FLOAT_EQ(box[4], 2.075f);
    EXPECT_NEAR(box[5], 0.1f, 1e-6f);

    const scene::Mesh* grid = meshOf("pool grid");
    ASSERT_NE(grid, nullptr);
    const scene::Primitive& triangle = grid->primitives.at(0);
    EXPECT_EQ(triangle.material, builder->poolGridMaterial());
    EXPECT_EQ(triangle.indices.size(), 3u);
    // The west quarter of tile (1, 1): two corners and the centre. Each height is the ground's
    // 0.05 * y plus 0.004, which keeps the grid from flickering against a surface at the same
    // height.
    const std::vector<float> expected{1, 2, 0.1f + 0.004f, 1, 1, 0.05f + 0.004f, 1.5f, 1.5f, 0.075f + 0.004f};
    expectNear(triangle.positions, expected);
    EXPECT_EQ(triangle.uvs, (std::vector<float>{1, 2, 1, 1, 1.5f, 1.5f}));
    EXPECT_EQ(instance("pool grid")->part, Part::kGroundGrid);
    EXPECT_EQ(instance("pool grid")->level, 1);
}

TEST_F(LotWater, WithoutTheSurfacesNormalMapOnlyTheLayersDraw) {
    // Takes away one texture only. The surface can't be made without it, but that must not stop
    // the layers, which need no texture.
    open(groundResources({kPoolNormals}));
    LotBuilder lot = poolLot();
    stages(lot.lot()).drawPoolWater();
    EXPECT_EQ(materialNames(*meshOf("pool water")),
              (std::vector<std::string>{"poolWaterLayer-1", "poolWaterLayer-2", "poolWaterLayer-3"}));
}

TEST_F(LotWater, CurvedPoolWallsTakeTheSideMaterialOfTheWallUnderTheirPattern) {
    struct Case {
        const char* name;
        std::array<std::string, 2> sides;
        bool cutFromFront;
        std::vector<std::string> parts; // the pieces' materials: wall, rim, trim
    };
    // With both sides covered, the second is used unless the wall is cut from its front. A single
    // covered side is used as it is, and with none only the top is drawn.
    const std::vector<Case> cases{
        {"firstSide", {"tilewall", ""}, false, {"tilewall", "top", "tilewall"}},
        {"secondSideUncut", {"tilewall", "pooltrim"}, false, {"pooltrim", "top", "pooltrim"}},
        {"firstSideWhenCutFromFront", {"tilewall", "pooltrim"}, true, {"tilewall", "top", "tilewall"}},
        {"noSideKeepsOnlyTheTop", {"", ""}, false, {"top"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens anew for each case, so that the lookup by name finds this case's piece and not the
        // one before.
        open();
        LotBuilder lot = poolLot();
        const content::CurvedPoolCorner corner{1, 1, 0};
        lot.poolCorner(corner.x, corner.y, corner.direction);
        scene::lotscene::LotSceneBuilder& s = stages(lot.lot());
        // Collecting isn't run here, so the top material, the walls and the spots it would provide
        // are set by hand.
        s.wallTopMaterial = builder->colorMaterial("top", {1, 1, 1}, false);
        scene::ThickWall wall;
        wall.sideMaterials = c.sides;
        wall.cutFromFront = c.cutFromFront;
        // The blank wall at index 0 shows that the piece follows the index stored in `wallSpots`
        // and doesn't simply take the first wall.
        s.walls = {scene::ThickWall{}, wall};
        // The key adds up the wall's ends: 1 + 2 = 3 and 2 + 2 = 4, followed by the grid level.
        s.wallSpots[{3, 4, 0}] = 1; // the pattern wall (1, 2)-(2, 2) on the storey below the ground
        s.drawCurvedPoolCorners();
        const scene::Mesh* piece = meshOf("curved pool wall");
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(materialNames(*piece), c.parts);
        const scene::Instance* placed = instance("curved pool wall");
        EXPECT_EQ(placed->part, Part::kScenery);
        EXPECT_EQ(placed->level, 0);
        // The piece stands on the lower storey, at that storey's height of -2.9 under the corner
        // (1, 1), and turns with the corner's direction.
        EXPECT_EQ(placed->transform.m, scene::Transform::at(1, 1, -2.9f, scene::curvedpool::turn(corner)).m);
    }
}

TEST_F(LotWater, CurvedPoolWallsNeedAStoreyBelowAndAWallUnderThePattern) {
    struct Case {
        const char* name;
        LotBuilder lot;
        bool wall;
    };
    std::vector<Case> cases;
    // This lot has only the ground storey, at index 0, so the one below would be -1.
    cases.push_back({"groundIsTheLowestStorey", LotBuilder(3, 3), true});
    cases.push_back({"noWallUnderThePattern", poolLot(), false});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        c.lot.poolCorner(1, 1, 0);
        scene::lotscene::LotSceneBuilder& s = stages(c.lot.lot());
        scene::ThickWall wall;
        wall.sideMaterials = {"tilewall", ""};
        s.walls = {wall};
        // Spots are filled in for both -1 and 0, so a wall is there to be found on either level.
        // That leaves the missing storey as the only reason to draw nothing.
        if (c.wall) s.wallSpots[{3, 4, -1}] = 0;
        if (c.wall) s.wallSpots[{3, 4, 0}] = 0;
        s.drawCurvedPoolCorners();
        EXPECT_EQ(instance("curved pool wall"), nullptr);
    }
}

// Supplies a lot with one wet tile, one tile kept dry by a corner whose water only equals its
// ground, and one more dry tile.
class Ponds : public LotWater {
protected:
    // 3 x 1 tiles on flat ground at 0 with water at `level` over the first tile's west corners; corner (2, 0)
    // holds water exactly at its ground of 0.5, which leaves it and so the middle tile dry.
    static LotBuilder pondLot(float level) {
        LotBuilder lot(3, 1);
        lot.pond(0, 0, level).pond(0, 1, level);
        lot.height(0, 2, 0, 0.5f).pond(2, 0, 0.5f);
        return lot;
    }
};

TEST_F(Ponds, NoPondArrayOrNoWaterCurveDrawsNoPond) {
    // Both looks share the same conditions, so each is tried with a dry lot and then without a
    // curve.
    for (bool poolStyle : {false, true}) {
        SCOPED_TRACE(poolStyle);
        open().poolStylePonds = poolStyle;
        LotBuilder dry(3, 1);
        stages(dry.lot()).drawPondWater();
        EXPECT_TRUE(scene().instances.empty());

        GroundStages noCurve; // an install without terrain settings
        noCurve.open(groundResources(), "").poolStylePonds = poolStyle;
        // This lot does have water, so only the missing curve can keep the pond from being drawn.
        LotBuilder wet = pondLot(1);
        noCurve.stages(wet.lot()).drawPondWater();
        EXPECT_TRUE(noCurve.scene().instances.empty());
    }
}

TEST_F(Ponds, DrawsTerrainWaterWithThePondMaterial) {
    LotBuilder lot = pondLot(1);
    stages(lot.lot()).drawPondWater();
    const scene::Mesh* pond = meshOf("pond water");
    ASSERT_NE(pond, nullptr);
    ASSERT_EQ(pond->primitives.size(), 1u);
    const scene::Primitive& p = pond->primitives[0];
    EXPECT_EQ(p.material,
              builder->pondWaterMaterial("waterOnTerrain", kWaterCube, {"water-1-bump", "water-2-bump"}, 1));
    const scene::Heights heights(lot.lot());
    // Builds the expected mesh from the lot's own pond grid and ground corners, so the test covers
    // what the stage passes on and not the shape of the water itself.
    const scene::terrainwater::Mesh want = scene::terrainwater::build(
        lot.lot().flatGrids.at(LotBuilder::kPondGrid),
        [&](int i, int j) { return heights.corner(0, float(i), float(j)); }, assets->waterCurve);
    EXPECT_EQ(p.positions, want.positions);
    EXPECT_EQ(p.uvs, want.uvs);
    EXPECT_EQ(p.alphas, want.alphas);
    EXPECT_EQ(p.indices, want.indices);
    EXPECT_EQ(p.normals.size(), p.positions.size());
    EXPECT_EQ(instance("pond water")->part, Part::kFloor);
    // Ordinary pond water may be merged with other meshes. The pool look below may not, as its
    // instance carries a box and a draw value of its own.
    EXPECT_FALSE(instance("pond water")->noMerge);
}

TEST_F(Ponds, PoolStylePondsTakeThePoolLookOverTheWetTilesOnly) {
    open().poolStylePonds = true;
    // The water is 5 deep, which leaves room for both sets of layers above the ground at 0.
    LotBuilder lot = pondLot(5);
    stages(lot.lot()).drawPondWater();
    const scene::Mesh* pond = meshOf("pond water");
    ASSERT_NE(pond, nullptr);
    EXPECT_EQ(materialNames(*pond),
              (std::vector<std::string>{"pondWater-pool", "pondWaterLayer-1", "pondWaterLayer-2", "pondWaterLayer-3",
                                        "pondWaterLayer-4", "pondWaterLayer-5", "pondWaterLayer-6"}));
    // All four quarters of tile (0, 0), the only wet tile, so the expected layers cover just that
    // tile.
    const std::vector<scene::poolwater::Quarter> quarters{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
    for (std::size_t v = 0; v < pond->primitives[0].positions.size() / 3; ++v) {
        EXPECT_LE(pond->primitives[0].positions[3 * v], 1.0f); // tile (1, 0) is dry
        EXPECT_FLOAT_EQ(pond->primitives[0].positions[3 * v + 2], 5.0f);
    }
    for (std::size_t half = 0; half < 2; ++half) {
        // The second set starts 2.25 lower, where the first one ends, so the two together reach
        // 4.5 down.
        const float offset = half == 0 ? 0.0f : 2.25f;
        const auto layers = scene::poolwater::depthLayers(quarters, [&](float, float) { return 5.0f - offset; });
        for (std::size_t k = 0; k < 3; ++k) {
            // Primitive 0 is the surface, so the layers are 1 to 6. The last one has half 1 and k
            // 2: 1 + 3 + 2 = 6.
            const scene::Primitive& p = pond->primitives[1 + 3 * half + k];
            const scene::Material& m = scene().materials[std::size_t(p.material)];
            EXPECT_EQ(m.color, (std::array<float, 4>{0.06f, 0.1f, 0.1f, 1.0f}));
            ASSERT_EQ(p.alphas.size(), layers[k].alphas.size());
            for (std::size_t v = 0; v < p.alphas.size(); ++v) {
                // Layers fade towards the ground: at 0.5 above it the factor is 0.5 / 0.75, about
                // 0.67, and from 0.75 up it is 1. The product is then capped at 0.9.
                const float depth = std::min(p.positions[3 * v + 2] / 0.75f, 1.0f); // the ground is 0 here
                EXPECT_FLOAT_EQ(p.alphas[v], std::min(6.0f * layers[k].alpha * layers[k].alphas[v] * depth, 0.9f));
            }
        }
    }
    // The deepest layer lies 4.5 under the water, 0.5 over the ground.
    float lowest = 5;
    for (std::size_t v = 0; v < pond->primitives[6].positions.size() / 3; ++v)
        lowest = std::min(lowest, pond->primitives[6].positions[3 * v + 2]);
    EXPECT_FLOAT_EQ(lowest, 0.5f);
    const scene::Instance* placed = instance("pond water");
    EXPECT_TRUE(placed->noMerge);
    EXPECT_FLOAT_EQ(placed->drawValue, 0.05f);
    // A pond's box follows its wet tile exactly, without the 0.075 that a pool's box adds, and
    // reaches from the ground at 0 to the water at 5.
    EXPECT_EQ(placed->poolBox, (Box{0, 0, 0, 1, 1, 5}));
}

TEST_F(Ponds, PoolStyleGivesThePoolAndThePondOneBox) {
    open().poolStylePonds = true;
    LotBuilder lot = poolLot();
    // Water at corner (3, 3) wets the tile (2, 2), which lies beyond the pool's tile.
    lot.pond(3, 3, 4.0f);
    scene::lotscene::LotSceneBuilder& s = stages(lot.lot());
    // The pool is drawn first, yet its box must already include the pond, so the shared box can't
    // be put together from what has been drawn so far.
    s.drawPoolWater();
    s.drawPondWater();
    const scene::Instance* pool = instance("pool water");
    const scene::Instance* pond = instance("pond water");
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(pond, nullptr);
    EXPECT_EQ(pool->poolBox, pond->poolBox);
    // The low corner comes from the pool, 0.925 and -2.9. The high corner comes from the pond: x
    // and y 3, and the water level 4.
    EXPECT_EQ(pond->poolBox, (Box{0.925f, 0.925f, -2.9f, 3, 3, 4}));
}

TEST_F(Ponds, AWholeBuildDrawsTheGroundThenThePoolThenThePond) {
    LotBuilder lot = poolLot();
    lot.pond(3, 3, 4.0f);
    TempFolder folder;
    // The stage gets the package's path as well as the lot, so the file is written before the
    // build.
    lot.package().write(folder / "lot.package");
    open();
    scene::lotscene::LotSceneBuilder whole(*builder, lot.lot(), folder / "lot.package", false, fakes.makers());
    whole.build();
    std::vector<std::string> names;
    for (const scene::Instance& i : scene().instances)
        names.push_back(i.name);
    // The order of the instances is the order of drawing. Water comes after the terrain, and each
    // grid follows the surface it belongs to.
    EXPECT_EQ(names, (std::vector<std::string>{"terrain", "ground grid", "pool water", "pool grid", "pond water"}));
}

} // namespace
} // namespace wrn::test
