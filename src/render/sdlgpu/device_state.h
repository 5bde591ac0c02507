#pragma once

#include <SDL3/SDL_gpu.h>

#include <array>

namespace wrn::render {

// Pipelines that draw into the device's own fixed targets.
struct DevicePipelines {
    SDL_GPUGraphicsPipeline* caustics = nullptr;
    std::array<SDL_GPUGraphicsPipeline*, 2> poolShadow{}; // static, skinned
    SDL_GPUGraphicsPipeline* shadowCaster = nullptr;
    SDL_GPUGraphicsPipeline* shadowBlur = nullptr;
    SDL_GPUGraphicsPipeline* objectShadowCaster = nullptr;
    SDL_GPUGraphicsPipeline* objectShadowBlur = nullptr;
};

struct Samplers {
    SDL_GPUSampler* repeating = nullptr;
    SDL_GPUSampler* clamping = nullptr;
    SDL_GPUSampler* singleLevelClamping = nullptr;
    SDL_GPUSampler* road = nullptr;
    SDL_GPUSampler* nearestRepeating = nullptr;
    SDL_GPUSampler* shadowPicture = nullptr;
    SDL_GPUSampler* nearest = nullptr;
};

// The targets made once with the device, whatever the frame's size.
struct FixedTargets {
    SDL_GPUTexture* noOcclusion = nullptr;
    SDL_GPUTexture* caustics = nullptr;
    SDL_GPUTexture* poolShadowMap = nullptr;
    SDL_GPUTexture* poolShadowDepth = nullptr;
    std::array<SDL_GPUTexture*, 2> shadowPictures{}; // the atlas, then its blurred copy
    SDL_GPUTexture* objectShadowSmall = nullptr;
    SDL_GPUTexture* objectShadowAtlas = nullptr;
    SDL_GPUTexture* objectPlaces = nullptr;
    SDL_GPUTexture* objectTable = nullptr;
    SDL_GPUTexture* tileIndex = nullptr;
};

} // namespace wrn::render
