#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/objects/xobj.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/queued_interaction.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

namespace wrn::sim {

// Fills a freshly restored object with its saved values. `type` is the object's own type as the code source gave
// it. Answers the problems found, in order; the only one is too many semi-attributes.
std::vector<std::string> applySavedState(SimObject& object, const xobj::SavedObject& saved, CodeSource& code,
                                         const ObjectType& type);

// One saved interaction as a queue entry without an id; none for a blank slot.
std::optional<QueuedInteraction> restoredInteraction(const xobj::SavedInteraction& saved, const World& world);

// A Zora's depth marks, motive changes, running, continued and queued interactions, the interaction ids of its
// frames and what it shows as its action. Runs after the saved stack frames are back.
void restoreQueue(const xobj::PersonState& state, SimObject& zora, World& world);

} // namespace wrn::sim
