#pragma once

#include "scene/model/scene.h"
#include "sim/core/sim_object.h"

#include <cstdint>
#include <functional>

namespace app {

// What the live lot asks of the part that draws a Zora who came onto the lot: building its actor from the Zora's
// sources (true when an actor was added; a throw when its look can't be read) and dressing it from its source once
// drawn. The live lot reaches it only through here; until that part comes, the default says once that it isn't
// part of this version yet and draws nothing.
struct CreatedZora {
    std::function<bool(wrn::scene::Scene& scene, const wrn::sim::SimObject& zora)> addCreatedZora;
    std::function<void(std::int16_t id)> dressFromSource;
};

CreatedZora laterCreatedZora();

} // namespace app
