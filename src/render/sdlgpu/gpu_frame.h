#pragma once

#include "render/plan/views.h"

#include <SDL3/SDL_gpu.h>

#include <cstdint>

namespace wrn::render {

// What every pass of one frame receives; built by the renderer's `render` on the stack.
struct GpuFrame {
    FrameView view{};
    SDL_GPUCommandBuffer* commands = nullptr;
    SDL_GPURenderPass* pass = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool fullFrame = false; // the world is shown and the frame is no picture
    bool reflectionReady = false;
    bool mirrorFrame = false;
};

namespace render_detail {

// A pass into `colour` and `depth`, both cleared, the depth not kept.
inline SDL_GPURenderPass* beginClearedPass(SDL_GPUCommandBuffer* commands, SDL_GPUTexture* colour,
                                           SDL_FColor clearColour, SDL_GPUTexture* depth, float clearDepth) {
    SDL_GPUColorTargetInfo colourTarget{};
    colourTarget.texture = colour;
    colourTarget.clear_color = clearColour;
    colourTarget.load_op = SDL_GPU_LOADOP_CLEAR;
    colourTarget.store_op = SDL_GPU_STOREOP_STORE;
    SDL_GPUDepthStencilTargetInfo depthTarget{};
    depthTarget.texture = depth;
    depthTarget.clear_depth = clearDepth;
    depthTarget.load_op = SDL_GPU_LOADOP_CLEAR;
    depthTarget.store_op = SDL_GPU_STOREOP_DONT_CARE;
    depthTarget.stencil_load_op = SDL_GPU_LOADOP_DONT_CARE;
    depthTarget.stencil_store_op = SDL_GPU_STOREOP_DONT_CARE;
    return SDL_BeginGPURenderPass(commands, &colourTarget, 1, &depthTarget);
}

} // namespace render_detail

} // namespace wrn::render
