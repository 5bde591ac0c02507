#pragma once

#include "render/interface/renderer_state.h"
#include "render/interface/resource_query.h"
#include "render/sdlgpu/device_state.h"
#include "render/sdlgpu/gpu_frame.h"
#include "render/sdlgpu/scene_drawing.h"

#include <cstddef>

namespace wrn::render {

// The Zora shadow atlas and its blur, drawn before the scene (zora_shadows.cpp): one cell a caster, the Zora the
// frame plan chose, into the fixed targets' shadow pictures.
struct ZoraShadows {
    // What the pass draws with, the renderer's: set before the first frame.
    const RendererState* state = nullptr;
    const ResourceQuery* resources = nullptr;
    SceneDrawing* drawing = nullptr;
    const FixedTargets* targets = nullptr;
    const DevicePipelines* pipelines = nullptr;
    const Samplers* samplers = nullptr;

    // The number of casters drawn; 0 (the atlas left as it was) without joints, pipelines or casters.
    std::size_t draw(const GpuFrame& frame) const;
    // Each caster's skinned draws into its cell of the atlas; false when the pass could not begin.
    bool drawCasters(const GpuFrame& frame, std::span<const std::vector<Draw>> casters) const;
    // The atlas's used rows blurred into its second picture; false when the pass could not begin.
    bool drawBlur(const GpuFrame& frame, std::size_t casters) const;
};

} // namespace wrn::render
