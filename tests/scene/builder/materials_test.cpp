/*
 * Checks how a material name becomes an entry of the scene. A test packs definitions and textures
 * into resources, opens a builder over them and asks for a name; the builder returns an index into
 * scene.materials, or -1, and remembers the answer under the lower-case name. State kept on the
 * builder, such as the index map, the count of bad materials and the recorded base textures, is
 * checked after the calls. Many property readings sit in tables whose rows carry their own check
 * on the finished material.
 */
#include "scene/builder/material_fixture.h"

#include "formats/scenegraph/scenegraph_shape.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace wrn::test {
namespace {

using scene::AlphaMode;
using scene::Material;

class Materials : public MaterialScene {};

// Gives the text of the error the parser throws for these bytes, so a test can expect the same
// words without spelling them out. An empty result means that nothing was thrown.
std::string parseMessage(const std::vector<std::uint8_t>& bytes) {
    try {
        scenegraph::parseMaterial(bytes);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

TEST_F(Materials, ANameInAnyCaseIsOneMaterialMadeOnce) {
    scene::SceneBuilder& built = open({definition("wall_paper", "StandardMaterial")});
    const int first = built.material("Wall_Paper", false);
    ASSERT_EQ(first, 0);
    EXPECT_EQ(built.material("wall_paper", false), first);
    EXPECT_EQ(built.material("WALL_PAPER", false), first);
    EXPECT_EQ(built.scene.materials.size(), 1u);
    // The material keeps the spelling of the first request, not that of the definition, while the
    // index map uses small letters.
    EXPECT_EQ(built.scene.materials[0].name, "Wall_Paper");
    EXPECT_EQ(built.materialIndex, (std::map<std::string, int>{{"wall_paper", 0}}));
}

TEST_F(Materials, OnlyAZoraStandardMaterialHasAHairEntry) {
    scene::SceneBuilder& built = open({definition("locks", "ZoraStandardMaterial", {{"stdMatAlphaBlendMode", "blend"}}),
                                       definition("cloth", "StandardMaterial")});
    const int plain = built.material("locks", false);
    const int hair = built.material("Locks", true);
    ASSERT_GE(plain, 0);
    ASSERT_GE(hair, 0);
    EXPECT_NE(hair, plain);
    EXPECT_EQ(built.material("locks", true), hair);
    // The hair entry is a second material made from the same definition, kept under "locks|hair".
    // It differs in hairBlend and in its layer, 3 against 17.
    EXPECT_TRUE(built.scene.materials[std::size_t(hair)].hairBlend);
    EXPECT_EQ(built.scene.materials[std::size_t(hair)].layer, 3);
    EXPECT_FALSE(built.scene.materials[std::size_t(plain)].hairBlend);
    EXPECT_EQ(built.scene.materials[std::size_t(plain)].layer, 17);
    EXPECT_EQ(built.materialIndex.at("locks|hair"), hair);

    // Asking for hair from another type, or from a name without a definition, falls back to the
    // plain entry and leaves no "|hair" key behind.
    EXPECT_EQ(built.material("cloth", true), built.material("cloth", false));
    EXPECT_EQ(built.material("gone", true), -1);
    EXPECT_FALSE(built.materialIndex.contains("cloth|hair"));
    EXPECT_FALSE(built.materialIndex.contains("gone|hair"));
    EXPECT_EQ(built.materialIndex.at("gone"), -1);
}

TEST_F(Materials, AMissingDefinitionCountsOnceAndIsRemembered) {
    scene::SceneBuilder& built = open({});
    EXPECT_EQ(built.material("Gone", false), -1);
    EXPECT_EQ(built.badMaterials, 1u);
    EXPECT_EQ(built.materialIndex.at("gone"), -1);
    // A second reading would count again.
    EXPECT_EQ(built.material("gone", false), -1);
    EXPECT_EQ(built.badMaterials, 1u);
    EXPECT_TRUE(built.scene.materials.empty());
}

TEST_F(Materials, ADamagedDefinitionIsNotedCountedAndRemembered) {
    const std::vector<std::uint8_t> damaged{1, 2, 3, 4, 5};
    const std::string message = parseMessage(damaged);
    ASSERT_FALSE(message.empty());
    scene::SceneBuilder& built = open({{sceneKey(scenetype::kTxmt, "broken_txmt"), damaged}});
    EXPECT_EQ(built.material("broken", false), -1);
    EXPECT_EQ(built.material("broken", false), -1);
    EXPECT_EQ(built.badMaterials, 1u);
    EXPECT_EQ(built.materialIndex.at("broken"), -1);
    // One line after two requests: the -1 stored by the first keeps the bytes from being parsed
    // again.
    EXPECT_EQ(assets->problems, (std::vector<std::string>{"material broken: " + message}));
}

TEST_F(Materials, ANullDefinitionIsMarkedAndStillMade) {
    scene::SceneBuilder& built = open({definition("Hidden", "Null")});
    // A Null type isn't refused. It gets an index as usual, besides going into nullMaterials in
    // small letters, whatever the case of the definition or the request.
    const int index = built.material("HIDDEN", false);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(built.nullMaterials, (std::set<std::string>{"hidden"}));
}

TEST_F(Materials, ACutoutNameIsItsBaseWithTheMaskLaidOver) {
    SceneResources resources{definition("base", "StandardMaterial", {{"stdMatDiffCoef", "0.5,0.25,0.125"}})};
    append(resources, texture("mask"));
    scene::SceneBuilder& built = open(resources);

    const int cut = built.material("Base-Cutout-Mask", false);
    // Asking for the cutout also makes its base, which is why at("base"), which throws for a
    // missing key, finds one here.
    const int base = built.materialIndex.at("base");
    ASSERT_GE(cut, 0);
    ASSERT_NE(cut, base);
    // Refers into scene.materials, so it must not be used after a call that adds a material. The
    // repeated request further down adds none.
    const Material& made = built.scene.materials[std::size_t(cut)];
    EXPECT_EQ(made.name, "Base-Cutout-Mask");
    EXPECT_EQ(made.cutout, built.image("mask"));
    EXPECT_GE(made.cutout, 0);
    EXPECT_FALSE(made.mirrorMask);
    EXPECT_EQ(made.color, built.scene.materials[std::size_t(base)].color);
    EXPECT_EQ(built.material("base-cutout-mask", false), cut);
    EXPECT_EQ(built.badMaterials, 0u);

    struct Row {
        const char* name;
        int expected;
    };
    // Where no mask is laid over, the full name is stored with the base's own index and no
    // material is added, so the scene still holds two at the end. Without a base the answer is -1,
    // even though the mask exists.
    for (const Row& row : {Row{"base-cutout-0", base}, Row{"base-cutout-nomask", base}, Row{"none-cutout-mask", -1}}) {
        EXPECT_EQ(built.material(row.name, false), row.expected) << row.name;
        EXPECT_EQ(built.materialIndex.at(row.name), row.expected) << row.name;
    }
    EXPECT_EQ(built.scene.materials.size(), 2u);
}

// The type decides much by itself here: it can switch a texture on without
// stdMatBaseTextureEnabled, as in PhongTextureAlpha, or leave it out in spite of that switch, as
// in the last Phong row.
TEST_F(Materials, OlderTypesAreReadAsTheStandardPropertiesTheyStandFor) {
    struct Row {
        const char* type;
        Properties properties;
        std::function<void(const Material&)> check;
    };
    const std::vector<Row> rows{
        {"PhongTextureAlpha",
         {{"stdMatDiffCoef", "0.5,0.5,0.5,0.25"}, {"stdMatBaseTextureName", "wood"}},
         [](const Material& m) {
             EXPECT_EQ(m.alphaMode, AlphaMode::kBlend);
             EXPECT_EQ(m.color, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.25f}));
             EXPECT_GE(m.texture, 0);
             EXPECT_EQ(m.layer, 17);
         }},
        {"AdditiveTextureAlphaBlend",
         {{"stdMatDiffCoef", "1,1,1,0.5"}},
         [](const Material& m) {
             EXPECT_EQ(m.alphaMode, AlphaMode::kAdditive);
             EXPECT_TRUE(m.unlit);
             EXPECT_TRUE(m.alphaReplicate);
             // The fourth diffuse value of 0.5 is not used for this type; the alpha stays 1.
             EXPECT_EQ(m.color[3], 1.0f);
         }},
        {"AdditiveTextureBlend",
         {{"blendStrength", "0.75"}},
         [](const Material& m) {
             EXPECT_EQ(m.alphaMode, AlphaMode::kAdditive);
             EXPECT_FALSE(m.alphaReplicate);
             EXPECT_EQ(m.color[3], 0.75f);
         }},
        {"PhongTextureMask",
         {},
         [](const Material& m) {
             EXPECT_EQ(m.alphaMode, AlphaMode::kAlphaTest);
             // A missing alphaRefValue counts as 0, and half a step is taken off, so the reference
             // falls just below zero: -0.5 / 255. With 64, in the next row, it is 63.5 / 255.
             EXPECT_FLOAT_EQ(m.alphaReference, (0 - 0.5f) / 255);
         }},
        {"PhongTextureMask",
         {{"alphaRefValue", "64"}},
         [](const Material& m) { EXPECT_FLOAT_EQ(m.alphaReference, (64 - 0.5f) / 255); }},
        {"Phong",
         {{"stdMatDiffCoef", "0.25,0.5,0.125,0.5"}, {"deprecatedStdMatInvDiffuseCoeffMultiplier", "2"}},
         [](const Material& m) {
             // The multiplier of 2 scales the three colours: 0.25 to 0.5, 0.5 to 1 and 0.125 to
             // 0.25. The fourth value, 0.5, is dropped and the material stays opaque.
             EXPECT_EQ(m.color, (std::array<float, 4>{0.5f, 1, 0.25f, 1}));
             EXPECT_EQ(m.alphaMode, AlphaMode::kOpaque);
         }},
        {"UnlitTextureAlpha",
         {{"stdMatBaseTextureName", "wood"}, {"stdMatDiffCoef", "0.5,0.5,0.5,0.5"}},
         [](const Material& m) {
             EXPECT_TRUE(m.unlit);
             EXPECT_TRUE(m.lightTinted);
             EXPECT_EQ(m.alphaMode, AlphaMode::kBlend);
             EXPECT_EQ(m.color[3], 0.5f);
         }},
        {"PhongTextureBump", {}, [](const Material& m) { EXPECT_GE(m.normalMap, 0); }},
        {"PhongTexture",
         {{"stdMatNormalMapTextureEnabled", "true"}},
         [](const Material& m) {
             EXPECT_EQ(m.normalMap, -1);
             EXPECT_EQ(m.texture, -1); // no base texture named
         }},
        {"Phong",
         {{"stdMatBaseTextureEnabled", "true"}, {"stdMatBaseTextureName", "wood"}},
         [](const Material& m) { EXPECT_EQ(m.texture, -1); }},
    };
    for (const Row& row : rows) {
        // The checks fail inside lambdas, so the trace is what tells which row a failure belongs
        // to.
        SCOPED_TRACE(row.type);
        // Both textures are there for each row. PhongTextureBump names none itself, yet has to end
        // up with a normal map.
        SceneResources resources = texture("wood");
        append(resources, texture("reggrid-bump"));
        row.check(made(row.type, row.properties, resources));
    }
}

TEST_F(Materials, OlderTypesConvertTheSameUnderACommaLocale) {
    CommaDecimalLocale comma;
    ASSERT_TRUE(comma.active()) << comma.why();
    const Material& m = made("PhongTextureAlpha", {{"stdMatDiffCoef", "0.5,0.5,0.5,0.25"},
                                                   {"deprecatedStdMatInvDiffuseCoeffMultiplier", "1.5"}});
    // 0.5 * 1.5 = 0.75 for the colours, while the alpha of 0.25 isn't multiplied. A decimal comma
    // would clash with the commas between the values.
    EXPECT_EQ(m.color, (std::array<float, 4>{0.75f, 0.75f, 0.75f, 0.25f}));
}

struct ReadingRow {
    const char* what;
    const char* type;
    Properties properties;
    std::function<void(const Material&)> check;
};

const Properties kTextured{{"stdMatBaseTextureEnabled", "true"}, {"stdMatBaseTextureName", "wood"}};

// Puts the switch and the name of the base texture before the given properties. The list is taken
// by value, so the caller's own stays as it was.
Properties textured(Properties more) {
    more.insert(more.begin(), kTextured.begin(), kTextured.end());
    return more;
}

// Layers of the StandardMaterial rows are stdMatLayer times 18 plus stdMatAddLayer, with 17 more
// when blended: 2 * 18 + 1 + 17 = 54. Each property is clamped to a thousand either way before
// that, so -5 and 5000 give -90 + 1000 = 910, and text that is no number counts as 0.
const std::vector<ReadingRow>& readingRows() {
    // Built on the first call, when a test is already running, so the namespace-level kTextured
    // used in the rows is initialised by then. The reference returned stays good until the program
    // ends.
    static const std::vector<ReadingRow> rows{
        {"alpha test",
         "StandardMaterial",
         {{"stdMatAlphaTestEnabled", "1"}, {"stdMatAlphaRefValue", "128"}},
         [](const Material& m) {
             EXPECT_EQ(m.alphaMode, AlphaMode::kAlphaTest);
             EXPECT_FLOAT_EQ(m.alphaReference, 127.5f / 255);
         }},
        {"a blend mode wins over the alpha test",
         "StandardMaterial",
         {{"stdMatAlphaBlendMode", "blend"}, {"stdMatAlphaTestEnabled", "true"}, {"stdMatAlphaRefValue", "128"}},
         [](const Material& m) {
             EXPECT_EQ(m.alphaMode, AlphaMode::kBlend);
             EXPECT_EQ(m.alphaReference, 0.5f);
         }},
        {"blend mode none",
         "StandardMaterial",
         {{"stdMatAlphaBlendMode", "none"}},
         [](const Material& m) { EXPECT_EQ(m.alphaMode, AlphaMode::kOpaque); }},
        {"additive without source alpha",
         "StandardMaterial",
         {{"stdMatAlphaBlendMode", "addNoSrcAlphaScale"}},
         [](const Material& m) {
             EXPECT_EQ(m.alphaMode, AlphaMode::kAdditiveNoSourceAlpha);
             EXPECT_EQ(m.layer, 17);
         }},
        {"layers of a blended material",
         "StandardMaterial",
         {{"stdMatAlphaBlendMode", "blend"}, {"stdMatLayer", "2"}, {"stdMatAddLayer", "1"}},
         [](const Material& m) { EXPECT_EQ(m.layer, 54); }},
        {"layers of blended hair",
         "ZoraHair",
         {{"stdMatAlphaBlendMode", "blend"}, {"stdMatLayer", "2"}, {"stdMatAddLayer", "1"}},
         [](const Material& m) {
             // Blended hair gets 2 * 18 + 3 = 39, with the same 3 as the hair entry of a
             // ZoraStandardMaterial. The add layer of 1 would make it 40 and is left out.
             EXPECT_EQ(m.layer, 39);
             EXPECT_TRUE(m.hairBlend);
             EXPECT_TRUE(m.zoraMaterial);
         }},
        {"layers of an opaque material",
         "StandardMaterial",
         {{"stdMatLayer", "-5"}, {"stdMatAddLayer", "5000"}},
         [](const Material& m) { EXPECT_EQ(m.layer, -90 + 1000); }},
        {"a layer that is no number",
         "StandardMaterial",
         {{"stdMatLayer", "+5"}, {"stdMatAddLayer", " 5"}},
         [](const Material& m) { EXPECT_EQ(m.layer, 0); }},
        {"vertex alpha",
         "VertexAlpha",
         {{"stdMatLayer", "3"}, {"stdMatCullMode", "none"}, {"stdMatDiffCoef", "0.5,0.5,0.5"}},
         [](const Material& m) {
             EXPECT_TRUE(m.vertexAlpha);
             EXPECT_TRUE(m.unlit);
             EXPECT_EQ(m.alphaMode, AlphaMode::kBlend);
             EXPECT_EQ(m.layer, 18 * 3 + 17);
             EXPECT_TRUE(m.twoSided);
             // The diffuse value of 0.5 is ignored and the colour stays white, though the layer
             // and the cull mode are read as usual.
             EXPECT_EQ(m.color, (std::array<float, 4>{1, 1, 1, 1}));
         }},
        {"lighting False stays lit",
         "StandardMaterial",
         {{"stdMatLightingEnabled", "False"}},
         [](const Material& m) { EXPECT_FALSE(m.unlit); }},
        {"unlit textured", "StandardMaterial",
         textured({{"stdMatLightingEnabled", "false"}, {"stdMatDiffCoef", "0.5,nan,2"}}),
         [](const Material& m) {
             EXPECT_TRUE(m.unlit);
             // Set for an unlit material with a base texture. The rows below show that texture
             // animation or an emissive value clears it.
             EXPECT_TRUE(m.lightTinted);
             // The nan reads as 1 and the 2 is clamped to 1, so just the first value shows as
             // given.
             EXPECT_EQ(m.color, (std::array<float, 4>{0.5f, 1, 1, 1}));
         }},
        {"unlit textured and animated", "StandardMaterial",
         textured({{"stdMatLightingEnabled", "0"}, {"stdMatTextureCoordAnimMode", "scroll"}}),
         [](const Material& m) { EXPECT_FALSE(m.lightTinted); }},
        {"unlit textured and glowing", "StandardMaterial",
         textured({{"stdMatLightingEnabled", "0"},
                   {"stdMatDiffCoef", "0.25,0.5,0.5"},
                   {"stdMatEmissiveCoef", "0,0.25,-1,0.5"}}),
         [](const Material& m) {
             EXPECT_FALSE(m.lightTinted);
             // The glow is added to the diffuse colour and the sum clamped: 0.25 + 0 = 0.25, 0.5 +
             // 0.25 = 0.75, and 0.5 - 1 = -0.5, which becomes 0. The fourth emissive value doesn't
             // reach the alpha, but in the next row it is enough by itself to clear lightTinted.
             EXPECT_EQ(m.color, (std::array<float, 4>{0.25f, 0.75f, 0, 1}));
             EXPECT_EQ(m.emissive, (std::array<float, 3>{})); // unlit: no emitted light
         }},
        {"unlit textured, glow past the third value", "StandardMaterial",
         textured({{"stdMatLightingEnabled", "0"}, {"stdMatEmissiveCoef", "0,0,0,0.5"}}),
         [](const Material& m) { EXPECT_FALSE(m.lightTinted); }},
        {"unlit untextured",
         "StandardMaterial",
         {{"stdMatLightingEnabled", "0"}, {"stdMatDiffCoef", "2,-1,inf"}, {"stdMatEmissiveCoef", "0.5,0.5,0.5"}},
         [](const Material& m) {
             EXPECT_TRUE(m.unlit);
             EXPECT_FALSE(m.lightTinted);
             EXPECT_EQ(m.color, (std::array<float, 4>{1, 0, 1, 1}));
         }},
        {"the mirror", "SimpleMirrorReflection",
         textured({{"stdMatLayer", "3"}, {"stdMatDiffCoef", "0.1,0.1,0.1"}, {"stdMatAlphaBlendMode", "blend"}}),
         [](const Material& m) {
             // This type overrides what the row sets: the texture, the layer of 3, the diffuse
             // colour and the blend mode have no effect, and the colour is a fixed 0.6.
             EXPECT_TRUE(m.mirror);
             EXPECT_TRUE(m.unlit);
             EXPECT_FALSE(m.takesShapeColor);
             EXPECT_EQ(m.color, (std::array<float, 4>{0.6f, 0.6f, 0.6f, 1}));
             EXPECT_EQ(m.layer, 0);
             EXPECT_EQ(m.texture, -1);
             EXPECT_EQ(m.alphaMode, AlphaMode::kOpaque);
         }},
        {"texture alpha",
         "TextureAlpha",
         {{"stdMatDiffCoef", "2,0.5,nan"}, {"stdMatBaseTextureName", "wood"}, {"stdMatLayer", "1"}},
         [](const Material& m) {
             EXPECT_EQ(m.color, (std::array<float, 4>{1, 0.5f, 1, 1}));
             // The name alone brings the texture in, without the switch that a StandardMaterial
             // needs. The layer below is 1 * 18 + 17 = 35.
             EXPECT_GE(m.texture, 0);
             EXPECT_TRUE(m.unlit);
             EXPECT_EQ(m.alphaMode, AlphaMode::kBlend);
             EXPECT_EQ(m.layer, 35);
             EXPECT_FALSE(m.takesShapeColor);
             EXPECT_FALSE(m.lightTinted);
         }},
        {"alpha multiplier, untextured",
         "StandardMaterial",
         {{"stdMatAlphaMultiplier", "0.5"}, {"stdMatUntexturedDiffAlpha", "0.5"}},
         [](const Material& m) { EXPECT_EQ(m.color[3], 0.25f); }},
        {"alpha multiplier, textured", "StandardMaterial",
         textured({{"stdMatAlphaMultiplier", "0.5"}, {"stdMatUntexturedDiffAlpha", "0.5"}}),
         [](const Material& m) { EXPECT_EQ(m.color[3], 0.5f); }},
        {"the texture switch must say true",
         "StandardMaterial",
         {{"stdMatBaseTextureEnabled", "1"}, {"stdMatBaseTextureName", "wood"}},
         [](const Material& m) { EXPECT_EQ(m.texture, -1); }},
        {"diffuse padded",
         "StandardMaterial",
         {{"stdMatDiffCoef", "0.5,0.25,"}, {"stdMatCullMode", "None"}},
         [](const Material& m) {
             // The third value is missing and counts as 1. "None" with a capital isn't the "none"
             // that makes a material two-sided.
             EXPECT_EQ(m.color, (std::array<float, 4>{0.5f, 0.25f, 1, 1}));
             EXPECT_FALSE(m.twoSided);
             EXPECT_EQ(m.specularPower, 0.0f);
         }},
        {"cull none",
         "StandardMaterial",
         {{"stdMatCullMode", "none"}},
         [](const Material& m) { EXPECT_TRUE(m.twoSided); }},
        {"base texture replicated", "StandardMaterial", textured({{"stdMatBaseTextureAlphaReplicate", "1"}}),
         [](const Material& m) {
             EXPECT_TRUE(m.alphaReplicate);
             EXPECT_EQ(m.texture, 0);
             EXPECT_TRUE(m.takesShapeColor);
         }},
    };
    return rows;
}

// Without a base texture the alpha is stdMatAlphaMultiplier times stdMatUntexturedDiffAlpha, 0.5 *
// 0.5 = 0.25; with one it is the multiplier alone, 0.5. For a StandardMaterial the texture switch
// has to be the word "true": "1" won't do, although "1" does turn on the alpha test.
TEST_F(Materials, StandardDefinitionsAreReadPropertyByProperty) {
    for (const ReadingRow& row : readingRows()) {
        SCOPED_TRACE(row.what);
        row.check(made(row.type, row.properties, texture("wood")));
    }
}

// The two definitions are alike but for the name, so the different lightTinted comes from the name
// as requested, not from the lower-case key.
TEST_F(Materials, ALightingMaterialIsNeverTintedByTheLight) {
    SceneResources resources = texture("wood");
    resources.push_back(definition("Ceiling_lighting", "StandardMaterial", textured({{"stdMatLightingEnabled", "0"}})));
    resources.push_back(
        definition("Ceiling_Lighting2", "StandardMaterial", textured({{"stdMatLightingEnabled", "0"}})));
    scene::SceneBuilder& built = open(resources);
    // The reference points into scene.materials and is read before the second material is made,
    // which may move the elements.
    const Material& named = built.scene.materials.at(std::size_t(built.material("Ceiling_lighting", false)));
    EXPECT_TRUE(named.unlit);
    EXPECT_FALSE(named.lightTinted);
    // Only the small letters count, as the name was asked for.
    EXPECT_TRUE(built.scene.materials.at(std::size_t(built.material("Ceiling_Lighting2", false))).lightTinted);
}

TEST_F(Materials, TheBaseTextureTakenIsRecordedByKey) {
    SceneResources resources = texture("wood");
    resources.push_back(definition("Chair", "StandardMaterial", textured({})));
    resources.push_back(definition("Glass", "TextureAlpha", {{"stdMatBaseTextureName", "Wood"}}));
    resources.push_back(definition("Plain", "StandardMaterial", {{"stdMatBaseTextureName", "wood"}}));
    scene::SceneBuilder& built = open(resources);
    built.material("CHAIR", false);
    built.material("glass", false);
    built.material("plain", false);
    // Keys are lower case, but the texture name is kept as the definition spells it. Plain has no
    // entry because its texture switch is missing.
    EXPECT_EQ(built.baseTextures, (std::map<std::string, std::string>{{"chair", "wood"}, {"glass", "Wood"}}));
    // The names wood and Wood lead to one image, so both materials share its index. The first two
    // entries are Chair and Glass, in the order of the requests.
    EXPECT_EQ(built.scene.materials[0].texture, built.scene.materials[1].texture);
}

TEST_F(Materials, TileAnimationsNeedOneRowOfWholeTilesAndASpeed) {
    struct Row {
        const char* tiles;
        const char* speed;
        int count;
        float tileSpeed;
    };
    // The tile count must be whole, more than 1 and at most 64, and the second number must be
    // given as 1; the speed must be finite and not 0. A row that breaks one of these gets 0 for
    // both members, not just for the wrong value.
    for (const Row& row : {Row{"4,1", "2", 4, 2.0f}, Row{"64,1", "0.5", 64, 0.5f}, Row{"4,2", "2", 0, 0},
                           Row{"65,1", "2", 0, 0}, Row{"4.5,1", "2", 0, 0}, Row{"1,1", "2", 0, 0}, Row{"4", "2", 0, 0},
                           Row{"4,1", "0", 0, 0}, Row{"4,1", "inf", 0, 0}, Row{"4,1", "", 0, 0}}) {
        SCOPED_TRACE(std::string(row.tiles) + " at " + row.speed);
        const Material& m = made("StandardMaterial",
                                 textured({{"stdMatTextureCoordAnimMode", "tile"},
                                           {"stdMatTextureCoordAnimNumTiles", row.tiles},
                                           {"stdMatTextureCoordTileAnimSpeed", row.speed}}),
                                 texture("wood"));
        EXPECT_EQ(m.tileCount, row.count);
        EXPECT_EQ(m.tileSpeed, row.tileSpeed);
    }
    const Properties untextured{{"stdMatTextureCoordAnimMode", "tile"},
                                {"stdMatTextureCoordAnimNumTiles", "4,1"},
                                {"stdMatTextureCoordTileAnimSpeed", "2"}};
    // A base texture is needed too: values that pass above give no tiles without one.
    EXPECT_EQ(made("StandardMaterial", untextured).tileCount, 0);
}

TEST_F(Materials, FloorScalesClampAndANonFiniteScaleIsOne) {
    struct Row {
        const char* u;
        const char* v;
        float scaleU;
        float scaleV;
    };
    // Scales are held between 0.125 and 64, so 0.01 and -3 both become 0.125 and 100 becomes 64.
    // Values that aren't finite, aren't numbers or are missing become 1 instead of being clamped.
    for (const Row& row : {Row{"2", "0.5", 2, 0.5f}, Row{"0.01", "100", 0.125f, 64}, Row{"inf", "nan", 1, 1},
                           Row{"-3", "abc", 0.125f, 1}, Row{"", "", 1, 1}}) {
        const Material& m = made("Floor", {{"floorMaterialScaleU", row.u}, {"floorMaterialScaleV", row.v}});
        EXPECT_EQ(m.floorScaleU, row.scaleU) << row.u;
        EXPECT_EQ(m.floorScaleV, row.scaleV) << row.v;
    }
}

} // namespace
} // namespace wrn::test
