/*
 * Checks the materials the scene builder makes from call arguments: plain and blended colours,
 * water, particles, grids, texture regions, terrain and pool walls. Most tests run over tables
 * whose rows hold a function that makes the material, with the key it should be filed under. A
 * builder collects materials, images and keys as it is used, so rows get a freshly opened one and
 * can count what a single call added. The usual order is to make the material, compare its
 * settings, look up its key, and ask again to see the same index. The remaining tests compare
 * pixels with the decoded source picture and cover missing pictures, odd coordinates, size limits
 * and number formatting.
 */
#include "scene/builder/material_fixture.h"
#include "scene/builder/material_text.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using scene::AlphaMode;
using scene::Material;
using scene::SceneBuilder;

// The pictures the water, sea, caustics and particle rows need; the grids' pictures come separately, so an
// install can lack them.
SceneResources waterPictures() {
    // The tests find sky again in cubeIndex, whereas the other pictures here are read from
    // imageIndex, with the ripples under names ending in " normals".
    SceneResources resources = texture("sky", 4, 4, 6);
    append(resources, texture("ripples"));
    append(resources, texture("ripples2", 8, 8));
    append(resources, texture("caustics"));
    append(resources, texture("spark"));
    return resources;
}

SceneResources allPictures() {
    SceneResources resources = waterPictures();
    append(resources, texture("floor-grid"));
    append(resources, texture("floor-grid-active", 8, 8));
    append(resources, texture("wood"));
    // At 256 x 256, a grid of 4 columns and 2 rows has cells of 64 x 128 pixels, the numbers the
    // atlas cell test relies on.
    append(resources, texture("atlas", 256, 256));
    // Several levels are asked for so that the test of the opaque copy has smaller levels to check
    // as well.
    append(resources, textureResources({.name = "glass_txtr", .width = 8, .height = 8, .levels = 4}));
    append(resources, texture("LotTexture_Beach"));
    append(resources, texture("LotTexture_Cliff"));
    append(resources, texture("lottexture_grass"));
    // Grass is the one ground texture here with a companion "_detail" picture, which the terrain
    // test expects to find in detailTexture.
    append(resources, texture("lottexture_grass_detail", 8, 8));
    // This is a stored definition, not a picture: the pool wall test needs an existing covering to
    // copy.
    resources.push_back(definition("Brick", "Wallpaper", {{"stdMatDiffCoef", "0.5,0.6,0.7"}}));
    return resources;
}

class GeneratedMaterials : public MaterialScene {
protected:
    // Reads the fixture's current builder, so after open() it refers to the one just opened. An
    // index of -1 throws.
    const Material& at(int index) const { return builder->scene.materials.at(static_cast<std::size_t>(index)); }
};

// The expected material is a function, not a value, because it holds image indices that are known
// only from the builder that ran make. It must therefore be called after make.
struct SettingsRow {
    const char* what;
    std::string key;
    std::function<int(SceneBuilder&)> make;
    std::function<Material(const SceneBuilder&)> expected;
};

// Throws if the picture isn't filed under exactly this key, so a material drawn from a differently
// named entry can't pass unnoticed.
int picture(const SceneBuilder& b, const std::string& key) { return b.imageIndex.at(key); }

