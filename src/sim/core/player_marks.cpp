/*
 * Marks objects for the shift-click display and answers how brightly a room is lit. Light percents
 * come from the World's own map once it exists, else from those the neighborhood stores for the
 * current lot, else the answer is 100.
 */
#include "sim/core/world.h"

namespace wrn::sim {
namespace {

constexpr std::int16_t kFullLight = 100; // room 0, the outside, and rooms no map lists

} // namespace

void World::markShiftClick(SimObject& object, bool shown) {
    object.shiftClickShown = shown;
    std::int16_t group = object.objectData[object_data::kGroup];
    // Ungrouped objects hold 0 here, so without this return the loop would mark every one of them.
    if (group == 0) return;
    for (auto& [id, other] : objects)
        if (id == group || other->objectData[object_data::kGroup] == group) other->shiftClickShown = shown;
}

const std::map<std::int16_t, std::int16_t>* World::activeRoomLights() const {
    if (roomLights) return &*roomLights;
    if (!neighborhood || !currentLot) return nullptr;
    auto stored = neighborhood->roomLightPercents.find(*currentLot);
    return stored == neighborhood->roomLightPercents.end() ? nullptr : &stored->second;
}

std::int16_t World::roomLightPercent(std::int16_t room) const {
    if (room == 0) return kFullLight;
    const std::map<std::int16_t, std::int16_t>* lights = activeRoomLights();
    if (!lights) return kFullLight;
    auto light = lights->find(room);
    return light == lights->end() ? kFullLight : light->second;
}

void World::setRoomLightPercent(std::int16_t room, std::int16_t percent) {
    // The first write copies the stored percents, so the other rooms keep theirs once this map
    // hides the stored one.
    if (!roomLights) {
        const std::map<std::int16_t, std::int16_t>* stored = activeRoomLights();
        roomLights = stored ? *stored : std::map<std::int16_t, std::int16_t>{};
    }
    (*roomLights)[room] = percent;
    ++roomLightVersion;
}

} // namespace wrn::sim
