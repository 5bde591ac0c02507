/*
 * Checks the colours that bounced light picks up: the average of a texture, the colour of a
 * material and the terrain's colour tile by tile. The fixture writes textures and materials of
 * known colour into one package, so the expected values can be worked out by hand. Bounce light is
 * switched on around each test, because a base's terrain colours stay empty without it.
 */
#include "app/lot_light/lot_light_base.h"

#include "scene/bounce/lit_ground.h"
#include "support/lot_builder.h"
#include "support/scene_install.h"
#include "support/scene_resources.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

namespace test = wrn::test;

constexpr std::array<float, 4> kBase{0.2f, 0.4f, 0.6f, 1};     // bytes 51, 102, 153
constexpr std::array<float, 4> kPaint{1, 0.6f, 0.2f, 1};       // bytes 255, 153, 51
constexpr std::array<float, 4> kCovering{0.8f, 0.6f, 0.4f, 1}; // bytes 204, 153, 102

// Textures whose pattern tells their levels apart by blue ((3 × level) mod 8 ÷ 7), flat textures and materials
// over them, with bounce light on while a test runs.
class LotLightColours : public testing::Test {
protected:
    static void SetUpTestSuite() {
        install = std::make_unique<test::SceneInstall>();
        test::SceneResources resources;
        const auto add = [&](const test::SceneResources& more) {
            resources.insert(resources.end(), more.begin(), more.end());
        };
        // A full chain of levels halves the side, rounding down, until it is 1: 18 gives 18, 9, 4,
        // 2, 1, which is five levels.
        for (const auto& [name, side, levels] : {std::tuple{"tex512", 512u, 10u},
                                                 {"tex18", 18u, 5u},
                                                 {"tex16", 16u, 5u},
                                                 {"tex9", 9u, 4u},
                                                 {"tex8", 8u, 4u}})
            add(test::textureResources(
                {.name = std::string(name) + "_txtr", .width = side, .height = side, .levels = levels}));
        for (const auto& [name, colour] : {std::pair{"base", kBase}, {"paint", kPaint}, {"covering", kCovering}})
            add(test::textureResources({.name = std::string(name) + "_txtr", .width = 8, .height = 8, .flat = colour}));
        const auto material = [&](const std::string& name, std::vector<std::pair<std::string, std::string>> props) {
            resources.push_back(test::materialResource({.name = name + "_txmt", .properties = std::move(props)}));
        };
        material("halved", {{"stdMatBaseTextureName", "covering"}, {"stdMatDiffCoef", "0.5, 2, -1"}});
        material("spaced", {{"stdMatBaseTextureName", "covering"}, {"stdMatDiffCoef", "0.5 2 -1"}});
        material("short", {{"stdMatBaseTextureName", "covering"}, {"stdMatDiffCoef", "0.5, 2"}});
        material("plain", {{"stdMatBaseTextureName", "covering"}});
        material("untextured", {{"stdMatDiffCoef", "0.5, 0.5, 0.5"}});
        material("missingtexture", {{"stdMatBaseTextureName", "nosuch"}});
        install->scenePackage("The Zora 2", "colours.package", resources);
        assets = std::make_unique<wrn::scene::Assets>(install->install());
    }
    static void TearDownTestSuite() {
        assets.reset();
        install.reset();
    }
    // The switch outlives a test, so it is set before each one and cleared after. This also undoes
    // a test that turns it off itself.
    void SetUp() override { wrn::scene::litground::setOn(true); }
    void TearDown() override { wrn::scene::litground::setOn(false); }

    // The light maps may be empty but have to be there, or makeLotLightBase returns null.
    std::shared_ptr<LotLightBase> baseOf(const wrn::content::Lot& lot) {
        wrn::scene::Scene scene;
        scene.lightMaps.emplace();
        return makeLotLightBase(*assets, scene, lot, install->save() / "lot.package", nullptr);
    }

    static std::unique_ptr<test::SceneInstall> install;
    static std::unique_ptr<wrn::scene::Assets> assets;
};