// The table is built on the first call and then shared. Settings a row leaves out stand at
// Material's defaults, so each row lists only what its call is meant to change.
const std::vector<SettingsRow>& settingsRows() {
    static const std::vector<SettingsRow> rows{
        {"a colour, two-sided", "red",
         [](SceneBuilder& b) {
             // Three colour values go in and the alpha becomes 1. Nothing else but the two-sided
             // flag is expected to change, so a plain colour stays lit and unblended.
             return b.colorMaterial("Red", {1, 0, 0}, true);
         },
         [](const SceneBuilder&) {
             return Material{.name = "Red", .color = {1, 0, 0, 1}, .twoSided = true};
         }},
        {"a blended colour", "glow",
         [](SceneBuilder& b) {
             return b.blendedColorMaterial("Glow", {0.1f, 0.2f, 0.3f, 0.4f}, 5);
         },
         [](const SceneBuilder&) {
             return Material{.name = "Glow",
                             .color = {0.1f, 0.2f, 0.3f, 0.4f},
                             .alphaMode = AlphaMode::kBlend,
                             .unlit = true,
                             .layer = 5};
         }},
        {"a pool surface, its alpha held to 1", "pool",
         [](SceneBuilder& b) {
             return b.poolSurfaceMaterial("Pool", "ripples", "caustics", 5, {0, 0.25f, 0.5f}, 1.5f);
         },
         [](const SceneBuilder& b) {
             Material m{.name = "Pool", .color = {0, 0.25f, 0.5f, 1}, .alphaMode = AlphaMode::kBlend, .unlit = true};
             m.layer = 5;
             // A picture used as a normal map has an entry of its own, its name followed by "
             // normals", so it isn't confused with the same picture used for colour.
             m.normalMap = picture(b, "ripples normals");
             m.poolSurface = true;
             m.causticsTexture = picture(b, "caustics");
             return m;
         }},
        {"pond water", "pond",
         [](SceneBuilder& b) {
             return b.pondWaterMaterial("Pond", "sky", {"ripples", "ripples2"}, 4);
         },
         [](const SceneBuilder& b) {
             Material m{.name = "Pond", .alphaMode = AlphaMode::kBlend, .twoSided = true, .unlit = true, .layer = 4};
             m.envCube = b.cubeIndex.at("sky");
             // The order of the two maps must follow the order in the call.
             m.waterNormalMaps = {picture(b, "ripples normals"), picture(b, "ripples2 normals")};
             m.pondWater = true;
             return m;
         }},
        {"a caustics overlay", "shimmer", [](SceneBuilder& b) { return b.causticsOverlayMaterial("Shimmer"); },
         [](const SceneBuilder&) {
             Material m{.name = "Shimmer", .color = {0, 0, 0, 1}, .alphaMode = AlphaMode::kAdditiveNoSourceAlpha};
             // The overlay carries 3 in this field, where the pool wall copy in the last test
             // carries 2. The two numbers must stay distinct.
             m.caustics = 3;
             return m;
         }},
        {"a cube reflection", "sky mirror",
         [](SceneBuilder& b) {
             // The three values go to the cube's coefficient and not to the colour, which stays
             // black. The 0.6 becomes the alpha.
             return b.cubeReflectionMaterial("Sky Mirror", "sky", {0.2f, 0.3f, 0.4f}, 0.6f, 3);
         },
         [](const SceneBuilder& b) {
             Material m{.name = "Sky Mirror",
                        .color = {0, 0, 0, 0.6f},
                        .alphaMode = AlphaMode::kBlend,
                        .unlit = true,
                        .layer = 3};
             m.envCube = b.cubeIndex.at("sky");
             m.envCubeCoef = {0.2f, 0.3f, 0.4f};
             m.envCubeLit = false;
             return m;
         }},
        {"a skirt sea with caustics", "sea",
         [](SceneBuilder& b) {
             // The reflection is set up like the plain cube reflection above, with black colour
             // and 0.7 as alpha. The normal map, the caustics picture and the skirtSea flag come
             // on top.
             return b.skirtSeaMaterial("Sea", "ripples", "sky", {0.5f, 0.5f, 0.5f}, 0.7f, 2, "caustics");
         },
         [](const SceneBuilder& b) {
             Material m{.name = "Sea", .color = {0, 0, 0, 0.7f}, .alphaMode = AlphaMode::kBlend, .unlit = true};
             m.layer = 2;
             m.normalMap = picture(b, "ripples normals");
             m.envCube = b.cubeIndex.at("sky");
             m.envCubeCoef = {0.5f, 0.5f, 0.5f};
             m.envCubeLit = false;
             m.causticsTexture = picture(b, "caustics");
             m.skirtSea = true;
             return m;
         }},
        {"a skirt sea without caustics", "calm sea",
         [](SceneBuilder& b) {
             return b.skirtSeaMaterial("Calm Sea", "ripples", "sky", {1, 1, 1}, 1, 0, "");
         },
         [](const SceneBuilder& b) {
             Material m{.name = "Calm Sea", .color = {0, 0, 0, 1}, .alphaMode = AlphaMode::kBlend, .unlit = true};
             m.normalMap = picture(b, "ripples normals");
             m.envCube = b.cubeIndex.at("sky");
             m.envCubeCoef = {1, 1, 1};
             m.envCubeLit = false;
             m.skirtSea = true;
             return m;
         }},
        {"a blended particle", "spark particle 1 0.5 0.25 0.75 0 9",
         [](SceneBuilder& b) {
             // The key lists everything that sets one particle material apart: lower-cased name,
             // four colour values, 0 or 1 for additive, then the layer. This call gives "spark
             // particle 1 0.5 0.25 0.75 0 9", so particles differing in a single value don't share
             // a material.
             return b.particleMaterial("Spark", {1, 0.5f, 0.25f, 0.75f}, false, 9);
         },
         [](const SceneBuilder& b) {
             return Material{.name = "Spark",
                             .color = {1, 0.5f, 0.25f, 0.75f},
                             .texture = picture(b, "spark"),
                             .alphaMode = AlphaMode::kBlend,
                             .twoSided = true,
                             .unlit = true,
                             .particle = true,
                             .layer = 9};
         }},
        {"an additive particle", "spark particle 1 1 1 1 1 0",
         [](SceneBuilder& b) {
             return b.particleMaterial("spark", {1, 1, 1, 1}, true, 0);
         },
         [](const SceneBuilder& b) {
             // Colour and layer aren't named because white and layer 0 are the defaults.
             return Material{.name = "spark",
                             .texture = picture(b, "spark"),
                             .alphaMode = AlphaMode::kAdditive,
                             .twoSided = true,
                             .unlit = true,
                             .particle = true};
         }},
        {"a texture at a brightness", "wood texture 0.900000",
         [](SceneBuilder& b) { return b.textureMaterial("Wood", 0.9f, false); },
         [](const SceneBuilder& b) {
             return Material{.name = "Wood", .color = {0.9f, 0.9f, 0.9f, 1}, .texture = picture(b, "wood")};
         }},
        {"a missing texture is untextured in its brightness", "nothing texture 0.400000 both sides",
         [](SceneBuilder& b) { return b.textureMaterial("Nothing", 0.4f, true); },
         [](const SceneBuilder&) {
             return Material{.name = "Nothing", .color = {0.4f, 0.4f, 0.4f, 1}, .twoSided = true};
         }},
        {"the ground grid", "floor-grid ground grid", [](SceneBuilder& b) { return b.groundGridMaterial(); },
         [](const SceneBuilder& b) {
             // The reference is half of one 8-bit step, about 0.002, so it lies between an alpha
             // of 0 and the smallest alpha above it, 1/255. The key is built from the picture and
             // the use, not from this name.
             return Material{.name = "floorGridBlack",
                             .color = {0, 0, 0, 0.775f},
                             .texture = picture(b, "floor-grid"),
                             .alphaMode = AlphaMode::kOverlay,
                             .alphaReference = 0.5f / 255.0f,
                             .unlit = true};
         }},
        {"the pool grid", "floor-grid pool grid", [](SceneBuilder& b) { return b.poolGridMaterial(); },
         [](const SceneBuilder& b) {
             // Name, colour and picture equal those of the ground grid, while blend mode,
             // reference and layer differ. The use in the key, "pool grid", is what keeps the two
             // apart.
             return Material{.name = "floorGridBlack",
                             .color = {0, 0, 0, 0.775f},
                             .texture = picture(b, "floor-grid"),
                             .alphaMode = AlphaMode::kBlend,
                             .unlit = true,
                             .layer = 7};
         }},
        {"the active upper grid", "floor-grid-active upper grid",
         [](SceneBuilder& b) { return b.upperGridMaterial(true); },
         [](const SceneBuilder& b) {
             return Material{.name = "floorGridWhiteActiveLevel",
                             .texture = picture(b, "floor-grid-active"),
                             .alphaMode = AlphaMode::kBlendTested,
                             .alphaReference = 0.2f,
                             .alphaReplicate = true,
                             .unlit = true};
         }},
        {"the other upper grid", "floor-grid upper grid", [](SceneBuilder& b) { return b.upperGridMaterial(false); },
         [](const SceneBuilder& b) {
             // The inactive level draws the same picture as the ground and pool grids, under a
             // third key.
             return Material{.name = "floorGridWhite",
                             .texture = picture(b, "floor-grid"),
                             .alphaMode = AlphaMode::kBlendTested,
                             .alphaReference = 0.2f,
                             .alphaReplicate = true,
                             .unlit = true};
         }},
        {"a blended texture", "glass blended 6", [](SceneBuilder& b) { return b.blendedTextureMaterial("Glass", 6); },
         [](const SceneBuilder& b) {
             // The texture is the copy filed as "opaque|glass", not the plain picture, so other
             // users of "glass" keep its alpha.
             return Material{.name = "Glass",
                             .texture = picture(b, "opaque|glass"),
                             .alphaMode = AlphaMode::kBlend,
                             .unlit = true,
                             .layer = 6};
         }},
    };
    return rows;
}

