/*
 * Tests the strip that blends a lot's own ground textures into the terrain around it. A lot is
 * written to a package and read back, lotGroundLook takes its base texture and paint layers, and
 * addLotSkirt turns them into one instance with a primitive per drawn layer. The expected weights,
 * quad counts, alphas and heights are mostly recomputed here in a slower, plainer way. The fixture
 * keeps terrain, footprint and heights as members, so that a test can rebuild the same ground
 * after the skirt has been added.
 */
#include "scene/skirt/lot_skirt.h"

#include "content/lot/lot_reader.h"
#include "scene/skirt/skirt_blend.h"
#include "scene/skirt/skirt_fixture.h"
#include "scene/skirt/skirt_ground.h"
#include "support/lot_package_builder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace wrn::test {
namespace {

constexpr const char* kLotBaseTexture = "lotbase-dirt";
constexpr const char* kPaintA = "lottexture-flowers";
constexpr const char* kPaintB = "lottexture-gravel";
constexpr const char* kPaintC = "lottexture-moss";

// A paint layer's blend grid: one byte a cell (the first of each four-byte cell), `width` x `height` cells.
terrain::Array2D blendGrid(std::uint32_t width, std::uint32_t height) {
    terrain::Array2D grid;
    grid.version = 1;
    grid.width = width;
    grid.height = height;
    grid.cellSize = 4;
    // The resize zeroes all four bytes of a cell and the loop fills the first, so reading any
    // other byte gives 0.
    grid.cells.resize(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            grid.cells[(std::size_t(y) * width + x) * 4] = std::uint8_t((x * 7 + y * 13) % 256);
    return grid;
}

// A 20 x 20 tile lot with its corner heights, its ground record naming three paints, and blend grids for the
// first (81 x 81) and the third (1 x 81); read back by the lot reader, which wants the object tables too.
content::Lot paintedLot(bool withTextureRecord = true) {
    LotPackageBuilder builder;
    builder.objectTypes({85, 0, {}});
    builder.objectMap(sampleObjectMap({}));
    builder.grid(1, lotCorners(21, 21, [](int x, int y) { return 0.02f * float(x * y); }));
    if (withTextureRecord)
        builder.terrainTextures({.firstName = kLotBaseTexture, .paints = {kPaintA, kPaintB, kPaintC}});
    // Four cells to a tile plus one make 81 for 20 tiles. No grid is written between these two
    // numbers, so the second paint has none and must drop out of the look's layers.
    builder.flatGrid(23740, blendGrid(81, 81));
    builder.flatGrid(23742, blendGrid(1, 81));
    TempFolder temp;
    builder.write(temp / "lot.package");
    return content::loadLot(temp / "lot.package");
}

class LotSkirtBlend : public SkirtScene {
protected:
    void SetUp() override {
        SceneResources more;
        for (const char* name : {kLotBaseTexture, kPaintA, kPaintB, kPaintC})
            append(more, texture(name));
        openSkirt({}, std::move(more));
    }

    // Margin 2: the area is corners 1 to 7, so tiles starting on corner 2 take alpha 0.5.
    void build(const content::Lot& lot, bool smooth, std::optional<scene::LotGroundLook> look) {
        builder->smoothLotSkirts = smooth;
        // Held in the member because the base test passes the same heights to its own SkirtGround.
        heights = scene::Heights(lot);
        scene::addLotSkirt(*builder, terrain, footprint, 2, "Temperate", {}, &heights, 0, std::nullopt, look);
    }

    scene::PaintedTerrain terrain = skirtTerrain(12, 12, [](int x, int y) { return float(x) * 0.5f + float(y); });
    scene::LotFootprint footprint = skirtFootprint(30, 30, 50, 50, 1);
    scene::Heights heights{};
};

// The larger of the two axis distances, not the straight-line one, and 0 inside the lot: (27, 26)
// is 3 away in x and 4 in y, so the result is 4. Lines of equal fade are therefore squares around
// the lot.
float distanceToLot(float x, float y) { return std::max({30 - x, x - 50, 30 - y, y - 50, 0.0f}); }

TEST(LotGroundLook, TakesTheBaseAndEachPaintWithItsBlendGrid) {
    const content::Lot lot = paintedLot();
    const scene::LotGroundLook look = scene::lotGroundLook(lot);
    EXPECT_EQ(look.base, kLotBaseTexture);
    ASSERT_EQ(look.layers.size(), 2u);
    EXPECT_EQ(look.layers[0].first, kPaintA);
    EXPECT_EQ(look.layers[0].second.cells, blendGrid(81, 81).cells);
    EXPECT_EQ(look.layers[1].first, kPaintC);
    // A grid one cell wide is still kept in the look; it is dropped later, when its table turns
    // out empty.
    EXPECT_EQ(look.layers[1].second.width, 1u);

    const scene::LotGroundLook none = scene::lotGroundLook(paintedLot(false));
    EXPECT_TRUE(none.base.empty());
    EXPECT_TRUE(none.layers.empty());
}

TEST(LotSkirtBlendWeight, IsTheMeanOfTheWindowsBytes) {
    const terrain::Array2D grid = blendGrid(81, 81);
    const scene::skirt::SummedTable table(grid);
    // The table covers one column and one row fewer than the grid, so 79 is the last usable index,
    // and a grid one wide has no columns at all.
    ASSERT_EQ(table.cellColumns(), 80);
    ASSERT_EQ(table.cellRows(), 80);
    struct Case {
        const char* name;
        double lx, ly, d;
    };
    const std::vector<Case> cases{{"westOfTheLot", -1.5, 7.3, 1.5},         {"southOfTheLot", 12.2, -0.4, 0.4},
                                  {"eastClampsTheColumns", 21.0, 3.0, 1.0}, {"northEast", 20.6, 20.9, 1.2},
                                  {"wideWindowClamps", 10.0, 15.0, 3.9},    {"onTheEdge", 0.0, 4.875, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool inX = c.lx >= 0 && c.lx <= 20, inY = c.ly >= 0 && c.ly <= 20;
        const double cx = c.lx < 0 ? 0 : 4 * std::min(c.lx, 20.0), cy = c.ly < 0 ? 0 : 4 * std::min(c.ly, 20.0);
        // The window widens by d only along an axis on which the point lies within the lot. For
        // westOfTheLot, x is outside, so column 0 alone counts; y gives 4 * 7.3 = 29.2 plus or
        // minus 6, which is rows 23 to 35, and the mean is over 13 cells. Beyond a corner, as in
        // northEast, the window is the single cell (79, 79).
        const double hx = inX ? 4 * c.d : 0, hy = inY ? 4 * c.d : 0;
        // Rounds to the nearest cell: onTheEdge lands on 19.5 and must read row 20, whose byte is
        // 4, and not row 19 with 247.
        auto index = [](double v) { return std::clamp(int(std::lround(v)), 0, 79); };
        const int c0 = index(cx - hx), c1 = index(cx + hx), r0 = index(cy - hy), r1 = index(cy + hy);
        double sum = 0;
        for (int r = r0; r <= r1; ++r)
            for (int col = c0; col <= c1; ++col)
                sum += grid.byte(col, r) / 255.0;
        const double mean = sum / double((r1 - r0 + 1) * (c1 - c0 + 1));
        EXPECT_NEAR(scene::skirt::layerWeight(table, c.lx, c.ly, c.d, 21, 21), mean, 1e-9);
    }
    EXPECT_TRUE(scene::skirt::SummedTable(blendGrid(1, 81)).empty());
    EXPECT_EQ(scene::skirt::layerWeight(scene::skirt::SummedTable(blendGrid(1, 81)), 5, 5, 1, 21, 21), 0);
}

TEST_F(LotSkirtBlend, MaterialsCopyTheGroundWithEachTextureInDrawOrder) {
    const content::Lot lot = paintedLot();
    build(lot, true, scene::lotGroundLook(lot));
    const scene::Instance* blend = instance("lot skirt blend");
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->part, scene::Part::kLotSkirt);
    EXPECT_TRUE(blend->onGround);
    EXPECT_FLOAT_EQ(blend->transform.m[11], -0.01f);
    const scene::Mesh& mesh = meshOf(*blend);
    ASSERT_EQ(mesh.primitives.size(), 2u); // the 1 x 81 grid's layer draws nothing
    const scene::Material& base = materialOf(mesh.primitives[0]);
    const scene::Material& paint = materialOf(mesh.primitives[1]);
    EXPECT_EQ(base.name, std::string(kLotBaseTexture) + " terrain (skirt blend)");
    // Layers rise by one from the base through the paints, so each paint is drawn over what
    // precedes it.
    EXPECT_EQ(base.layer, -44);
    EXPECT_EQ(paint.name, std::string(kPaintA) + " terrain (skirt blend)");
    EXPECT_EQ(paint.layer, -43);
    // The third paint has no primitive to reach its material through, so it is looked up by name;
    // the material exists and takes its layer number although nothing is drawn with it.
    const auto named = builder->materialIndex.find(std::string(kPaintC) + " terrain (skirt blend)");
    ASSERT_NE(named, builder->materialIndex.end());
    const scene::Material& third = builder->scene.materials.at(std::size_t(named->second));
    EXPECT_EQ(third.name, std::string(kPaintC) + " terrain (skirt blend)");
    EXPECT_EQ(third.layer, -42);
    const int terrainLook = builder->terrainMaterial(kPaintA, 5, 0.9f, true);
    EXPECT_EQ(paint.texture, builder->scene.materials.at(std::size_t(terrainLook)).texture);
    for (const scene::Material* m : {&base, &paint}) {
        EXPECT_EQ(m->alphaMode, scene::AlphaMode::kBlend);
        EXPECT_TRUE(m->terrain);
        EXPECT_FLOAT_EQ(m->color[0], 1.0f); // the ground material's, not the terrain look's 0.9
    }
}

TEST_F(LotSkirtBlend, BaseCoversTilesNearTheLotFadingWithDistanceAndBorder) {
    const content::Lot lot = paintedLot();
    build(lot, true, scene::lotGroundLook(lot));
    const scene::Mesh& mesh = meshOf(*instance("lot skirt blend"));
    const scene::Primitive& base = mesh.primitives[0];
    const scene::skirt::SkirtGround ground(terrain, footprint, scene::lotSkirtArea(terrain, footprint, 2), &heights, 0,
                                           true);
    // The plainly counted sub-quads within 4 units of the lot, over the 12 tiles around it.
    std::size_t kept = 0;
    for (int ty = 2; ty <= 5; ++ty)
        for (int tx = 2; tx <= 5; ++tx) {
            // Tiles 3 and 4 both ways are the lot itself. A sub-quad is 0.25 wide and stays if any
            // corner is nearer than 4: from x = 26 to 26.25 it stays, from 25.75 to 26 it goes.
            // That leaves 40 x 16 in each of the eight side tiles and 16 x 16 in each of the four
            // diagonal ones, 6144 in all.
            if (tx >= 3 && tx <= 4 && ty >= 3 && ty <= 4) continue;
            for (int a = 0; a < 40; ++a)
                for (int b = 0; b < 40; ++b) {
                    bool any = false;
                    for (const auto& [i, j] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}})
                        any = any || distanceToLot((float(tx) + float(a + i) / 40) * 10,
                                                   (float(ty) + float(b + j) / 40) * 10) < 4;
                    kept += any ? 1 : 0;
                }
        }
    ASSERT_EQ(base.positions.size(), kept * 4 * 3);
    ASSERT_EQ(base.indices.size(), kept * 6);
    bool sawDiagonal = false;
    for (std::size_t v = 0; v < base.positions.size() / 3; ++v) {
        const float x = base.positions[3 * v], y = base.positions[3 * v + 1];
        // Quads don't share vertices, so four in a row form one quad and 12 * quad is its first x.
        // A vertex's own position can't name the tile: x = 30 ends tile 2 and starts tile 3, and
        // their alphas differ. The small 1e-4 keeps a rounded-down edge in its tile.
        const std::size_t quad = v / 4;
        // The tile is known from the quad's first corner.
        const int tx = int(std::floor(base.positions[12 * quad] / 10 + 1e-4f));
        const int ty = int(std::floor(base.positions[12 * quad + 1] / 10 + 1e-4f));
        sawDiagonal = sawDiagonal || (tx == 2 && ty == 2);
        const float tileAlpha = tx == 2 || ty == 2 ? 0.5f : 1.0f;
        // The base fades out over 4 units: at (27, 35), 3 units away in tile 2, alpha is 0.25 *
        // 0.5 = 0.125. The clamp matters for the outer corners of kept quads.
        EXPECT_NEAR(base.alphas[v], std::clamp(1 - 0.25f * distanceToLot(x, y), 0.0f, 1.0f) * tileAlpha, 1e-6f);
        // The 0.01 added here is what the instance's transform takes off again.
        EXPECT_NEAR(base.positions[3 * v + 2], ground.tileGround(tx, ty, x, y) + 0.01f, 1e-5f);
        EXPECT_NEAR(base.uvs[2 * v], (x - 30) / 20, 1e-5f);
        EXPECT_NEAR(base.uvs[2 * v + 1], (y - 30) / 20, 1e-5f);
    }
    EXPECT_TRUE(sawDiagonal);

