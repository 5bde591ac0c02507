#pragma once

#include "scene/model/scene.h"

#include <cstdint>
#include <vector>

namespace wrn::scene {

// Gives the skirt's sea, sand and other skirt pieces their day or night look; the indices, ascending, of the
// instances whose light changed, for the renderer to update.
std::vector<std::uint32_t> lightLotSkirt(Scene& scene, bool day);

} // namespace wrn::scene
