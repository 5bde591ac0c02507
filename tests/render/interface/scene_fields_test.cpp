/*
 * Checks the small accessor functions that read a Primitive, Material or Instance, both for values
 * that are present and for the fallbacks used when they are unset.
 */
#include "render/interface/scene_fields.h"

#include <gtest/gtest.h>

namespace wrn::render {
namespace {

TEST(SceneFields, boneIndicesReadAsOneLittleEndianWord) {
    scene::Primitive primitive;
    // Word 1 is made of bytes 4 to 7, ff 00 00 80, with the first byte lowest, hence 0x800000ff.
    // Word 2 would start at byte 8, past the end, and reads as zero.
    primitive.boneIndices = {1, 2, 3, 4, 0xff, 0, 0, 0x80};
    EXPECT_EQ(fields::boneIndexWord(primitive, 0), 0x04030201u);
    EXPECT_EQ(fields::boneIndexWord(primitive, 1), 0x800000ffu);
    EXPECT_EQ(fields::boneIndexWord(primitive, 2), 0u);
}

TEST(SceneFields, missingLightScalesAreOne) {
    scene::Instance instance;
    // Only primitive 0 has an entry, so primitive 1 falls back to 1, which leaves its light
    // unscaled.
    instance.primitiveSun = {0.25f};
    EXPECT_EQ(fields::lightScale(instance, 0), 0.25f);
    EXPECT_EQ(fields::lightScale(instance, 1), 1.0f);
}

TEST(SceneFields, addedMembersStartUnset) {
    const scene::Primitive primitive;
    // Unset sort keys are -1 and not 0, unlike the numbers checked further down.
    EXPECT_EQ(fields::sortKey(primitive), -1);
    EXPECT_EQ(fields::sortSubKey(primitive), -1);
    const scene::Material material;
    EXPECT_FALSE(fields::clampFlag(material) || fields::strongAlpha(material) || fields::textureAlpha(material) ||
                 fields::defaultLight(material) || fields::brightTint(material));
    const scene::Instance instance;
    EXPECT_FALSE(fields::seaVariant(instance) || fields::water(instance) || fields::seaReflection(instance) ||
                 fields::depthFirst(instance) || fields::defaultLighting(instance) || fields::materialLight(instance) ||
                 fields::instanceShading(instance) || fields::isZora(instance) || fields::refusedLook(instance));
    EXPECT_EQ(fields::highlightExclusion(instance), 0);
    EXPECT_EQ(fields::requestedShadowKind(instance), 0);
    EXPECT_TRUE(fields::primitiveFades(instance).empty());
    EXPECT_EQ(fields::skirtLightMapValues(instance), (std::array<float, 8>{}));
}

} // namespace
} // namespace wrn::render