TEST_F(GeneratedMaterials, SetOnlyTheirOwnSettingsUnderTheirKeys) {
    for (const SettingsRow& row : settingsRows()) {
        // A new builder for each row makes the final count of 1 mean that this row's call added
        // one material and nothing beside it.
        SceneBuilder& built = open(allPictures());
        const int index = row.make(built);
        ASSERT_GE(index, 0) << row.what;
        EXPECT_EQ(materialText(at(index)), materialText(row.expected(built))) << row.what;
        ASSERT_TRUE(built.materialIndex.contains(row.key)) << row.what;
        EXPECT_EQ(built.materialIndex.at(row.key), index) << row.what;
        // Asking again must come back from the index. If the material were built a second time,
        // both this index and the count below would change.
        EXPECT_EQ(row.make(built), index) << row.what;
        EXPECT_EQ(built.scene.materials.size(), 1u) << row.what;
    }
}

// The kinds keyed by their name alone keep the first settings asked for.
TEST_F(GeneratedMaterials, KeyedByNameAloneKeepTheFirstSettings) {
    using Make = std::function<int(SceneBuilder&, const std::string&, float)>;
    // Each function spreads one number over its kind's settings, so calling it with 0.25 and then
    // 0.75 asks for two clearly different materials under one name.
    const std::vector<std::pair<const char*, Make>> kinds{
        {"colour",
         [](SceneBuilder& b, const std::string& n, float v) {
             return b.colorMaterial(n, {v, v, v}, false);
         }},
        {"blended colour",
         [](SceneBuilder& b, const std::string& n, float v) {
             return b.blendedColorMaterial(n, {v, v, v, v}, 1);
         }},
        {"pool surface",
         [](SceneBuilder& b, const std::string& n, float v) {
             return b.poolSurfaceMaterial(n, "ripples", "caustics", 5, {v, v, v}, v);
         }},
        {"pond water",
         [](SceneBuilder& b, const std::string& n, float v) {
             // The number becomes a layer here: 0.25 gives 2 and 0.75 gives 7. Without the scaling
             // both would truncate to 0 and the two calls would ask for the same thing.
             return b.pondWaterMaterial(n, "sky", {"ripples", "ripples2"}, static_cast<int>(v * 10));
         }},
        {"caustics overlay", [](SceneBuilder& b, const std::string& n, float) { return b.causticsOverlayMaterial(n); }},
        {"cube reflection",
         [](SceneBuilder& b, const std::string& n, float v) {
             return b.cubeReflectionMaterial(n, "sky", {v, v, v}, v, 1);
         }},
        {"skirt sea",
         [](SceneBuilder& b, const std::string& n, float v) {
             return b.skirtSeaMaterial(n, "ripples", "sky", {v, v, v}, v, 1, "");
         }},
    };
    for (const auto& [what, make] : kinds) {
        SceneBuilder& built = open(waterPictures());
        const int first = make(built, "Water", 0.25f);
        ASSERT_GE(first, 0) << what;
        const std::string before = materialText(at(first));
        // Both the spelling and the number differ from the first call, yet the first material must
        // come back. A caller who wants other settings for these kinds has to use another name.
        EXPECT_EQ(make(built, "WATER", 0.75f), first) << what;
        EXPECT_EQ(built.scene.materials.size(), 1u) << what;
        EXPECT_EQ(materialText(at(first)), before) << what;
        // The material keeps the spelling of the first request, and only the key is lower-cased.
        EXPECT_EQ(at(first).name, "Water") << what;
        EXPECT_EQ(built.materialIndex.at("water"), first) << what;
    }
}

