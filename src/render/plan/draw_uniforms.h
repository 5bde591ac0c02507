/*
 * Defines the CPU-side memory layout of the records that FramePlan fills and the shaders read.
 * DrawUniforms is one contiguous object: member order and explicit pads put every value at its
 * std140 offset, so byte ranges of the object can serve as the vertex and fragment blocks without
 * repacking. The assertions after it pin those offsets at compile time, and the texture bindings
 * follow the last shader byte.
 */
#pragma once

#include "render/plan/views.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace wrn::render {

// Which texture a pass binds in one slot.
struct TextureBinding {
    enum Kind : std::uint8_t {
        kNone = 0,
        kImage = 1,     // the image numbered `image`
        kEmptyCube = 2, // the empty cube
        kEnvCube = 3,   // the environment cube numbered `image`
        kFadeFrom = 4,  // the picture the light map numbered `image` fades from
    };
    // Holds a Kind in one byte, and decides how `image` is read: as an image, cube or light map
    // number, or not at all.
    std::uint8_t kind = kNone;
    std::uint32_t image = 0;
    std::uint8_t clamp = 0; // clamp at the edge instead of repeating
};

using Float4 = std::array<float, 4>;

// The scene shaders' uniforms of one draw: the vertex block (bytes 0 to 751; a primitive that is not skinned
// sends the first 720), the fragment block (752 to 1183) and the texture bindings, which stay on the CPU. The
// shaders declare the same blocks with std140 and these offsets; every member starts at zero.
struct DrawUniforms {
    static constexpr std::size_t kVertexBytes = 752;
    // Ends exactly where jointRow begins, so the tail left out is the joint row, morph row,
    // padding and eyes.
    static constexpr std::size_t kRigidVertexBytes = 720;
    static constexpr std::size_t kFragmentOffset = 752;
    static constexpr std::size_t kFragmentBytes = 432;
    // The eight values run from 0 to 7, matching the eight entries of `textures`.
    enum Binding : std::size_t { kBase, kLightMap, kBump, kWallMap, kLightMapFade, kReflection, kMask, kOverlay };

    std::array<float, 16> viewProj{};
    std::array<float, 16> model{};
    // std140 aligns a vec3 to 16 bytes but lets a scalar use the four bytes left over: ambient
    // fills 128 to 139 and ambientMode sits at 140. Many three-float members here are paired with
    // a float or a pad in this way.
    std::array<float, 3> ambient{};
    float ambientMode = 0;
    // std140 gives array elements a 16-byte stride, which Float4 matches, so each of these arrays
    // takes 8 * 16 = 128 bytes with no padding, as from 144 to 272.
    std::array<Float4, 8> lightPositions{};
    std::array<Float4, 8> lightColours{};
    std::array<Float4, 8> lightDirections{};
    std::array<Float4, 8> lightCones{};
    std::array<float, 3> fillColour{};
    float fillAmount = 0;
    float pixelLightCount = 0;
    // Starts at 676, where std140 cannot place a vec3; together with the count before it, it fills
    // the 16 bytes from 672.
    std::array<float, 3> pixelLights{};
    std::array<float, 3> eye{};
    // Each pad is named after its byte offset. This one fills 700 to 703 so that specular lands on
    // 704; removing it would shift everything after it.
    float pad700 = 0;
    std::array<float, 3> specular{};
    float specularPower = 0;
    // The rows are integers and are sent as raw bits, so the shader has to declare them as uint
    // and int rather than float.
    std::uint32_t jointRow = 0;
    std::int32_t morphRow = 0;
    std::array<float, 2> pad728{};
    Float4 eyes{};

    // The fragment block starts here at 752, a multiple of 16. A member's offset inside that block
    // is its offset here minus 752, so lightDirection at 768 is at byte 16.
    Float4 diffuse{};
    std::array<float, 3> lightDirection{};
    float pad780 = 0;
    float hasBaseTexture = 0;
    float alphaReference = 0;
    float unlit = 0;
    float textureAlphaFlag = 0;
    float lightMapValue = 0;
    float lightMapFlagA = 0;
    float lightMapFlagB = 0;
    float hasWallMap = 0;
    std::array<Float4, 3> pixelLightColours{};
    // A count of its own for the fragment block, whose bytes do not include pixelLightCount at
    // 672.
    float pixelLightCount2 = 0;
    float hasBump = 0;
    float lampShading = 0;
    float lightMapFade = 0;
    std::array<float, 3> reflectionColour{};
    float hasReflection = 0;
    std::array<float, 3> reflectionRight{};
    float reflectionViewAligned = 0;
    std::array<float, 3> reflectionUp{};
    float pad924 = 0;
    std::array<float, 3> reflectionForward{};
    float pad940 = 0;
    std::array<float, 3> emissive{};
    float hasEmissive = 0;
    std::array<float, 2> frameScale{};
    float frameOffset = 0;
    float pad972 = 0;
    float hasLevel = 0;
    float level = 0;
    float isShownLevel = 0;
    float floorOfLevel = 0;
    float caustics = 0;
    std::array<float, 3> causticsColour{};
    std::array<float, 3> pad1008{};
    float skirtShading = 0;
    float hasMask = 0;
    float maskFlag = 0;
    std::array<float, 2> pad1032{};
    float overlayWanted = 0;
    float hasOverlay = 0;
    float overlayAmount = 0;
    float pad1052 = 0;
    float materialFlagB = 0;
    float materialFlagC = 0;
    float groundShading = 0;
    float pad1068 = 0;
    // Tightly packed in 32 bytes, 1072 to 1103. A std140 float array of eight would take 128
    // bytes, so the shader side has to see this as two four-float vectors.
    std::array<float, 8> skirtLightMap{};
    float skirtLightMapAmount = 0;
    std::array<float, 3> pad1108{};
    float softSkin = 0;
    float skinModeTwo = 0;
    float instanceFlag = 0;
    float pad1132 = 0;
    float highlightKind = 0;
    float highlightValue = 0;
    std::array<float, 2> pad1144{};
    Float4 highlightColour{};
    Float4 highlightRect{};

