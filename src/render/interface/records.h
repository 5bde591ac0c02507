#pragma once

#include "scene/effects/particle_batch.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace wrn::render {

// What a back-end offers. Only preparesOffThread and drawsShadows change what callers do.
struct Capabilities {
    bool drawsToFiles = false;
    bool drawsToImages = false;
    bool skins = false;
    bool morphs = false;
    bool paintedTerrain = false;
    bool mirrors = false;
    bool preparesOffThread = false; // additions, imposter textures and pictures are prepared on workers
    bool ambientOcclusion = false;
    bool drawsShadows = false;            // callers send a Shadows record each frame
    std::uint32_t largestPictureSide = 0; // the bound of off-screen pictures and benchmarks
    std::int32_t mostSmoothEdgeSamples = 1;
};

// The picture the demolish tool projects onto one wall run or floor tile.
struct TileHighlight {
    bool onWall = false;
    std::int32_t level = 0;   // the floor's level; 0 for walls
    std::size_t instance = 0; // the wall's instance; 0 for floors
    std::int32_t image = -1;  // scene image projected
    float strength = 0.25f;
    std::array<float, 4> uRow{}; // picture u = uRow . (x, y, z, 1)
    std::array<float, 4> vRow{};
};

// One UI sprite: a rectangle, its texture rectangle, its sprite texture slot and its colour.
struct Sprite {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
    float u0 = 0;
    float v0 = 0;
    float u1 = 0;
    float v1 = 0;
    std::int32_t texture = -1; // negative or an empty slot: white
    float red = 1;
    float green = 1;
    float blue = 1;
    float alpha = 1;
};

// Filled by the effects below the renderer; the renderer takes it as it is.
using ParticleBatch = scene::ParticleBatch;

} // namespace wrn::render
