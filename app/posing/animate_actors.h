#pragma once

#include "render/interface/renderer.h"
#include "render/interface/shadows.h"
#include "scene/model/scene.h"
#include "scene/posing/scene_pose.h"

namespace app {

// Poses every actor of the scene at `seconds` into `pose` (the caller's, kept from frame to frame) and hands the
// renderer the lot time, joints, morph weights, eyes and placements, then the Zora' shadows when it takes them.
void animateActors(const wrn::scene::Scene& scene, double seconds, wrn::render::IRenderer& renderer,
                   wrn::scene::ScenePose& pose);

// This frame's Zora' shadows from the scene's sun shadow and the posed actors: the defaults when the scene has no
// sun shadow or no room test.
wrn::render::Shadows zoraShadows(const wrn::scene::Scene& scene, const wrn::scene::ScenePose& pose);

} // namespace app
