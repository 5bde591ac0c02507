/*
 * Walks an object's slots by recursion, appending ids to the caller's list without clearing it
 * first.
 */
#include "app/tools/slot_contents.h"

#include "sim/core/sim_object.h"

namespace app {

void slotContents(const wrn::sim::World& world, const wrn::sim::SimObject& object, std::vector<std::int16_t>& list,
                  int depth) {
    // This bound also ends the walk if objects ever name each other as containers.
    if (depth > kDeepestSlot) return;
    for (const std::int16_t id : object.slotContents) {
        if (id <= 0) continue;
        const wrn::sim::SimObject* held = world.find(id);
        if (!held || held->objectData[wrn::sim::object_data::kContainer] != object.id) continue;
        list.push_back(id);
        slotContents(world, *held, list, depth + 1);
    }
}

} // namespace app
