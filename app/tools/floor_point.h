#pragma once

#include "content/lot/lot.h"
#include "scene/model/scene.h"

#include <array>
#include <optional>

namespace app {

// The ray parameter of the first point where a ray (scene coordinates) meets the lot's terrain: the first visible
// instance named "terrain" that draws no object, over the bilinear heights of the lot's ground storey. Open ground
// (the lot's surface grid) lets the ray through unless `ignoreOpenGround`. None for a ray that stays above it.
std::optional<float> groundHit(const wrn::scene::Scene& scene, const wrn::content::Lot& lot,
                               const std::array<float, 3>& origin, const std::array<float, 3>& direction,
                               bool ignoreOpenGround);

} // namespace app
