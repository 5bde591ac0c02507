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

} // namespace wrn::render
