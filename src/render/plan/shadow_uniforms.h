#pragma once

#include "render/plan/draw_uniforms.h"

#include <array>
#include <cstddef>

namespace wrn::render {

// The frame's shared fragment block of the scene shaders: Zora shadow casters, the pool light, the sea, the
// neighbour grounds, occlusion and bounce switches, object shadows and lit ground. The shaders declare it with
// std140 and these offsets; every member starts at zero.
struct ShadowUniforms {
    std::array<std::array<float, 16>, 16> casterCameras{};
    std::array<Float4, 16> casterCells{}; // cell x, cell y, storey, indoors
    std::array<float, 3> shadeColour{};
    float casterCount = 0;
    float seaValue = 0;
    float lastWaterSetting = 0;
    float gradientCount = 0;
    float waterStyle = 0;
    std::array<float, 16> lightTexture{}; // the pool light's matrices
    std::array<float, 16> poolLocal{};
    std::array<float, 3> sunDirection{};
    float pad1452 = 0;
    float waterLevel = 0;
    float seaLight = 0;
    float seaDepthColumns = 0;
    float seaDepthRows = 0;
    std::array<Float4, 32> neighborGrounds{};
    float neighborGroundCount = 0;
    float occlusionOn = 0;
    float bounceOnly = 0;
    float bounceFlag = 0;
    std::array<float, 20> objectShadows{};
    std::array<float, 20> litGround{};
    std::array<float, 8> filledLight{};
    Float4 seaDepthPlacement{};
    std::array<Float4, 64> gradient{};
    Float4 pad3232{};
};

static_assert(sizeof(ShadowUniforms) == 3248);
static_assert(offsetof(ShadowUniforms, casterCells) == 1024 && offsetof(ShadowUniforms, shadeColour) == 1280);
static_assert(offsetof(ShadowUniforms, casterCount) == 1292 && offsetof(ShadowUniforms, seaValue) == 1296);
static_assert(offsetof(ShadowUniforms, lightTexture) == 1312 && offsetof(ShadowUniforms, poolLocal) == 1376);
static_assert(offsetof(ShadowUniforms, sunDirection) == 1440 && offsetof(ShadowUniforms, waterLevel) == 1456);
static_assert(offsetof(ShadowUniforms, neighborGrounds) == 1472);
static_assert(offsetof(ShadowUniforms, neighborGroundCount) == 1984 && offsetof(ShadowUniforms, occlusionOn) == 1988);
static_assert(offsetof(ShadowUniforms, bounceOnly) == 1992 && offsetof(ShadowUniforms, bounceFlag) == 1996);
static_assert(offsetof(ShadowUniforms, objectShadows) == 2000 && offsetof(ShadowUniforms, litGround) == 2080);
static_assert(offsetof(ShadowUniforms, filledLight) == 2160 && offsetof(ShadowUniforms, seaDepthPlacement) == 2192);
static_assert(offsetof(ShadowUniforms, gradient) == 2208 && offsetof(ShadowUniforms, pad3232) == 3232);

} // namespace wrn::render