TEST_F(GeneratedMaterials, SettingsInTheKeyMakeMaterialsOfTheirOwn) {
    SceneBuilder& built = open(allPictures());
    // Side and brightness are part of this kind's key, in contrast to the kinds in the test above.
    const int oneSided = built.textureMaterial("Wood", 0.9f, false);
    const int twoSided = built.textureMaterial("Wood", 0.9f, true);
    EXPECT_NE(oneSided, twoSided);
    EXPECT_EQ(built.materialIndex.at("wood texture 0.900000"), oneSided);
    EXPECT_EQ(built.materialIndex.at("wood texture 0.900000 both sides"), twoSided);
    EXPECT_EQ(built.textureMaterial("WOOD", 0.9f, true), twoSided);

    const int blendedOne = built.particleMaterial("Spark", {1, 1, 1, 1}, false, 2);
    const int additive = built.particleMaterial("Spark", {1, 1, 1, 1}, true, 2);
    EXPECT_NE(blendedOne, additive);
    EXPECT_EQ(at(blendedOne).alphaMode, AlphaMode::kBlend);
    EXPECT_EQ(at(additive).alphaMode, AlphaMode::kAdditive);
    // The materials are separate but the picture is loaded once and shared.
    EXPECT_EQ(at(blendedOne).texture, at(additive).texture);
    // Two wood and two spark materials. The request for "WOOD" added none, as it found the
    // two-sided one.
    EXPECT_EQ(built.scene.materials.size(), 4u);
}

// Builds the expected particle key independently of the builder, so the two ways of printing can
// be compared. The name must already be lower-cased, and at most 200 characters of it are used.
std::string printedParticleKey(const std::string& loweredName, const std::array<float, 4>& rgba, int additive,
                               int layer) {
    std::array<char, 256> text{};
    // Cut at 255 characters on purpose, as the game's 256-byte buffer cuts it.
    const int wanted = std::snprintf(text.data(), text.size(), "%.200s particle %g %g %g %g %d %d", loweredName.c_str(),
                                     rgba[0], rgba[1], rgba[2], rgba[3], additive, layer);
    // Only a negative result is an error. A result above 255 just tells how long the uncut text
    // would have been.
    if (wanted < 0) return {};
    return text.data();
}

