/*
 * Builds the parts of a simulated object that live out of line: its special members, the outfit
 * category lookup, person data made on first need, and the paused-run mark.
 */
#include "sim/core/sim_object.h"

namespace wrn::sim {

std::uint32_t SimObject::OutfitChange::categoryFlag(std::uint16_t category) {
    // Categories 0, 7, 12 and anything past 13 give 1; category 3 gives 512.
    static constexpr std::array<std::uint32_t, 14> kFlags = {1, 128, 8, 512, 32, 16, 1024, 1, 256, 2, 4, 64, 1, 4096};
    return category < kFlags.size() ? kFlags[category] : 1;
}

PersonData& SimObject::ensurePersonData() {
    if (!personData) personData.emplace(PersonData{});
    return *personData;
}

// The mark is a snapshot, so a later write to the data cell shows only after another call.
void notePausedRun(SimObject& object) {
    object.runsWhilePaused = object.objectData[object_data::kRunsWhilePaused] != 0;
}

SimObject::SimObject() = default;
SimObject::SimObject(const SimObject&) = default;
SimObject::SimObject(SimObject&&) noexcept = default;
SimObject& SimObject::operator=(const SimObject&) = default;
SimObject& SimObject::operator=(SimObject&&) noexcept = default;
SimObject::~SimObject() = default;

} // namespace wrn::sim