std::unique_ptr<test::SceneInstall> LotLightColours::install;
std::unique_ptr<wrn::scene::Assets> LotLightColours::assets;

Colour rgb(const std::array<float, 4>& c) { return {c[0], c[1], c[2]}; }

// The tolerance is just above one byte step, 1 / 255 = 0.0039. A failed ASSERT_TRUE returns from
// this helper alone, so the calling test goes on with its next check.
void expectNear(const std::optional<Colour>& got, const Colour& expected, const std::string& name) {
    ASSERT_TRUE(got.has_value()) << name;
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_NEAR((*got)[c], expected[c], 0.004f) << name << " channel " << c;
}

TEST_F(LotLightColours, averagesATextureAtAboutEightTexelsASide) {
    struct Row {
        const char* name;
        int level; // the level read, from the full size
    };
    // The level read is the first whose side is 8 or less: 512 >> 6 = 8, while 18 is still 9 at
    // level 1 and goes on to 4 at level 2. Blue then tells the level: for level 6, 18 mod 8 = 2
    // and 2 / 7 = 0.29.
    const Row rows[] = {{"tex512", 6}, {"tex18", 2}, {"tex16", 1}, {"tex9", 1}, {"tex8", 0}};
    for (const Row& row : rows) {
        const std::optional<Colour> average = textureAverage(*assets, row.name);
        // Across a level the red and green patterns average a half.
        expectNear(average, {0.5f, 0.5f, static_cast<float>((3 * row.level) % 8) / 7}, row.name);
    }
    EXPECT_FALSE(textureAverage(*assets, "nosuch").has_value());
}

TEST_F(LotLightColours, scalesAMaterialsTextureByItsDiffuseNumbersHeldToZeroAndOne) {
    const Colour covering = rgb(kCovering);
    struct Row {
        const char* name;
        std::optional<Colour> expected;
    };
    // The numbers are held to the range before they multiply: for green, 2 becomes 1 and 0.6 stays
    // 0.6, where holding the product would give 1. Fewer than three numbers are ignored as a
    // whole, so "short" equals "plain". Without a texture that can be found there is no colour.
    const std::vector<Row> rows = {
        {"halved", Colour{0.4f, 0.6f, 0}},
        {"spaced", Colour{0.4f, 0.6f, 0}},
        {"short", covering},
        {"plain", covering},
        {"untextured", std::nullopt},
        {"missingtexture", std::nullopt},
        {"nosuchmaterial", std::nullopt},
    };
    for (const Row& row : rows) {
        const std::optional<Colour> colour = materialColour(*assets, row.name);
        if (!row.expected) {
            EXPECT_FALSE(colour.has_value()) << row.name;
            continue;
        }
        expectNear(colour, *row.expected, row.name);
    }
}