TEST_F(GeneratedMaterials, ParticleKeysArePrintedAsTheFormatSaysAndCutAt255) {
    const std::string longName(300, 'S');
    // The first case tries the forms %g can take: its key reads "spark particle 0.1 1e-05
    // 1.23457e+08 -2.5 0 -3". The second overflows: 200 characters of name and 10 of " particle "
    // make 210, and each number, such as "-1.23457e-05", takes 12 more plus a space. Three of them
    // reach 249, so the text ends six characters into the fourth and loses the additive flag and
    // the layer. The third has a shortened name but fits, at 223 characters.
    const struct {
        std::string name;
        std::array<float, 4> rgba;
        bool additive;
        int layer;
    } cases[]{
        {"Spark", {0.1f, 1e-5f, 123456789.0f, -2.5f}, false, -3},
        {longName, {-1.234567e-5f, -1.234567e-5f, -1.234567e-5f, -1.234567e-5f}, true, 2147483647},
        {longName, {0.5f, 1, 1, 1}, true, 2},
    };
    for (const auto& c : cases) {
        // The texture is stored under the full 300-character name, since only the key is shortened
        // and the picture must still be found by its whole name.
        SceneBuilder& built = open(textureResources({.name = c.name + "_txtr"}));
        const int index = built.particleMaterial(c.name, c.rgba, c.additive, c.layer);
        ASSERT_GE(index, 0);
        const std::string key = printedParticleKey(scene::lower(c.name), c.rgba, c.additive ? 1 : 0, c.layer);
        EXPECT_LE(key.size(), 255u);
        EXPECT_EQ(built.materialIndex.at(key), index) << key;
    }
    // Makes sure the second case really fills the buffer, because otherwise the cut would go
    // untested.
    EXPECT_EQ(printedParticleKey(scene::lower(longName), cases[1].rgba, 1, cases[1].layer).size(), 255u);
}

TEST_F(GeneratedMaterials, KeysKeepTheirDecimalPointUnderACommaLocale) {
    SceneBuilder& built = open(allPictures());
    CommaDecimalLocale comma;
    // The test must fail if no locale with a decimal comma could be set, or it would pass without
    // having tried anything.
    ASSERT_TRUE(comma.active()) << comma.why();
    const int wood = built.textureMaterial("Wood", 0.9f, false);
    const int spark = built.particleMaterial("Spark", {0.5f, 1, 1, 1}, true, 1);
    const int cell = built.textureCellMaterial("Atlas", 4, 2, 3, 1, {0.5f, 1, 1});
    // Terrain keys hold the scale as a plain integer and the brightness with six decimals, then
    // "paint" when it is painted.
    const int sand = built.terrainMaterial("lottexture_grass", 5, 0.75f, true);
    EXPECT_EQ(built.materialIndex.at("wood texture 0.900000"), wood);
    EXPECT_EQ(built.materialIndex.at("spark particle 0.5 1 1 1 1 1"), spark);
    // Commas separate the values in this key, so a decimal comma would make 0.75,0.5 look like
    // four numbers and the entry couldn't be found by the expected text.
    EXPECT_EQ(built.materialIndex.at("atlas region 0.75,0.5,1,1 0.5,1,1"), cell);
    EXPECT_EQ(built.materialIndex.at("lottexture_grass terrain 5 0.750000 paint"), sand);
}

// The key is where the material would have been filed had it been made, so the test can check that
// nothing is there.
struct FailureRow {
    const char* what;
    std::string key;
    std::function<int(SceneBuilder&)> make;
};

TEST_F(GeneratedMaterials, AMissingPictureFailsWithNothingStored) {
    // The rows ask for names that waterPictures doesn't supply, such as "flat", "nosky" and
    // "Smoke". Where several pictures are needed, the others do exist, so the row shows that a
    // single missing one is enough to fail.
    const std::vector<FailureRow> rows{
        {"pool surface without its normal map", "pool",
         [](SceneBuilder& b) {
             return b.poolSurfaceMaterial("Pool", "flat", "caustics", 5, {0, 0, 1}, 0.5f);
         }},
        {"pond water without its cube", "pond",
         [](SceneBuilder& b) {
             return b.pondWaterMaterial("Pond", "nosky", {"ripples", "ripples2"}, 4);
         }},
        {"pond water without its second normal map", "pond",
         [](SceneBuilder& b) {
             return b.pondWaterMaterial("Pond", "sky", {"ripples", "flat"}, 4);
         }},
        {"a cube reflection without its cube", "mirror",
         [](SceneBuilder& b) {
             return b.cubeReflectionMaterial("Mirror", "nosky", {1, 1, 1}, 1, 0);
         }},
        {"a skirt sea without its normal map", "sea",
         [](SceneBuilder& b) {
             return b.skirtSeaMaterial("Sea", "flat", "sky", {1, 1, 1}, 1, 0, "caustics");
         }},
        {"a particle without its texture", "smoke particle 1 1 1 1 0 0",
         [](SceneBuilder& b) {
             return b.particleMaterial("Smoke", {1, 1, 1, 1}, false, 0);
         }},
        {"a blended texture without its texture", "smoke blended 3",
         [](SceneBuilder& b) { return b.blendedTextureMaterial("Smoke", 3); }},
        {"terrain of a missing texture", "sand terrain 5 0.900000",
         [](SceneBuilder& b) { return b.terrainMaterial("Sand", 5, 0.9f, false); }},
        {"the ground grid without its picture", "floor-grid ground grid",
         [](SceneBuilder& b) { return b.groundGridMaterial(); }},
        {"the pool grid without its picture", "floor-grid pool grid",
         [](SceneBuilder& b) { return b.poolGridMaterial(); }},
        {"an upper grid without its picture", "floor-grid-active upper grid",
         [](SceneBuilder& b) { return b.upperGridMaterial(true); }},
    };
    for (const FailureRow& row : rows) {
        SceneBuilder& built = open(waterPictures());
        EXPECT_EQ(row.make(built), -1) << row.what;
        // The repeat is deliberate: a failure isn't stored for these kinds, so the second call has
        // no entry to answer from and must come to -1 again. Masked materials differ here, as they
        // file the -1.
        EXPECT_EQ(row.make(built), -1) << row.what;
        EXPECT_FALSE(built.materialIndex.contains(row.key)) << row.what;
        EXPECT_TRUE(built.scene.materials.empty()) << row.what;
        // No opaque copy may be registered for a source that couldn't be loaded. The blended
        // texture row is the one that could leave such an entry.
        EXPECT_FALSE(built.imageIndex.contains("opaque|smoke")) << row.what;
    }
}

