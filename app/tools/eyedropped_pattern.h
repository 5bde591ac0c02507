#pragma once

#include "content/lot/lot.h"
#include "scene/model/scene.h"
#include "scene/view/picking.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// What the eyedropper picks up of a wall side or a floor: the covering's pattern name.
namespace app {

struct EyedroppedPattern {
    enum Kind : int { floor = 0, wall = 1 };
    std::string name;
    Kind kind = floor;
    bool operator==(const EyedroppedPattern&) const = default;
};

// The live lot's route-plane point (first, second) under a scene point.
using RoutePointOf = std::function<std::pair<float, float>(const std::array<float, 3>&)>;

// The pattern on the side of the hit wall that the scene point lies on, or on the floor quarter under it; none for
// a hit on an object, a point near a wall's middle line, or anything else.
std::optional<EyedroppedPattern> eyedroppedPattern(const wrn::scene::Scene& scene, const wrn::content::Lot& lot,
                                                   const wrn::scene::Picker::Hit& hit,
                                                   const std::array<float, 3>& point, const RoutePointOf& routePoint);

} // namespace app
