#pragma once

#include <SDL3/SDL_gpu.h>

#include <cstdint>

namespace wrn::render {

// The bytes of one packed vertex in a slot's vertex buffer.
inline constexpr std::uint32_t kMeshVertexBytes = 68;

// One slot of mesh buffers: the packed streams of every primitive that names it.
struct MeshBuffers {
    SDL_GPUBuffer* vertices = nullptr;
    SDL_GPUBuffer* indices = nullptr;
    SDL_GPUBuffer* skin = nullptr;    // none without skinned primitives
    SDL_GPUBuffer* morphs = nullptr;  // none without morphs
    std::uint32_t vertexCapacity = 0; // bytes, when made with room to grow; 0 for exact buffers
    std::uint32_t indexCapacity = 0;
};

} // namespace wrn::render