TEST_F(GeneratedMaterials, ABlendedTextureDrawsAnOpaqueCopySharedByItsLayers) {
    SceneBuilder& built = open(allPictures());
    const int six = built.blendedTextureMaterial("Glass", 6);
    // Counted after the first layer is made, so the comparison below shows that the second layer
    // adds a material but no picture.
    const std::size_t pictures = built.scene.images.size();
    const int seven = built.blendedTextureMaterial("GLASS", 7);
    ASSERT_GE(six, 0);
    ASSERT_GE(seven, 0);
    EXPECT_NE(six, seven);
    EXPECT_EQ(built.scene.images.size(), pictures);
    EXPECT_EQ(at(six).texture, at(seven).texture);
    EXPECT_EQ(at(six).texture, built.imageIndex.at("opaque|glass"));

    // Decoded straight from the assets to have the unchanged source next to the builder's copy.
    const std::optional<scene::Image> decoded = assets->texture("glass");
    ASSERT_TRUE(decoded);
    const scene::Image& copy = built.scene.images.at(static_cast<std::size_t>(at(six).texture));
    // The sizes must match first, since the loop uses one index for both pictures.
    ASSERT_EQ(copy.pixels.size(), decoded->pixels.size());
    ASSERT_EQ(copy.mips.size(), decoded->mips.size());
    bool sourceSeeThrough = false;
    for (std::size_t i = 0; i < copy.pixels.size(); ++i) {
        // Pixels are four bytes with alpha last, so every fourth byte from index 3 must be 255 and
        // the colour bytes must equal the source.
        if (i % 4 == 3) {
            EXPECT_EQ(copy.pixels[i], 255) << i;
            sourceSeeThrough |= decoded->pixels[i] != 255;
        } else {
            EXPECT_EQ(copy.pixels[i], decoded->pixels[i]) << i;
        }
    }
    EXPECT_TRUE(sourceSeeThrough); // else the fixture shows nothing
    // The smaller levels need opaque alpha too, or the texture would turn see-through at a
    // distance. Only their alpha is checked.
    for (const std::vector<std::uint8_t>& level : copy.mips)
        for (std::size_t i = 3; i < level.size(); i += 4)
            EXPECT_EQ(level[i], 255);
}

