/*
 * Pins down how the painted terrain's data types copy, move and start out. Picture lists are
 * shared between copies of a terrain and split only when one side appends, so copying a terrain
 * does not duplicate its images. The scene statistics can be moved but not copied, while a light
 * can be copied together with its lookup picture. The default values are checked as well, because
 * code that fills in only some fields relies on the rest.
 */
#include "scene/model/instance.h"
#include "scene/nhood/painted_terrain.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace wrn::scene {
namespace {

// Checked while compiling: an accidental copy of the statistics, with all their lists, is a build
// error, and they have to be handed on by move.
static_assert(!std::is_copy_constructible_v<NeighborhoodSceneStats> &&
              !std::is_copy_assignable_v<NeighborhoodSceneStats>);
static_assert(std::is_move_constructible_v<NeighborhoodSceneStats> &&
              std::is_move_assignable_v<NeighborhoodSceneStats>);
static_assert(std::is_copy_constructible_v<NeighborhoodLight> && std::is_copy_assignable_v<NeighborhoodLight>);

// A square picture with four bytes a texel, each byte 7. The side length is what tells one picture
// from another in these tests.
Image picture(std::uint32_t side) {
    return Image{.width = side, .height = side, .pixels = std::vector<std::uint8_t>(side * side * 4, 7)};
}

PaintedTerrain terrainWithPictures() {
    PaintedTerrain terrain{};
    terrain.paintTextures.push_back(picture(1));
    terrain.roadTextures.push_back(picture(2));
    terrain.roadTextures.push_back(picture(2));
    terrain.imposterImages.push_back(picture(4));
    return terrain;
}

// Equal pointers prove the sharing; comparing contents would also pass for separate copies.
TEST(PaintedTerrainTest, aCopySharesThePictureListsUntilOneSideAppends) {
    const PaintedTerrain source = terrainWithPictures();
    PaintedTerrain copy = source;
    EXPECT_EQ(copy.paintTextures.list.get(), source.paintTextures.list.get());
    EXPECT_EQ(copy.roadTextures.list.get(), source.roadTextures.list.get());
    EXPECT_EQ(copy.imposterImages.list.get(), source.imposterImages.list.get());

    // The list has two owners here, so the append must first give the copy a list of its own.
    // Writing into the shared one would make the source's count 3 as well.
    copy.roadTextures.push_back(picture(8));
    EXPECT_EQ(source.roadTextures.size(), 2u);
    EXPECT_EQ(copy.roadTextures.size(), 3u);
    EXPECT_NE(copy.roadTextures.list.get(), source.roadTextures.list.get());
    // The detached list keeps the earlier entries in order, with the new picture last at index 2.
    EXPECT_EQ(copy.roadTextures[0].width, 2u);
    EXPECT_EQ(copy.roadTextures[2].width, 8u);
    // The lists nobody appended to are still the same objects.
    EXPECT_EQ(copy.paintTextures.list.get(), source.paintTextures.list.get());
}

TEST(PaintedTerrainTest, appendingToAnUnsharedListKeepsIt) {
    SharedImages images{};
    EXPECT_EQ(images.size(), 0u);
    EXPECT_TRUE(images.empty());
    images.push_back(picture(1));
    // This points at the vector object, not at its elements. The second append may move the
    // elements to new storage, but with one owner the vector itself must stay the same.
    const std::vector<Image>* list = images.list.get();
    images.push_back(picture(2));
    EXPECT_EQ(images.list.get(), list);
    EXPECT_EQ(images.size(), 2u);
}

// One object goes through both kinds of move: it is built from the source, then becomes the source
// of an assignment. Reading the moved-from objects is deliberate, as their lists are promised to
// be empty.
TEST(PaintedTerrainTest, movedStatsLeaveTheirListsEmpty) {
    NeighborhoodSceneStats source{};
    source.effectDecorations.push_back({.model = "torch", .x = 1});
    source.groundEffects.push_back({.model = "glow"});
    source.lotFootprints.push_back({.lotId = 9});
    source.imposterLots.push_back({.packagePath = "lot.package", .cacheRead = true});
    source.effectModels.instances["flame"] = {3, 4};
    source.lotCount = 5;

    NeighborhoodSceneStats moved = std::move(source);
    EXPECT_EQ(moved.lotFootprints.at(0).lotId, 9u);
    EXPECT_EQ(moved.effectModels.instances.at("flame").size(), 2u);
    EXPECT_TRUE(source.effectDecorations.empty());
    EXPECT_TRUE(source.lotFootprints.empty());

    NeighborhoodSceneStats assigned{};
    assigned = std::move(moved);
    EXPECT_EQ(assigned.lotCount, 5u);
    EXPECT_EQ(assigned.imposterLots.at(0).packagePath, "lot.package");
    EXPECT_EQ(assigned.groundEffects.at(0).model, "glow");
    // After the assignment all five containers are checked, the nested instance map included.
    EXPECT_TRUE(moved.effectDecorations.empty());
    EXPECT_TRUE(moved.groundEffects.empty());
    EXPECT_TRUE(moved.lotFootprints.empty());
    EXPECT_TRUE(moved.imposterLots.empty());
    EXPECT_TRUE(moved.effectModels.instances.empty());
}

TEST(PaintedTerrainTest, defaultsAreTheBakingAndPlacingDefaults) {
    const NeighborhoodLight light{};
    // Straight up, a direction for which the sun shadow pass finds no shadow.
    EXPECT_EQ(light.sunDirection, (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(light.lightColor, (std::array<float, 3>{1, 1, 1}));
    EXPECT_FLOAT_EQ(light.shadowStrength, 0.47f);
    EXPECT_FLOAT_EQ(light.blobWidth, 0.05f);
    EXPECT_FLOAT_EQ(light.blobHeight, 0.09f);
    // A light starts without a lookup picture, so no light map can be baked until one is set.
    EXPECT_EQ(light.lookup.width, 0u);

    const Instance instance{};
    EXPECT_EQ(instance.skirtLayer, 0);
    EXPECT_EQ(instance.color, (std::array<float, 3>{1, 1, 1}));
    EXPECT_FLOAT_EQ(instance.lightMapHigh, 3.6f);
    EXPECT_FALSE(instance.night);
    EXPECT_FALSE(instance.coolNightTint);
    EXPECT_FALSE(instance.onGround);
    EXPECT_FALSE(instance.neighborhoodObject);
    EXPECT_FALSE(instance.neighborhoodProp);
    EXPECT_FALSE(instance.objectTint.has_value());
    EXPECT_FALSE(instance.layerColour.has_value());

    // The optional values start unset, which keeps "not given" apart from a real value of zero.
    const LotFootprint footprint{};
    EXPECT_FALSE(footprint.subLotValues.has_value());
    EXPECT_FALSE(footprint.beachSide.has_value());
}

TEST(PaintedTerrainTest, aCopiedLightCarriesItsLookupPicture) {
    NeighborhoodLight light{};
    light.lookup = picture(2);
    light.lightColor = {0.5f, 0.25f, 2};
    const NeighborhoodLight copy = light;
    // Changing the original after the copy shows that the lookup's bytes are duplicated, unlike a
    // terrain's shared picture lists.
    light.lookup.pixels[0] = 99;
    EXPECT_EQ(copy.lookup.pixels[0], 7);
    EXPECT_EQ(copy.lightColor, light.lightColor);
}

} // namespace
} // namespace wrn::scene
