#pragma once

#include "render/interface/renderer_state.h"
#include "render/interface/resource_query.h"
#include "render/sdlgpu/device_state.h"
#include "render/sdlgpu/scene_drawing.h"

#include <SDL3/SDL_gpu.h>

namespace wrn::render {

// What a pass before the main one draws with, all of it the renderer's: given once the renderer is made.
struct PassInputs {
    SDL_GPUDevice* gpu = nullptr;
    const RendererState* state = nullptr; // what the game told the renderer, the Shadows among it
    const ResourceQuery* resources = nullptr;
    SceneDrawing* drawing = nullptr;
    const FixedTargets* targets = nullptr;
    const DevicePipelines* pipelines = nullptr;
    const Samplers* samplers = nullptr;
};

} // namespace wrn::render
