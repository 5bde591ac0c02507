#pragma once

#include "render/plan/views.h"

#include <array>
#include <cstddef>

namespace wrn::render {

// The pool shader's record; the wave and fall-off constants are the shader's own and stay as they are.
struct PoolUniforms {
    Mat4 viewProj{};
    Mat4 model{};
    std::array<float, 3> eye{};
    float pad140 = 0;
    std::array<float, 4> wavesA{5.0f, 0.0f, 0.01f, 3.0f};
    std::array<float, 4> wavesB{0.0f, 6.0f, 0.01f, 3.0f};
    std::array<float, 2> drift{-0.05f, -0.06f};
    std::array<float, 2> pad184{};
    std::array<float, 3> lampPosition{};
    float pad204 = 0;
    std::array<float, 3> lampColour{};
    float hasLamp = 0;
    std::array<float, 3> caustics{};
    float one = 1;
    float time = 0;
    float falloff = -2.75f;
    std::array<float, 2> pad248{};
    std::array<float, 4> colour{};
};

static_assert(sizeof(PoolUniforms) == 272);
static_assert(offsetof(PoolUniforms, wavesA) == 144 && offsetof(PoolUniforms, drift) == 176);
static_assert(offsetof(PoolUniforms, lampPosition) == 192 && offsetof(PoolUniforms, lampColour) == 208);
static_assert(offsetof(PoolUniforms, hasLamp) == 220 && offsetof(PoolUniforms, caustics) == 224);
static_assert(offsetof(PoolUniforms, time) == 240 && offsetof(PoolUniforms, colour) == 256);

// The pond shader's record.
struct PondUniforms {
    Mat4 viewProj{};
    Mat4 model{};
    std::array<float, 3> eye{};
    float pad140 = 0;
    std::array<float, 3> colour{1, 1, 1};
    float one = 1;
    float time = 0;
    float waveSpeed = 0.25132742f; // one turn in 25 s
    float waveScale = 0.25f;
    std::array<float, 5> pad172{};
};

static_assert(sizeof(PondUniforms) == 192);
static_assert(offsetof(PondUniforms, colour) == 144 && offsetof(PondUniforms, one) == 156);
static_assert(offsetof(PondUniforms, time) == 160 && offsetof(PondUniforms, waveScale) == 168);

// The sea shader's record.
struct SeaUniforms {
    Mat4 viewProj{};
    Mat4 model{};
    std::array<float, 3> eye{};
    float pad140 = 0;
    float time = 0;
    float overReflection = 0; // 1 when the sea shows the water reflection
    std::array<float, 2> pad152{};
    std::array<float, 3> colourShift{-0.3f, 0.1f, 0.1f};
    float pad172 = 0;
    std::array<float, 4> tint{1, 1, 1, 0}; // rgb and how far it takes over; the skirt sea's drawing sets its own
};

static_assert(sizeof(SeaUniforms) == 192);
static_assert(offsetof(SeaUniforms, time) == 144 && offsetof(SeaUniforms, colourShift) == 160);
static_assert(offsetof(SeaUniforms, overReflection) == 148 && offsetof(SeaUniforms, tint) == 176);

// The matrices of the light that casts the pool's caustics and shadows.
struct PoolLight {
    Mat4 lightClip{};    // world to the light's clip space, depth 0 to 1 over the widened pool
    Mat4 lightTexture{}; // world to the light's texture coordinates
    Mat4 poolLocal{};    // world to the pool's own frame
};

// One frame of the caustics atlas: 8 columns, 4 rows, played once a second.
struct CausticsFrame {
    std::array<float, 2> origin{};
    std::array<float, 2> size{0.125f, 0.25f};
    std::array<float, 3> colour{};
    float one = 1;
};

static_assert(sizeof(CausticsFrame) == 32);

// The water sheet's 48 fragment bytes from the scene's water values: the target size at floats 4 and 5, the time
// at 9, and with reflections off the plain blue tint at 0 to 3 and no waves at 6 and 7.
std::array<float, 12> waterSheetValues(const std::array<float, 12>& values, unsigned width, unsigned height, float time,
                                       bool reflections);

// The box is (low x, y, z, high x, y, z) in the pool's frame, the light direction a world unit vector.
PoolLight poolLight(const std::array<float, 12>& poolTransform, const std::array<float, 6>& poolBox,
                    const std::array<float, 3>& lightDirection);
CausticsFrame causticsFrame(float time, float intensity);

} // namespace wrn::render