    const scene::Primitive& paint = mesh.primitives[1];
    const scene::skirt::SummedTable table(lot.flatGrids.at(23740));
    ASSERT_FALSE(paint.positions.empty());
    // A step of 97 is one more than a multiple of 4, so the sample moves through all four corners
    // of the quads.
    for (std::size_t v = 0; v < paint.positions.size() / 3; v += 97) {
        const float x = paint.positions[3 * v], y = paint.positions[3 * v + 1];
        const std::size_t quad = v / 4;
        const int tx = int(std::floor(paint.positions[12 * quad] / 10 + 1e-4f));
        const int ty = int(std::floor(paint.positions[12 * quad + 1] / 10 + 1e-4f));
        const float d = distanceToLot(x, y);
        const double weight = scene::skirt::layerWeight(table, x - 30, y - 30, d, 21, 21);
        const float tileAlpha = tx == 2 || ty == 2 ? 0.5f : 1.0f;
        // Paint fades twice as fast as the base, over 2 units, and is scaled by its blend weight:
        // 1 unit out in tile 2 gives 0.25 times the weight.
        EXPECT_NEAR(paint.alphas[v], std::clamp(1 - 0.5f * d, 0.0f, 1.0f) * tileAlpha * weight, 1e-5f);
    }
}

TEST_F(LotSkirtBlend, IsLeftOutWithoutSmoothSkirtsHeightsOrABase) {
    const content::Lot lot = paintedLot();
    struct Case {
        const char* name;
        bool smooth;
        bool heights;
        std::optional<scene::LotGroundLook> look;
    };
    const std::vector<Case> cases{{"smoothOff", false, true, scene::lotGroundLook(lot)},
                                  {"noLotHeights", true, false, scene::lotGroundLook(lot)},
                                  {"noLook", true, true, std::nullopt},
                                  {"noBase", true, true, scene::lotGroundLook(paintedLot(false))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the skirt anew for each case, so that an instance added by an earlier case can't
        // decide the result.
        SetUp();
        builder->smoothLotSkirts = c.smooth;
        heights = scene::Heights(lot);
        scene::addLotSkirt(*builder, terrain, footprint, 2, "Temperate", {}, c.heights ? &heights : nullptr, 0,
                           std::nullopt, c.look);
        // The plain skirt must remain in all four cases; only the blend depends on the missing
        // input.
        EXPECT_NE(instance("lot skirt"), nullptr);
        EXPECT_EQ(instance("lot skirt blend"), nullptr);
    }
}

} // namespace
} // namespace wrn::test
