/*
 * Runs the composite functions against a scratch install and compares the names they return and
 * the pictures they leave in the builder. SetUp() fills the install with materials and textures,
 * composites() opens it on first use and calls clothesComposites, and tests that must touch the
 * builder beforehand call open() themselves. A clothing result maps a pair of indices, the part in
 * look.parts and the override within that part, to a composite's name. The face and hair functions
 * return one material name, which is the plain input when no composite comes about.
 */
#include "scene/zora/skin_composites.h"

#include "scene/builder/scene_builder.h"
#include "scene/zora/look_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Which layers a Zora's clothing composites combine, in which order and under which name. The layer stack and its
// skin count show in the key of the builder's layered picture ("layers|a|b#skinN").
namespace wrn::test {
namespace {

using scene::CompositeNames;
using Overrides = std::vector<scenegraph::MaterialOverride>;
using testing::HasSubstr;

struct Definition {
    const char* name;
    const char* type;
    const char* base; // the texture, known unless it ends in "_gone"
    std::vector<std::pair<std::string, std::string>> maps{};
};

// Materials of every kind the composites meet, each with its own 4 by 4 base texture.
const std::vector<Definition>& definitions() {
    static const std::vector<Definition> all{
        {"skin", "StandardMaterial", "skin_t"},
        {"legs", "StandardMaterial", "legs_t"},
        {"ovl", "StandardMaterial", "ovl_t"},
        {"notex", "StandardMaterial", ""},
        {"shirt", "ZoraKin", "shirt_t"},
        {"pants", "zorakin", "pants_t"},
        {"dress", "zorakin", "dress_t"},
        {"jacket", "StandardMaterial", "jacket_t"},
        {"nomap", "zorakin", "nomap_t", {{"stdMatNormalMapTextureName", "map_gone"}}},
        {"nospec", "zorakin", "nospec_t", {{"stdMatSpecMaskTextureName", "mask_gone"}}},
        {"withmaps",
         "zorakin",
         "withmaps_t",
         {{"stdMatNormalMapTextureName", "skin_t"}, {"stdMatSpecMaskTextureName", "legs_t"}}},
        {"nobase", "zorakin", "base_gone"},
        {"scalp", "StandardMaterial", "scalp_t"},
        {"bald", "StandardMaterial", ""},
        {"hairov", "StandardMaterial", "hairov_t"},
        {"hair", "StandardMaterial", "hair_t"},
        {"face", "StandardMaterial", "face_t"},
    };
    return all;
}

class Composites : public testing::Test {
protected:
    void SetUp() override {
        for (const Definition& definition : definitions()) {
            std::vector<std::pair<std::string, std::string>> properties = definition.maps;
            // An empty base leaves both properties out, which gives a readable material without a
            // texture. A "_gone" base is still named in the material, but no texture is added for
            // it below.
            if (*definition.base) {
                properties.emplace_back("stdMatBaseTextureName", definition.base);
                properties.emplace_back("stdMatBaseTextureEnabled", "true"); // so the builder keeps it as the base
            }
            install.sceneResources.push_back(materialResource(
                {.name = std::string(definition.name) + "_txmt", .type = definition.type, .properties = properties}));
            const std::string base = definition.base;
            if (!base.empty() && !base.ends_with("_gone")) append(textureResources({.name = base + "_txtr"}));
        }
        for (const char* texture : {"fo1", "fo2"})
            append(textureResources({.name = std::string(texture) + "_txtr"}));
        // Three bytes can't be read as a material, so this one exists by name but fails on
        // reading, unlike "missing", which isn't in the install.
        install.sceneResources.push_back({sceneKey(scenetype::kTxmt, "broken_txmt"), {1, 2, 3}});
    }

    void append(const SceneResources& resources) {
        install.sceneResources.insert(install.sceneResources.end(), resources.begin(), resources.end());
    }

    void open() {
        assets = install.open();
        builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *assets});
    }

    CompositeNames composites(const scene::ZoraLook& look, const scene::DefaultSkin& skin = {}) {
        // Opening waits until here so that a test can still add to the install after SetUp(). A
        // second call reuses the same builder with what it has already made.
        if (!assets) open();
        return scene::clothesComposites(*builder, *assets, look, skin);
    }

