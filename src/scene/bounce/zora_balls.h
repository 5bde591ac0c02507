#pragma once

#include "scene/model/scene.h"
#include "scene/posing/scene_pose.h"

#include <array>
#include <vector>

namespace wrn::scene::litground {

// Every posed Zora body part stood in for by a ball per joint that carries enough of it, for the renderer's bounce
// light and soft shadows: three entries a ball (world centre and radius; the packed colours thrown along +x, -x,
// +y, -y; along +z, -z, then two zeros), at most 512 balls. A packed colour holds the light times the ball's colour
// beside the floor's bounce below it, channel k in bits 8k to 8k + 7 as trunc(clamp(v / 4 + 0.5, 0, 1) * 255),
// stored as the bits of a float. Empty without a lit ground.
//
// Rest shapes are cached per mesh across calls, so calls must come from one thread (the main thread, each frame).
void zoraBalls(const Scene& scene, const ScenePose& pose, std::vector<std::array<float, 4>>& out);

} // namespace wrn::scene::litground