    std::array<TextureBinding, 8> textures{};
};

// Moving or resizing a member stops the build here instead of feeding the shaders shifted values.
// A new float can replace a pad of the same size without disturbing any other offset.
static_assert(offsetof(DrawUniforms, model) == 64 && offsetof(DrawUniforms, ambient) == 128);
static_assert(offsetof(DrawUniforms, ambientMode) == 140 && offsetof(DrawUniforms, lightPositions) == 144);
static_assert(offsetof(DrawUniforms, lightColours) == 272 && offsetof(DrawUniforms, lightDirections) == 400);
static_assert(offsetof(DrawUniforms, lightCones) == 528 && offsetof(DrawUniforms, fillColour) == 656);
static_assert(offsetof(DrawUniforms, fillAmount) == 668 && offsetof(DrawUniforms, pixelLightCount) == 672);
static_assert(offsetof(DrawUniforms, pixelLights) == 676 && offsetof(DrawUniforms, eye) == 688);
static_assert(offsetof(DrawUniforms, specular) == 704 && offsetof(DrawUniforms, specularPower) == 716);
static_assert(offsetof(DrawUniforms, jointRow) == 720 && offsetof(DrawUniforms, morphRow) == 724);
static_assert(offsetof(DrawUniforms, eyes) == 736 && offsetof(DrawUniforms, diffuse) == 752);
static_assert(offsetof(DrawUniforms, lightDirection) == 768 && offsetof(DrawUniforms, hasBaseTexture) == 784);
static_assert(offsetof(DrawUniforms, alphaReference) == 788 && offsetof(DrawUniforms, unlit) == 792);
static_assert(offsetof(DrawUniforms, textureAlphaFlag) == 796 && offsetof(DrawUniforms, lightMapValue) == 800);
static_assert(offsetof(DrawUniforms, lightMapFlagA) == 804 && offsetof(DrawUniforms, lightMapFlagB) == 808);
static_assert(offsetof(DrawUniforms, hasWallMap) == 812 && offsetof(DrawUniforms, pixelLightColours) == 816);
static_assert(offsetof(DrawUniforms, pixelLightCount2) == 864 && offsetof(DrawUniforms, hasBump) == 868);
static_assert(offsetof(DrawUniforms, lampShading) == 872 && offsetof(DrawUniforms, lightMapFade) == 876);
static_assert(offsetof(DrawUniforms, reflectionColour) == 880 && offsetof(DrawUniforms, hasReflection) == 892);
static_assert(offsetof(DrawUniforms, reflectionRight) == 896 && offsetof(DrawUniforms, reflectionViewAligned) == 908);
static_assert(offsetof(DrawUniforms, reflectionUp) == 912 && offsetof(DrawUniforms, reflectionForward) == 928);
static_assert(offsetof(DrawUniforms, emissive) == 944 && offsetof(DrawUniforms, hasEmissive) == 956);
static_assert(offsetof(DrawUniforms, frameScale) == 960 && offsetof(DrawUniforms, frameOffset) == 968);
static_assert(offsetof(DrawUniforms, hasLevel) == 976 && offsetof(DrawUniforms, level) == 980);
static_assert(offsetof(DrawUniforms, isShownLevel) == 984 && offsetof(DrawUniforms, floorOfLevel) == 988);
static_assert(offsetof(DrawUniforms, caustics) == 992 && offsetof(DrawUniforms, causticsColour) == 996);
static_assert(offsetof(DrawUniforms, skirtShading) == 1020 && offsetof(DrawUniforms, hasMask) == 1024);
static_assert(offsetof(DrawUniforms, maskFlag) == 1028 && offsetof(DrawUniforms, overlayWanted) == 1040);
static_assert(offsetof(DrawUniforms, hasOverlay) == 1044 && offsetof(DrawUniforms, overlayAmount) == 1048);
static_assert(offsetof(DrawUniforms, materialFlagB) == 1056 && offsetof(DrawUniforms, materialFlagC) == 1060);
static_assert(offsetof(DrawUniforms, groundShading) == 1064 && offsetof(DrawUniforms, skirtLightMap) == 1072);
static_assert(offsetof(DrawUniforms, skirtLightMapAmount) == 1104 && offsetof(DrawUniforms, softSkin) == 1120);
static_assert(offsetof(DrawUniforms, skinModeTwo) == 1124 && offsetof(DrawUniforms, instanceFlag) == 1128);
static_assert(offsetof(DrawUniforms, highlightKind) == 1136 && offsetof(DrawUniforms, highlightValue) == 1140);
static_assert(offsetof(DrawUniforms, highlightColour) == 1152 && offsetof(DrawUniforms, highlightRect) == 1168);
// 752 + 432 = 1184, so highlightRect, the 16 bytes from 1168, is the last thing in the fragment
// block.
static_assert(offsetof(DrawUniforms, textures) == DrawUniforms::kFragmentOffset + DrawUniforms::kFragmentBytes);

// The mirror-glass shader's record.
struct MirrorUniforms {
    // mirrorUniformsFor fills this by position, and both members have the same type, so swapping
    // them would still compile but exchange the matrices.
    Mat4 viewProj{};
    Mat4 model{};
};

} // namespace wrn::render