    // Compares the whole key, so one check covers which layers there are, their order and the skin
    // count.
    bool pictured(const std::string& key) const { return builder->imageIndex.contains(key); }

    // A default skin that counts its askings.
    scene::DefaultSkin countingSkin(const char* material) {
        // The callable holds this fixture, and the count runs on across calls until a test resets
        // it. The override's subset name can be left blank because a lone override isn't matched
        // by name.
        return [this, material] {
            ++skinAsks;
            return Overrides{{material, ""}};
        };
    }

    LookInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::SceneBuilder> builder;
    int skinAsks = 0;
};

scene::ZoraPart wearing(std::uint32_t kind, Overrides overrides) {
    return {.kind = kind, .model = "m", .overrides = std::move(overrides)};
}

scene::ZoraLook adult() { return {.age = 8, .gender = 1, .species = 1}; }

TEST_F(Composites, ALookWithoutClothesHasNoneAndBuildsNothing) {
    scene::ZoraLook look = adult();
    look.bodySkin = "skin";
    // Shirt and dress would give composites on kinds 4, 8 or 16; on kinds 1 and 2 they don't count
    // as clothes.
    look.parts = {wearing(1, {{"shirt", "hair"}}), wearing(2, {{"dress", "face"}})};
    EXPECT_TRUE(composites(look, countingSkin("skin")).empty());
    EXPECT_TRUE(builder->scene.materials.empty());
    EXPECT_TRUE(builder->imageIndex.empty());
    EXPECT_EQ(skinAsks, 0);
}

TEST_F(Composites, ATopAndABottomShareTheTopSubsetWhileCapitalBottomKeepsItsOwn) {
    scene::ZoraLook look = adult();
    look.bottomSkin = "legs";
    look.topSkin = "skin";
    look.parts = {wearing(16, {{"pants", "bottom"}, {"shirt", "Bottom"}}), wearing(4, {{"shirt", "top"}})};
    // The lower-case "bottom" pair joins the "top" subset, so both get one name, while "Bottom"
    // stays a stack of its own. The skin is legs throughout because top and bottom form one group,
    // whose skin under the clothes is the bottom's.
    const CompositeNames expected{
        {{0, 0}, "_legs_shirt_pants"}, {{0, 1}, "_legs_shirt"}, {{1, 0}, "_legs_shirt_pants"}};
    EXPECT_EQ(composites(look), expected);
    // The top's pair came first, so its shirt lies under the bottom's pants.
    EXPECT_TRUE(pictured("layers|legs_t|shirt_t|pants_t#skin1"));
    EXPECT_TRUE(pictured("layers|legs_t|shirt_t#skin1"));
    EXPECT_TRUE(builder->materialIndex.contains("_legs_shirt_pants"));
}

TEST_F(Composites, ASubsetOfOtherMaterialTypesGetsNoneQuietly) {
    scene::ZoraLook look = adult();
    look.bodySkin = "skin";
    look.parts = {wearing(8, {{"jacket", "body"}, {"broken", "body"}, {"missing", "body"}, {"dress", "arms"}})};
    testing::internal::CaptureStderr();
    // The dress alone has a ZoraKin material (the type is accepted in either spelling), so
    // override 3 alone gets a composite. The unreadable "broken" passes without a warning as
    // clothing, whereas as a skin layer it is warned of.
    EXPECT_EQ(composites(look), (CompositeNames{{{0, 3}, "_skin_dress"}}));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::Not(HasSubstr("Zora:")));
}

TEST_F(Composites, OneSkinOverrideServesEverySubset) {
    scene::ZoraLook look = adult();
    // A lone override applies whatever its subset name says; with two of them the names decide, as
    // in the next test.
    look.skinOverrides[8] = {{"legs", "whatever"}};
    look.parts = {wearing(8, {{"dress", "body"}, {"shirt", "arms"}})};
    EXPECT_EQ(composites(look), (CompositeNames{{{0, 0}, "_legs_dress"}, {{0, 1}, "_legs_shirt"}}));
}

