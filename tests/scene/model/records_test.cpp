/*
 * Pins what freshly made Instance, Primitive and Material records hold, the numbers behind two
 * enums, and the depth of an Image copy. Each test builds its own objects and shares no state with
 * the others, so they can run in any order. Changing a default or an enumerator that is checked
 * here means changing the expected value with it. The fields are read directly, and no scene is
 * needed.
 */
#include "scene/model/image.h"
#include "scene/model/instance.h"
#include "scene/model/material.h"
#include "scene/model/mesh.h"
#include "scene/model/part.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace wrn::scene {
namespace {

// Compares exactly, without a tolerance, against a default-made Transform. That such a transform
// is the identity is checked by ADefaultOneIsTheIdentity.
void expectIdentity(const Transform& t) { EXPECT_EQ(t.m, Transform{}.m); }

TEST(Instance, DefaultsAreWhatPlacingLeaves) {
    const Instance instance;
    // -1 stands for no entry, because 0 is a usable index: fullScene sets mesh to 0 to name its
    // single mesh.
    EXPECT_EQ(instance.mesh, -1);
    EXPECT_EQ(instance.lightMap, -1);
    EXPECT_EQ(instance.lightMapSecond, -1);
    EXPECT_EQ(instance.lighting, -1);
    EXPECT_EQ(instance.shadowMesh, -1);
    EXPECT_FLOAT_EQ(instance.lightMapScale, 2.0f);
    EXPECT_FLOAT_EQ(instance.lightMapHigh, 3.6f);
    EXPECT_EQ(instance.color, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(instance.lightMapU, (std::array<float, 4>{}));
    EXPECT_EQ(instance.lightMapV, (std::array<float, 4>{}));
    EXPECT_FLOAT_EQ(instance.shade, 0.75f);

    EXPECT_TRUE(instance.name.empty());
    expectIdentity(instance.transform);
    EXPECT_EQ(instance.part, Part::kScenery);
    EXPECT_EQ(instance.level, 0);
    EXPECT_EQ(instance.objectId, 0u);
    EXPECT_EQ(instance.objectKind, 0u);
    // The flags are joined into one check, so a failure says that one of the four is set but not
    // which.
    EXPECT_FALSE(instance.noFloorLayer || instance.hidden || instance.cutVersion || instance.lightMapFlag);
    EXPECT_FALSE(instance.groundRect);
    EXPECT_TRUE(instance.wallRecords.empty());
    EXPECT_EQ(instance.lightMapOn, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(instance.shadowTurn, 0);
    EXPECT_EQ(instance.drawWord, 0);
    EXPECT_EQ(instance.drawFlags, (std::array<bool, 2>{false, false}));
    EXPECT_FALSE(instance.noMerge);
    EXPECT_EQ(instance.poolBox, (std::array<float, 6>{}));
    EXPECT_EQ(instance.drawValue, 0);
    EXPECT_EQ(static_cast<int>(instance.sunTest), 0);
    EXPECT_TRUE(instance.primitiveSun.empty());
    EXPECT_FALSE(instance.sunShaded);
    EXPECT_EQ(static_cast<int>(instance.underside), 0);
    EXPECT_EQ(instance.undersideHeight, 0);
    EXPECT_EQ(instance.lightGroup, 0);
    EXPECT_TRUE(instance.primitiveLightings.empty());
    EXPECT_FALSE(instance.shapeColor);
    EXPECT_FALSE(instance.fadeSwitch);
    EXPECT_EQ(instance.lotId, 0);
    EXPECT_FALSE(instance.hasLotId);
    EXPECT_EQ(instance.objectClass, 0u);
    EXPECT_EQ(instance.drawLayer, 0u);
    EXPECT_FALSE(instance.isZora || instance.highlighted || instance.neighbourHouse);
    EXPECT_FALSE(instance.highlightColour);
    EXPECT_FALSE(instance.groupNumber);
    EXPECT_FALSE(instance.stageFloor);
    const objectshadow::Facts& facts = instance.shadowFacts;
    EXPECT_EQ(facts.objectType, 0u);
    EXPECT_FALSE(facts.hasModel || facts.hasShadowGroups);
    // A bit set in one of the three words survives the OR, so the result is 0 just when all three
    // are 0.
    EXPECT_EQ(facts.flagsA | facts.flagsB | facts.shadowMode, 0);
}

TEST(Primitive, NoMorphIs255AndANewOneHasNoMaterial) {
    EXPECT_EQ(Primitive::kNoMorph, 255);
    const Primitive primitive;
    EXPECT_EQ(primitive.material, -1);
    EXPECT_EQ(primitive.origin, (std::array<float, 3>{}));
    EXPECT_FALSE(primitive.mirrorPlane);
}

TEST(Image, ACopyHasEveryLevel) {
    Image image;
    image.width = 4;
    image.height = 2;
    // 4 * 2 pixels of four bytes make 32. The smaller levels halve each side but stop at 1: 2 * 1
    // * 4 = 8 bytes, then 1 * 1 * 4 = 4.
    image.pixels.assign(32, 7);
    image.mips = {std::vector<std::uint8_t>(8, 6), std::vector<std::uint8_t>(4, 5)};
    image.format = 4;
    image.stored = {std::vector<std::uint8_t>(8, 1), std::vector<std::uint8_t>(8, 2)};
    const Image copy = image;
    EXPECT_EQ(copy.width, 4u);
    EXPECT_EQ(copy.height, 2u);
    EXPECT_EQ(copy.pixels, image.pixels);
    EXPECT_EQ(copy.mips, image.mips);
    EXPECT_EQ(copy.format, 4);
    EXPECT_EQ(copy.stored, image.stored);
    // Equal contents would also be seen if both images used one buffer. Different addresses show
    // that the inner vectors were copied as well, so changing a level of one image leaves the
    // other alone.
    EXPECT_NE(copy.mips[1].data(), image.mips[1].data());
}

TEST(Material, DefaultIsOpaqueWhiteLitAndOneSided) {
    const Material m;
    EXPECT_TRUE(m.name.empty());
    EXPECT_EQ(m.color, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(m.alphaMode, AlphaMode::kOpaque);
    EXPECT_FLOAT_EQ(m.alphaReference, 0.5f);
    EXPECT_FALSE(m.unlit || m.lightTinted || m.twoSided);
    EXPECT_EQ(m.layer, 0);
    EXPECT_FLOAT_EQ(m.detailScale, 1.0f);
    EXPECT_FLOAT_EQ(m.floorScaleU, 1.0f);
    EXPECT_FLOAT_EQ(m.floorScaleV, 1.0f);
    // These two flags start on, unlike the other flags in this test, so code that wants them off
    // has to clear them.
    EXPECT_TRUE(m.takesShapeColor);
    EXPECT_TRUE(m.envCubeLit);
    // All eight picture fields must start at -1, since a zero-filled field would look like a
    // reference to entry 0.
    for (int picture : {m.texture, m.cutout, m.detailTexture, m.normalMap, m.envCube, m.causticsTexture,
                        m.waterNormalMaps[0], m.waterNormalMaps[1]})
        EXPECT_EQ(picture, -1);
    EXPECT_EQ(m.tileCount, 0);
    EXPECT_EQ(m.skinLight, 0);
    EXPECT_EQ(m.caustics, 0);
    EXPECT_EQ(m.specularPower, 0);
    EXPECT_EQ(m.envCubeCoef, (std::array<float, 3>{}));
    EXPECT_EQ(m.emissive, (std::array<float, 3>{}));
    EXPECT_FALSE(m.terrain || m.lotGround || m.hairBlend || m.depthBias || m.roof || m.mirror || m.poolSurface ||
                 m.pondWater || m.skirtSea || m.particle || m.zoraMaterial);
}

TEST(Material, AlphaModesAndPartsHaveTheirValues) {
    // The numbers are written out instead of taken from the enum's order. A mode inserted before
    // kBlend without explicit values would push kBlend from 2 to 3 and fail its pair. A mode added
    // at the end goes unnoticed until it gets a pair here.
    const std::pair<AlphaMode, int> modes[] = {
        {AlphaMode::kOpaque, 0},      {AlphaMode::kAlphaTest, 1}, {AlphaMode::kBlend, 2},
        {AlphaMode::kOverlay, 3},     {AlphaMode::kAdditive, 4},  {AlphaMode::kAdditiveNoSourceAlpha, 5},
        {AlphaMode::kBlendTested, 6},
    };
    for (const auto& [mode, value] : modes)
        EXPECT_EQ(static_cast<int>(mode), value);

    // The same guard for Part, whose 0 is also the part a new Instance starts with.
    const std::pair<Part, int> parts[] = {
        {Part::kScenery, 0}, {Part::kObject, 1},   {Part::kFloor, 2},      {Part::kRoof, 3},      {Part::kWall, 4},
        {Part::kWallHub, 5}, {Part::kLotSkirt, 6}, {Part::kGroundGrid, 7}, {Part::kGridBelow, 8}, {Part::kGridLevel, 9},
    };
    for (const auto& [part, value] : parts)
        EXPECT_EQ(static_cast<int>(part), value);
    // Checked while compiling, so a wider underlying type stops the build instead of failing a
    // test.
    static_assert(sizeof(Part) == 1);
}

} // namespace
} // namespace wrn::scene
