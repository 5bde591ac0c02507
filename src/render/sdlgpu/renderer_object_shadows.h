#pragma once

#include "render/plan/shadow_uniforms.h"
#include "render/sdlgpu/gpu_frame.h"
#include "render/sdlgpu/pass_inputs.h"
#include "render/sdlgpu/uploads.h"
#include "scene/lighting/lit_ground.h"
#include "scene/lighting/shadow_layout.h"

#include <SDL3/SDL_gpu.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace wrn::render {

// What the lighting subsystem's shared records put on the GPU (renderer_object_shadows.cpp), and which records are
// in force. Each update takes a record anew only when `setShadows` handed over another one.
struct LightingUploads {
    PassInputs given{}; // first, so that forgetting the records keeps it

    std::shared_ptr<const scene::objectshadow::Layout> layout{};
    std::shared_ptr<const scene::LitGround> ground{};
    std::shared_ptr<const scene::LitGround::Grid> filledGrid{};
    std::array<float, 20> objectShadows{}; // x0, y0, w, h; mask placement; D, E, lowest level, C
    std::array<float, 20> litGround{};     // placement; width, height, levels, factor, lowest storey, walls
    std::array<float, 8> filledLight{};    // origin and cell size; three sizes and the level count
    SDL_GPUBuffer* litGroundBuffer = nullptr;
    SDL_GPUBuffer* filledLightBuffer = nullptr;
    SDL_GPUBuffer* ballBuffer = nullptr;
    StreamUpload ballUpload{};
    std::vector<std::array<float, 4>> balls{}; // as last handed over
    std::uint32_t ballCount = 0;

    // Full frames call the three updates in this order.
    // The object-shadow layout: its places, tile table and floor mask, and its pictures drawn into the atlas.
    void updateObjectShadows(const GpuFrame& frame);
    // The lit ground and the filled grid it carries.
    void updateLitGround(const GpuFrame& frame);
    void updateZoraBalls(const GpuFrame& frame);
    bool uploadObjectPlaces(const GpuFrame& frame, const scene::objectshadow::Layout& layout);
    void drawObjectPictures(const GpuFrame& frame, const scene::objectshadow::Layout& layout);
    // One object shadow picture's model, drawn from the sun into the small picture.
    void drawPicture(const GpuFrame& frame, SDL_GPURenderPass* pass, const scene::objectshadow::Picture& picture) const;
    // The object-shadow, lit-ground and filled-light values, into a frame's shared block.
    void copyValues(ShadowUniforms& shared) const;
    // Releases the buffers and forgets every record, so that the next frame uploads them again.
    void release();
};

} // namespace wrn::render