TEST_F(LotLightColours, blendsEachPaintIntoTheTerrainColourByItsMask) {
    const Colour base = rgb(kBase);
    const Colour paint = rgb(kPaint);
    const auto towards = [&](float t) {
        return Colour{base[0] + (paint[0] - base[0]) * t, base[1] + (paint[1] - base[1]) * t,
                      base[2] + (paint[2] - base[2]) * t};
    };
    struct Row {
        const char* name;
        const char* texture;
        int maskSide; // of a one-tile lot's mask, all of it `fill` but the last byte
        std::uint8_t fill;
        std::uint8_t last;
        Colour expected;
    };
    // A tile's share of paint is the sum of its mask bytes over 25 x 255 = 6375. In the third row
    // 24 x 127 + 139 = 3187, about a half. The divisor stays the same for a smaller mask: 16 x 255
    // / 6375 = 0.64, so red becomes 0.2 + 0.8 x 0.64 = 0.712.
    const std::vector<Row> rows = {
        {"a full mask", "paint", 5, 255, 255, paint},
        {"an empty mask", "paint", 5, 0, 0, base},
        {"a mask summing 3187", "paint", 5, 127, 139, towards(3187.0f / 6375)},
        {"a mask of 4 x 4", "paint", 4, 255, 255, towards(16 * 255.0f / 6375)},
        {"a paint without a texture", "nosuch", 5, 255, 255, base},
        {"a paint without a mask", "paint", 0, 0, 0, base},
    };
    for (const Row& row : rows) {
        test::LotBuilder builder(1, 1);
        builder.floor(0, 0, 0, 0, 0).terrainTexture("base").paint(row.texture, row.fill);
        wrn::content::Lot& lot = builder.lot();
        // The grid has to exist for at to find it, so the paint call comes first. Erasing the grid
        // ends this reference, which is why the other branch alone uses it.
        wrn::terrain::Array2D& mask = lot.flatGrids.at(23740);
        if (row.maskSide == 0) {
            lot.flatGrids.erase(23740);
        } else {
            mask.width = mask.height = static_cast<std::uint32_t>(row.maskSide);
            mask.cells.assign(static_cast<std::size_t>(row.maskSide * row.maskSide), row.fill);
            mask.cells.back() = row.last;
        }
        const std::shared_ptr<LotLightBase> light = baseOf(lot);
        ASSERT_NE(light, nullptr) << row.name;
        // terrainColour is the base texture alone; paints show in terrainColours, which holds one
        // entry for each tile.
        expectNear(light->terrainColour, base, row.name);
        ASSERT_EQ(light->terrainColours.size(), 1u) << row.name;
        EXPECT_EQ(light->terrainColoursWidth, 1) << row.name;
        expectNear(light->terrainColours[0], row.expected, row.name);
    }
}

TEST_F(LotLightColours, blendsTileByTileOverALotOfSeveralTiles) {
    // Neighbouring tiles share an edge of the mask, so 3 x 2 tiles take 13 x 9 bytes and tile (x,
    // y) covers columns 4x to 4x + 4.
    test::LotBuilder builder(3, 2);
    builder.floor(0, 0, 0, 0, 0).terrainTexture("base").paint("paint", 0);
    // Tile (2, 1) alone takes the paint fully: its 5 x 5 mask bytes, none shared with another tile's first column.
    for (int j = 4; j <= 8; ++j)
        for (int i = 8; i <= 12; ++i)
            builder.paintAlpha(0, i, j, 255);
    const std::shared_ptr<LotLightBase> light = baseOf(builder.lot());
    ASSERT_NE(light, nullptr);
    ASSERT_EQ(light->terrainColours.size(), 6u);
    EXPECT_EQ(light->terrainColoursWidth, 3);
    expectNear(light->terrainColours[1 * 3 + 2], rgb(kPaint), "painted tile");
    expectNear(light->terrainColours[0], rgb(kBase), "first tile");
    // Tile (1, 1) shares its last column with the painted tile's first: 5 of 25 bytes.
    const float t = 5 * 255.0f / 6375;
    // Here t = 1275 / 6375 = 0.2, so red is 0.2 + 0.8 x 0.2 = 0.36.
    expectNear(light->terrainColours[1 * 3 + 1],
               {kBase[0] + (kPaint[0] - kBase[0]) * t, kBase[1] + (kPaint[1] - kBase[1]) * t,
                kBase[2] + (kPaint[2] - kBase[2]) * t},
               "neighbouring tile");
}

TEST_F(LotLightColours, leavesSurfaceAndTerrainColoursEmptyWithBounceLightOff) {
    // Turned off before the base is made, since the colours are gathered then. The lot has a
    // texture and a full mask, so the switch alone keeps the terrain colours empty.
    wrn::scene::litground::setOn(false);
    test::LotBuilder builder(1, 1);
    builder.floor(0, 0, 0, 0, 0).terrainTexture("base").paint("paint", 255);
    const std::shared_ptr<LotLightBase> light = baseOf(builder.lot());
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(light->terrainColour.has_value());
    EXPECT_TRUE(light->terrainColours.empty());
    EXPECT_TRUE(light->floorColours.empty());
    EXPECT_TRUE(light->wallColours.empty());
}

} // namespace
} // namespace app
