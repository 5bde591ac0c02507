/*
 * Finds an object's neighbor id by matching GUIDs; non-persons, unmatched persons and worlds
 * without a neighborhood give 0.
 */
#include "sim/core/world.h"

namespace wrn::sim {

std::int16_t World::neighborIdOf(const SimObject& object) const {
    if (!neighborhood || !isPerson(object)) return 0;
    std::uint32_t guid = guidOf(object);
    for (const auto& [id, neighbor] : neighborhood->neighbors)
        if (neighbor.guid == guid) return id;
    return 0;
}

} // namespace wrn::sim
