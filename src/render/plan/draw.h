#pragma once

#include "render/plan/mesh_packing.h"
#include "scene/model/instance.h"
#include "scene/model/material.h"

#include <cstdint>

namespace wrn::render {

// One primitive of one instance to draw. It points into the renderer state and the back-end's meshes, owns
// nothing and holds only for the frame it was collected in.
struct Draw {
    const GpuPrimitive* primitive = nullptr;
    const scene::Instance* instance = nullptr;
    const scene::Material* material = nullptr; // null: drawn without one
    std::int32_t layer = 0;
    float depth = 0; // clip w; larger is farther
    float lightScale = 1;
};

} // namespace wrn::render