TEST_F(GeneratedMaterials, AnAtlasCellIsResampledIntoAPictureOfItsOwn) {
    SceneBuilder& built = open(allPictures());
    // Arguments are columns, rows, column and row, the last two counted from 0. Column 3 of 4 runs
    // from 0.75 to 1 and row 1 of 2 from 0.5 to 1, which gives the "0.75,0.5,1,1" in the name and
    // the key.
    const int cell = built.textureCellMaterial("Atlas", 4, 2, 3, 1, {1, 1, 1});
    ASSERT_GE(cell, 0);
    EXPECT_EQ(built.materialIndex.at("atlas region 0.75,0.5,1,1 1,1,1"), cell);
    EXPECT_EQ(at(cell).name, "Atlas region 0.75,0.5,1,1 1,1,1");
    EXPECT_EQ(at(cell).color, (std::array<float, 4>{1, 1, 1, 1}));
    ASSERT_GE(at(cell).texture, 0);
    const scene::Image& made = built.scene.images.at(static_cast<std::size_t>(at(cell).texture));
    // A cell's picture is 128 x 128 whatever the cell measures, here 64 x 128 in the source.
    ASSERT_EQ(made.width, 128u);
    ASSERT_EQ(made.height, 128u);
    EXPECT_TRUE(made.mips.empty());

    const std::optional<scene::Image> source = assets->texture("atlas");
    ASSERT_TRUE(source);
    ASSERT_EQ(source->width, 256u);
    // Pixels are stored row by row, so one is found at (y * width + x) * 4. The caller must keep x
    // and y inside the picture.
    const auto pixel = [](const scene::Image& image, std::uint32_t x, std::uint32_t y) {
        const std::size_t at = (std::size_t(y) * image.width + x) * 4;
        return std::vector<std::uint8_t>(image.pixels.begin() + std::ptrdiff_t(at),
                                         image.pixels.begin() + std::ptrdiff_t(at + 4));
    };
    // The cell starts at column 0.75 * 256 = 192 and row 128. It is 64 wide, so each source column
    // appears twice: made columns 0 and 1 read 192, and 127 reads 255. Rows map one to one.
    for (std::uint32_t i = 0; i < 128; ++i)
        for (std::uint32_t j = 0; j < 128; ++j)
            ASSERT_EQ(pixel(made, j, i), pixel(*source, 192 + j / 2, 128 + i)) << "row " << i << " column " << j;
    // The neighbouring cells' columns and rows differ from these, so a cell off by one would show.
    EXPECT_NE(pixel(*source, 191, 128), pixel(*source, 192, 128));
    EXPECT_NE(pixel(*source, 192, 127), pixel(*source, 192, 128));

    EXPECT_EQ(built.textureCellMaterial("atlas", 4, 2, 3, 1, {1, 1, 1}), cell);
    const std::size_t pictures = built.scene.images.size();
    const int tinted = built.textureCellMaterial("Atlas", 4, 2, 3, 1, {0.5f, 1, 1});
    EXPECT_NE(tinted, cell);
    // The tint is part of the region's name, so another tint gets a picture of its own as well as
    // a material, even for the same cell.
    EXPECT_EQ(built.scene.images.size(), pictures + 1);
    EXPECT_EQ(at(tinted).color, (std::array<float, 4>{0.5f, 1, 1, 1}));
}

