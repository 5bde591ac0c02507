#pragma once

#include "render/sdlgpu/gpu_frame.h"
#include "render/sdlgpu/pass_inputs.h"

#include <cstddef>

namespace wrn::render {

// The Zora shadow atlas and its blur, drawn before the scene (zora_shadows.cpp): one cell a caster, the Zora the
// frame plan chose, into the fixed targets' shadow pictures.
struct ZoraShadows {
    PassInputs given{};

    // The number of casters drawn; 0 (the atlas left as it was) without joints, pipelines or casters.
    std::size_t draw(const GpuFrame& frame) const;
    // Each caster's skinned draws into its cell of the atlas; false when the pass could not begin.
    bool drawCasters(const GpuFrame& frame, std::span<const std::vector<Draw>> casters) const;
    // The atlas's used rows blurred into its second picture; false when the pass could not begin.
    bool drawBlur(const GpuFrame& frame, std::size_t casters) const;
};

} // namespace wrn::render