TEST_F(Composites, SkinOverridesMatchTheSubsetWithoutCase) {
    scene::ZoraLook look = adult();
    look.skinOverrides[8] = {{"legs", "ARMS"}, {"skin", "Body"}};
    look.parts = {wearing(8, {{"dress", "body"}, {"shirt", "arms"}})};
    EXPECT_EQ(composites(look), (CompositeNames{{{0, 0}, "_skin_dress"}, {{0, 1}, "_legs_shirt"}}));
}

struct SkinCase {
    const char* name;
    std::map<std::uint32_t, Overrides> skinOverrides;
    std::uint32_t kind; // of the one part worn
    const char* expected;
};

// Composites is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class SkinChoice : public Composites, public testing::WithParamInterface<SkinCase> {};

TEST_P(SkinChoice, FallsBackFromTheGroupsKindTo4Then16Then8ThenTheSkinUnderClothes) {
    scene::ZoraLook look = adult();
    look.skinOverrides = GetParam().skinOverrides;
    look.topSkin = "skin";
    look.bottomSkin = "legs";
    look.parts = {wearing(GetParam().kind, {{"dress", "s"}})};
    // The callable's "ovl" is the last resort, so a row that expects legs or skin would show
    // "_ovl_dress" if the search ran past its own source.
    const CompositeNames found = composites(look, countingSkin("ovl"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.begin()->second, GetParam().expected);
}

// A body (8) with just keys 16 and 4 set takes 4 first, giving "_ovl_dress". A top (4) shares its
// group with the bottom, whose key is 16, so 16 is tried before the top's own 4: TopTakesKey16
// gives "_ovl_dress", not "_skin_dress". Without overrides that group takes bottomSkin, and a body
// whose bodySkin isn't set takes topSkin.
INSTANTIATE_TEST_SUITE_P(
    Looks, SkinChoice,
    testing::Values(SkinCase{"BodysOwn", {{8, {{"legs", ""}}}, {4, {{"skin", ""}}}}, 8, "_legs_dress"},
                    SkinCase{"BodyTakesTopFirst", {{16, {{"legs", ""}}}, {4, {{"ovl", ""}}}}, 8, "_ovl_dress"},
                    SkinCase{"BodyTakesBottom", {{16, {{"legs", ""}}}}, 8, "_legs_dress"},
                    SkinCase{"BottomsOwn", {{16, {{"legs", ""}}}, {4, {{"skin", ""}}}}, 16, "_legs_dress"},
                    SkinCase{"TopTakesKey16", {{16, {{"ovl", ""}}}, {4, {{"skin", ""}}}}, 4, "_ovl_dress"},
                    SkinCase{"TopGroupTakesBody", {{8, {{"ovl", ""}}}}, 4, "_ovl_dress"},
                    SkinCase{"BottomUnderClothes", {}, 16, "_legs_dress"},
                    SkinCase{"BodyUnderClothesIsTheTopWithoutBodySkin", {}, 8, "_skin_dress"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Composites, TheNameHasEveryOfferedMaterialAndTheCountOnlyTexturedSkinLayers) {
    scene::ZoraLook look = adult();
    look.bodySkin = "notex";
    // Each inner list offers one layer. The first holds a lone override, so its "x" doesn't
    // matter; in the other two the override for "s" is picked.
    look.bodyOverlayOverrides = {
        {{"ovl", "x"}}, {{"skin", "other"}, {"legs", "s"}}, {{"nobase", "other"}, {"notex", "s"}}};
    look.parts = {wearing(8, {{"dress", "s"}, {"shirt", "s"}})};
    EXPECT_EQ(composites(look), (CompositeNames{{{0, 0}, "_notex_ovl_legs_notex_dress_shirt"},
                                                {{0, 1}, "_notex_ovl_legs_notex_dress_shirt"}}));
    // Of the six names in the stack, notex occurs twice and has no texture, so four layers remain,
    // and two of them, ovl_t and legs_t, are skin.
    EXPECT_TRUE(pictured("layers|ovl_t|legs_t|dress_t|shirt_t#skin2"));
}

TEST_F(Composites, LayersWhoseMapsOrBaseAreMissingGiveNoTextureButKeepTheirName) {
    scene::ZoraLook look = adult();
    look.bodySkin = "notex";
    // nomap and nospec have a base texture but name a map that isn't in the install, and that
    // alone costs them their layer. The maps of withmaps exist, so it keeps its own.
    look.parts = {wearing(8, {{"nomap", "s"}, {"nospec", "s"}, {"nobase", "s"}, {"withmaps", "s"}})};
    EXPECT_EQ(composites(look).at({0, 0}), "_notex_nomap_nospec_nobase_withmaps");
    // Only clothing gives textures: no layer is skin.
    EXPECT_TRUE(pictured("layers|withmaps_t"));
}

TEST_F(Composites, AClothingOnlyStackWithoutTexturesMakesNone) {
    scene::ZoraLook look = adult();
    look.bodySkin = "notex";
    look.parts = {wearing(8, {{"nomap", "s"}})};
    // No layer is left to draw, so nothing is mapped; in the test above, one texture was enough to
    // keep the full name.
    EXPECT_TRUE(composites(look).empty());
    EXPECT_TRUE(builder->scene.materials.empty());
}

TEST_F(Composites, TheDefaultSkinIsAskedOnceForBothGroupsAndOnlyWhereASubsetLacksSkin) {
    scene::ZoraLook look = adult();
    look.parts = {wearing(4, {{"shirt", "top"}}), wearing(8, {{"dress", "body"}})};
    EXPECT_EQ(composites(look, countingSkin("ovl")), (CompositeNames{{{0, 0}, "_ovl_shirt"}, {{1, 0}, "_ovl_dress"}}));
    // Both groups fall through to the default skin, but within one call the first answer serves
    // the second group as well.
    EXPECT_EQ(skinAsks, 1);

    look.skinOverrides[16] = {{"legs", "top"}, {"skin", "neck"}};
    look.skinOverrides[8] = {{"skin", ""}};
    look.parts = {wearing(4, {{"shirt", "top"}, {"shirt", "neck"}}), wearing(8, {{"dress", "body"}})};
    skinAsks = 0;
    composites(look, countingSkin("ovl"));
    EXPECT_EQ(skinAsks, 0);

    // "waist" matches neither override under key 16. The search doesn't go on to key 8, whose lone
    // skin would fit; the subset goes to the default skin, hence "_ovl_pants" and not
    // "_skin_pants".
    look.parts.push_back(wearing(16, {{"pants", "waist"}}));
    EXPECT_EQ(composites(look, countingSkin("ovl")).at({2, 0}), "_ovl_pants");
    EXPECT_EQ(skinAsks, 1);
}

TEST_F(Composites, WithoutACallableTheDefaultSkinIsTheCatalogsSkinSet) {
    // The part agrees with adult() in age, gender and species, and it is added before composites()
    // opens the install.
    install.addPart(1, {.model = "adultskin",
                        .material = "adult",
                        .extra = {{"age", "8"},
                                  {"gender", "1"},
                                  {"species", "1"},
                                  {"outfit", "8"},
                                  {"category", "128"},
                                  {"skintone", "00000002-0000-0000-0000-000000000000"}}});
    scene::ZoraLook look = adult();
    look.parts = {wearing(8, {{"dress", "body"}})};
    EXPECT_EQ(composites(look), (CompositeNames{{{0, 0}, "_adult_dress"}}));
}

TEST_F(Composites, ABuilderRefusalMapsNothing) {
    open();
    // An index of -1 under a composite's name makes the builder refuse it. It has to be planted
    // before the call, hence open() first. The refused dress is left out of the result, and the
    // shirt still gets its composite.
    builder->materialIndex["_legs_dress"] = -1;
    scene::ZoraLook look = adult();
    look.bodySkin = "legs";
    look.parts = {wearing(8, {{"dress", "body"}, {"shirt", "arms"}})};
    EXPECT_EQ(composites(look), (CompositeNames{{{0, 1}, "_legs_shirt"}}));
}

TEST_F(Composites, ALayerMaterialThatCantBeReadIsWarnedOfAndKeepsItsName) {
    scene::ZoraLook look = adult();
    look.bodySkin = "broken";
    look.parts = {wearing(8, {{"dress", "body"}})};
    testing::internal::CaptureStderr();
    EXPECT_EQ(composites(look).at({0, 0}), "_broken_dress");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("Zora: a material that can't be read is left out of a composite: "));
    // The unreadable skin gives no texture, so the key carries no skin count either.
    EXPECT_TRUE(pictured("layers|dress_t"));
}

TEST_F(Composites, AFaceTakesItsOverlaysOverIt) {
    open();
    scene::ZoraLook look = adult();
    EXPECT_EQ(scene::faceWithOverlays(*builder, look, "face"), "face");
    EXPECT_TRUE(builder->scene.materials.empty());
    // Overlays are named by texture, not by material: fo1 and fo2 have no material in the install.
    // The key therefore shows them as given, while the face appears as its material's base
    // texture.
    look.faceOverlays = {"fo1", "fo2"};
    EXPECT_EQ(scene::faceWithOverlays(*builder, look, "face"), "_face_fo1_fo2");
    EXPECT_TRUE(pictured("layers|face_t|fo1|fo2"));
    builder->materialIndex["_face_fo2"] = -1;
    look.faceOverlays = {"fo2"};
    EXPECT_EQ(scene::faceWithOverlays(*builder, look, "face"), "face");
}

struct HairCase {
    const char* name;
    const char* scalp;
    const char* overlay;
    const char* expected;
    const char* picture; // none for the hair itself
};

class HairOverScalp : public Composites, public testing::WithParamInterface<HairCase> {};

TEST_P(HairOverScalp, LayersTheScalpAndHairOverlayUnderTheHairAsSkin) {
    open();
    scene::ZoraLook look = adult();
    look.scalpSkin = GetParam().scalp;
    look.hairOverlay = GetParam().overlay;
    EXPECT_EQ(scene::hairOverScalp(*builder, *assets, look, "hair"), GetParam().expected);
    if (*GetParam().picture) {
        EXPECT_TRUE(pictured(GetParam().picture));
    } else {
        EXPECT_TRUE(builder->imageIndex.empty());
    }
}

// Unlike with clothing, an overlay without a texture is left out of the name too, giving
// "_scalp_hair". Without a scalp texture nothing is layered at all, so "hairov" alone leaves the
// hair as it is.
INSTANTIATE_TEST_SUITE_P(
    Looks, HairOverScalp,
    testing::Values(HairCase{"Scalp", "scalp", "", "_scalp_hair", "layers|scalp_t|hair_t#skin1"},
                    HairCase{"ScalpAndOverlay", "scalp", "hairov", "_scalp_hairov_hair",
                             "layers|scalp_t|hairov_t|hair_t#skin2"},
                    HairCase{"OverlayWithoutTexture", "scalp", "notex", "_scalp_hair", "layers|scalp_t|hair_t#skin1"},
                    HairCase{"ScalpWithoutTextureIgnoresTheOverlay", "bald", "hairov", "hair", ""},
                    HairCase{"NoScalp", "", "hairov", "hair", ""}, HairCase{"UnknownScalp", "nosuch", "", "hair", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Composites, AScalpThatCantBeReadIsWarnedOfAndLeavesTheHair) {
    open();
    scene::ZoraLook look = adult();
    look.scalpSkin = "broken";
    testing::internal::CaptureStderr();
    EXPECT_EQ(scene::hairOverScalp(*builder, *assets, look, "hair"), "hair");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("Zora: a material that can't be read gives no texture: "));
    // The scalp is readable from here on, but the builder refuses the composite, which is a second
    // way back to the plain hair.
    builder->materialIndex["_scalp_hair"] = -1;
    look.scalpSkin = "scalp";
    EXPECT_EQ(scene::hairOverScalp(*builder, *assets, look, "hair"), "hair");
}

} // namespace
} // namespace wrn::test
