#pragma once

#include "render/plan/views.h"
#include "render/sdlgpu/device_state.h"
#include "render/sdlgpu/gpu_frame.h"
#include "render/sdlgpu/renderer_object_shadows.h"
#include "render/sdlgpu/scene_drawing.h"

#include <SDL3/SDL_gpu.h>

#include <array>
#include <cstdint>
#include <filesystem>

namespace wrn::render {

// The fragment uniforms of the occlusion pass; they stay pushed for its blur and upsample passes.
struct OcclusionUniforms {
    std::array<float, 16> inverseViewProj{};
    std::array<float, 16> viewProj{};
    std::array<float, 3> eye{};
    float pad140 = 0;
    std::array<float, 4> sizes{}; // raw occlusion width and height, then the frame's
    float radius = 0;
    float strength = 0;
    float pad168 = 0;
    float pad172 = 0;
};
static_assert(sizeof(OcclusionUniforms) == 176);

// The sample radius in world units, and the strength of bounce light alone (occlusion off).
constexpr float kOcclusionRadius = 0.6f;
constexpr float kBounceOnlyStrength = 1.4f;

// The fragment uniforms of the bounce pass.
struct BounceUniforms {
    std::array<float, 16> inverseViewProj{};
    std::array<float, 3> eye{};
    float pad76 = 0;
    std::array<float, 4> sizes{}; // quarter width and height, then the frame's
    std::array<float, 20> litGround{};
    std::array<float, 8> filledLight{};
    float ballCount = 0;
    float pad212 = 0;
    float pad216 = 0;
    float pad220 = 0;
};
static_assert(sizeof(BounceUniforms) == 224);

OcclusionUniforms occlusionUniforms(const FrameView& view, std::uint32_t rawWidth, std::uint32_t rawHeight,
                                    std::uint32_t width, std::uint32_t height, float strength);
BounceUniforms bounceUniforms(const FrameView& view, std::uint32_t width, std::uint32_t height,
                              const std::array<float, 20>& litGround, const std::array<float, 8>& filledLight,
                              std::uint32_t balls);

// Made only while ambient occlusion or bounce light is wanted. Depth and solid: static culled, static two-sided,
// skinned culled, skinned two-sided.
struct OcclusionPipelines {
    std::array<SDL_GPUGraphicsPipeline*, 4> depth{};
    std::array<SDL_GPUGraphicsPipeline*, 4> solid{};
    SDL_GPUGraphicsPipeline* occlusion = nullptr;
    SDL_GPUGraphicsPipeline* blur = nullptr;
    SDL_GPUGraphicsPipeline* upsample = nullptr;
    SDL_GPUGraphicsPipeline* halfDepth = nullptr;
    SDL_GPUGraphicsPipeline* bounce = nullptr;
    SDL_GPUGraphicsPipeline* bounceUp = nullptr;
};

// The occlusion targets of one frame size; none while occlusion is not ready.
struct OcclusionTargets {
    SDL_GPUTexture* depth = nullptr;   // the pre-pass's, sampled afterwards
    SDL_GPUTexture* normals = nullptr; // the pre-pass's colour target
    SDL_GPUTexture* raw = nullptr;     // the occlusion pass's output
    SDL_GPUTexture* scratch = nullptr; // the blur's output at half size
    SDL_GPUTexture* halfDepth = nullptr;
    SDL_GPUTexture* occlusion = nullptr; // the finished picture
    SDL_GPUTexture* quarterBounce = nullptr;
    SDL_GPUTexture* bounce = nullptr;
    std::uint32_t width = 0; // the remembered size, 0 x 0 when forgotten
    std::uint32_t height = 0;
    bool halfSize = false;
};

// Ambient occlusion and bounce light before the main pass (renderer_occlusion.cpp): its pipelines and targets,
// what is asked of it and what the scene shader reads this frame. It draws the opaque draws' depth and normals
// into `targets` through `drawing`, then the occlusion and bounce pictures from them.
struct OcclusionPass {
    // What the pass draws with, the renderer's: set before anything is made.
    SDL_GPUDevice* gpu = nullptr;
    std::filesystem::path shaders{};
    const Samplers* samplers = nullptr;
    SceneDrawing* drawing = nullptr;
    const LightingUploads* lighting = nullptr; // the bounce reads the lit ground, the filled light and the balls

    OcclusionPipelines pipelines{};
    OcclusionTargets targets{};
    float strength = 0;
    bool halfSize = false;
    bool bounceWanted = false;         // occlusion is off and the shown Shadows carry a lit ground
    SDL_GPUTexture* inForce = nullptr; // what the scene shader reads in slot 14 this frame

    // Makes the pipelines while occlusion or bounce light is wanted, and releases pipelines and targets while
    // neither is; a refused pipeline is warned of once and leaves the pass without any.
    void syncPipelines();
    // Throws what a refused shader or pipeline throws.
    void makePipelines();
    void releasePipelines();
    void releaseTargets();
    void release();
    // The pipelines and targets of a frame of this size are there, the targets made anew when the size or the
    // half-size choice changed; false when video memory is short (the next frame tries again).
    bool ready(unsigned width, unsigned height);
    // The depth-and-normals pre-pass of the opaque draws, `uniforms` holding one record each, then the pictures.
    void drawOcclusion(const GpuFrame& frame, std::span<const Draw> opaque,
                       std::span<const DrawUniforms> uniforms) const;
    // The occlusion, its blur and (half size) its upsample, from the pre-pass's depth and normals.
    void drawPictures(const GpuFrame& frame) const;
    void bindDepthPictures(const GpuFrame& frame, SDL_GPURenderPass* pass, const DrawUniforms& u) const;
    // The light the floors throw back, into the bounce target; false when something it needs is missing.
    bool drawBounce(const GpuFrame& frame) const;
};

} // namespace wrn::render
