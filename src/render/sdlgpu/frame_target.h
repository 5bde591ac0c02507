#pragma once

#include <SDL3/SDL_gpu.h>

#include <cstdint>

namespace wrn::render {

// A frame-sized target (a depth, a multisampled colour or the kept frame) and the size it was made for (0 x 0 while
// there is none).
struct FrameTarget {
    SDL_GPUTexture* texture = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

} // namespace wrn::render
