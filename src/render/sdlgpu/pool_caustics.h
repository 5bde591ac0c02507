#pragma once

#include "render/plan/draw.h"
#include "render/plan/shadow_uniforms.h"
#include "render/plan/views.h"
#include "render/sdlgpu/gpu_frame.h"
#include "render/sdlgpu/pass_inputs.h"
#include "render/sdlgpu/picture_targets.h"

#include <vector>

namespace wrn::render {

// The pool light, its caustics and the pool shadow map, drawn before the scene into the fixed targets
// (pool_caustics.cpp); the frame's shared block takes the pool light.
struct PoolCaustics {
    PassInputs given{};

    // The pool's (or else the caustic skirt sea's) caustics of a full frame; whether they were drawn.
    bool drawFrame(const GpuFrame& frame, const std::vector<Draw>& blended, ShadowUniforms& shared) const;
    // The caustics of the pool a prepared shot's pool view sees, their pictures drawn once per prepared scene;
    // whether they were filled.
    bool drawPoolView(const GpuFrame& frame, ShadowUniforms& shared, PictureTargets& pictures) const;
    // True when the pool part of `shared` was filled; `drawPictures` draws the caustics and shadow map too.
    bool draw(const GpuFrame& frame, const Draw& pool, ShadowUniforms& shared, bool drawPictures) const;
    // What the sun sees of the pool's casters, into the pool shadow map.
    void drawShadowMap(const GpuFrame& frame, const Mat4& lightClip) const;
};

} // namespace wrn::render