TEST_F(GeneratedMaterials, RegionsPastTheTextureClampAndAMissingTextureLeavesThemUntextured) {
    SceneBuilder& built = open(allPictures());
    const std::optional<scene::Image> source = assets->texture("atlas");
    ASSERT_TRUE(source);
    // The region is given as left, top, right, bottom. Across -0.5 to 2, four samples are 0.625
    // apart, so the first falls left of the texture and the last, from 1.375 on, past its right
    // edge. The same happens downwards, which makes the corners land on the source's first and
    // last pixels.
    const int wide = built.textureRegionMaterial("atlas", -0.5, -1, 2, 3, 4, 4, {1, 1, 1});
    ASSERT_GE(at(wide).texture, 0);
    const scene::Image& made = built.scene.images.at(static_cast<std::size_t>(at(wide).texture));
    // Takes pixel numbers, not byte offsets, and compares all four channels.
    const auto same = [&](std::size_t madeAt, std::size_t sourceAt) {
        return std::equal(made.pixels.begin() + std::ptrdiff_t(madeAt * 4),
                          made.pixels.begin() + std::ptrdiff_t(madeAt * 4 + 4),
                          source->pixels.begin() + std::ptrdiff_t(sourceAt * 4));
    };
    EXPECT_TRUE(same(0, 0));
    EXPECT_TRUE(same(15, 256 * 256 - 1));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A grid of no columns and no rows still has to yield a material with a picture.
    const int odd = built.textureCellMaterial("atlas", 0, 0, 1, 1, {1, 1, 1});
    const int unknown = built.textureRegionMaterial("atlas", nan, nan, nan, nan, 2, 2, {1, 1, 1});
    EXPECT_GE(at(odd).texture, 0);
    ASSERT_GE(at(unknown).texture, 0);
    const scene::Image& fromNothing = built.scene.images.at(static_cast<std::size_t>(at(unknown).texture));
    // Coordinates that are no number read the first pixel.
    for (std::size_t i = 0; i < fromNothing.pixels.size(); ++i)
        EXPECT_EQ(fromNothing.pixels[i], source->pixels[i % 4]) << i;

    // A missing source leaves the region untextured in its tint, and the material is still named
    // and filed under its key.
    const int missing = built.textureRegionMaterial("Nowhere", 0, 0, 1, 1, 16, 16, {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(at(missing).texture, -1);
    EXPECT_EQ(at(missing).name, "Nowhere region 0,0,1,1 0.5,0.5,0.5");
    EXPECT_EQ(built.materialIndex.at("nowhere region 0,0,1,1 0.5,0.5,0.5"), missing);
}

TEST_F(GeneratedMaterials, ARegionPictureTooLargeToMakeIsLeftOutOnce) {
    SceneBuilder& built = open(allPictures());
    // Taken before the oversized requests, so the later comparison shows that no picture was added
    // for them.
    const std::size_t pictures = built.scene.images.size();
    testing::internal::CaptureStderr();
    const int huge = built.textureRegionMaterial("atlas", 0, 0, 1, 1, 4000000000u, 2, {1, 1, 1});
    built.textureRegionMaterial("atlas", 0, 0, 1, 1, 3, 16385, {1, 1, 1});
    const std::string log = testing::internal::GetCapturedStderr();
    // The material itself is still made and only its picture is left out, so the caller gets a
    // usable index.
    EXPECT_EQ(at(huge).texture, -1);
    EXPECT_EQ(built.scene.images.size(), pictures);
    const std::string warning = "materials: a texture region picture larger than 16384 x 16384 is left untextured";
    EXPECT_NE(log.find(warning), std::string::npos);
    // Equal first and last positions mean a single occurrence. The check above is needed as well,
    // since both searches would also agree if the text were absent.
    EXPECT_EQ(log.find(warning), log.rfind(warning));
}

struct TerrainRow {
    std::string texture;
    bool paint;
    bool lotGround;
    std::string key;
};

TEST_F(GeneratedMaterials, TerrainIsTestedPaintedOverlaidAndLotGroundByItsName) {
    // The rows pin down the lotGround rule. Unpainted terrain has the flag whatever its texture,
    // and painted terrain has it only for lottexture_grass. Beach and wood are tried both ways to
    // show that painting makes the difference.
    const std::vector<TerrainRow> rows{
        {"LotTexture_Beach", true, false, "lottexture_beach terrain 5 0.900000 paint"},
        {"LotTexture_Beach", false, true, "lottexture_beach terrain 5 0.900000"},
        {"LotTexture_Cliff", true, false, "lottexture_cliff terrain 5 0.900000 paint"},
        {"lottexture_grass", true, true, "lottexture_grass terrain 5 0.900000 paint"},
        {"Wood", true, false, "wood terrain 5 0.900000 paint"},
        {"Wood", false, true, "wood terrain 5 0.900000"},
    };
    for (const TerrainRow& row : rows) {
        SceneBuilder& built = open(allPictures());
        const int index = built.terrainMaterial(row.texture, 5, 0.9f, row.paint);
        ASSERT_GE(index, 0) << row.key;
        // Brightness and alpha are handled as in textureMaterial. The reference of 10/255 is
        // expected on opaque terrain too, although painting switches the mode to overlay.
        Material expected{.name = row.texture + " terrain",
                          .color = {0.9f, 0.9f, 0.9f, 1},
                          .texture = built.imageIndex.at(scene::lower(row.texture)),
                          .alphaMode = row.paint ? AlphaMode::kOverlay : AlphaMode::kOpaque,
                          .alphaReference = 10.0f / 255.0f,
                          .terrain = true,
                          .lotGround = row.lotGround};
        // The detail picture and its scale are expected together. For the other textures the 5
        // appears in the key but detailScale stays at its default.
        if (row.texture == "lottexture_grass") {
            expected.detailTexture = built.imageIndex.at("lottexture_grass_detail");
            expected.detailScale = 5;
        }
        EXPECT_EQ(materialText(at(index)), materialText(expected)) << row.key;
        EXPECT_EQ(built.materialIndex.at(row.key), index) << row.key;
    }
}

TEST_F(GeneratedMaterials, APoolWallIsACopyWithWallCausticsMadeOnce) {
    SceneBuilder& built = open(allPictures());
    // A covering that isn't known comes back under the name it was asked by, and neither a
    // material nor a key is left behind.
    EXPECT_EQ(built.poolWallMaterial("Plaster"), "Plaster");
    const std::size_t afterUnknown = built.scene.materials.size();
    EXPECT_EQ(afterUnknown, 0u);
    EXPECT_FALSE(built.materialIndex.contains("plaster|pool wall"));

    // The call returns a name, not an index. That name can be passed to material() like any other,
    // as is done for the copy below.
    const std::string name = built.poolWallMaterial("Brick");
    EXPECT_EQ(name, "brick|pool wall");
    const int wall = built.material("Brick", false);
    ASSERT_GE(wall, 0);
    const int copy = built.material(name, false);
    ASSERT_GE(copy, 0);
    EXPECT_NE(copy, wall);
    // This is a copy by value, so changing it leaves the stored wall alone. Apart from name and
    // caustics, everything must match the original covering.
    Material expected = at(wall);
    expected.name = "brick|pool wall";
    expected.caustics = 2;
    EXPECT_EQ(materialText(at(copy)), materialText(expected));

    const std::size_t made = built.scene.materials.size();
    EXPECT_EQ(built.poolWallMaterial("BRICK"), name);
    EXPECT_EQ(built.scene.materials.size(), made);
    // Exactly two were added, the brick itself and its pool wall copy. Looking either up again, or
    // asking in capitals, added none.
    EXPECT_EQ(made, afterUnknown + 2);
}

} // namespace
} // namespace wrn::test
