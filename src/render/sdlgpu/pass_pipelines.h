#pragma once

#include <SDL3/SDL_gpu.h>

#include <array>

namespace wrn::render {

inline constexpr int kSceneModes = 11;
inline constexpr int kScenePipelines = 4 * kSceneModes; // static culled, two-sided, skinned culled, two-sided
inline constexpr int kParticleModes = 8;
inline constexpr int kImposterModes = 6;

// One set of graphics pipelines for a colour target of the window's format and a 32-bit float depth target.
struct PassPipelines {
    std::array<SDL_GPUGraphicsPipeline*, kScenePipelines> scene{}; // mode, + 11 two-sided, + 22 skinned
    std::array<SDL_GPUGraphicsPipeline*, kParticleModes> particle{};
    SDL_GPUGraphicsPipeline* sprite = nullptr;
    SDL_GPUGraphicsPipeline* terrain = nullptr;
    SDL_GPUGraphicsPipeline* road = nullptr;
    SDL_GPUGraphicsPipeline* sky = nullptr;
    SDL_GPUGraphicsPipeline* water = nullptr;
    SDL_GPUGraphicsPipeline* pond = nullptr;
    SDL_GPUGraphicsPipeline* pool = nullptr;
    SDL_GPUGraphicsPipeline* mirror = nullptr;
    SDL_GPUGraphicsPipeline* sea = nullptr;
    std::array<SDL_GPUGraphicsPipeline*, kImposterModes> imposter{};
};

} // namespace wrn::render
