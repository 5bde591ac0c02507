#pragma once

#include "render/plan/draw.h"

#include <SDL3/SDL_gpu.h>

#include <array>
#include <cstdint>
#include <vector>

namespace wrn::render {

// A mirrored view's picture and its depth; the size is 0 x 0 while the pair is not complete.
struct MirrorTarget {
    SDL_GPUTexture* colour = nullptr;
    SDL_GPUTexture* depth = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Which draws a mirrored view keeps.
enum class Mirrored : int {
    kPool = 0,     // all but water, pond water and the grids
    kSkirtSea = 1, // only what the sea reflects
    kWater = 2,    // only what the sea reflects, with the terrain and roads
    kImage = 3,    // all but water and every mirror and water surface
};

// A mirror glass whose picture was drawn this frame.
struct ShownGlass {
    const GpuPrimitive* primitive = nullptr;
    const scene::Instance* instance = nullptr;
    int slot = 0;
};

// The mirror and water pictures drawn before the main pass (mirror_passes.cpp) and what the main pass may show of
// them this frame.
struct MirrorPasses {
    static constexpr int kSlots = 3;
    static constexpr int kScenePipelines = 44;

    // The scene pipelines of a mirrored view, made for the pictures' format.
    std::array<SDL_GPUGraphicsPipeline*, kScenePipelines> scene{};
    std::array<MirrorTarget, kSlots> images{}; // the wall mirrors' pictures
    MirrorTarget pool{};
    MirrorTarget sea{};
    MirrorTarget reflection{};              // the water sheet's
    bool seaOverReflection = false;         // this frame the skirt sea shows the water reflection
    bool seaReflectionReady = false;        // this frame
    bool poolDrawn = false;                 // this frame
    std::vector<ShownGlass> glassesShown{}; // emptied before each frame

    void startFrame();
    // Releases every picture; the pipelines are the renderer's to release.
    void releaseTargets(SDL_GPUDevice* gpu);
};

} // namespace wrn::render
