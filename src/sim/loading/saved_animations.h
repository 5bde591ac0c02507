#pragma once

#include <span>

#include "formats/scene/cobject.h"
#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

namespace wrn::sim {

// Puts back what was playing on a restored object from its scene record's animations: its overlays, the clip a
// Zora was in the middle of and, for an object that is no person, its animation and the one it replaced. Entries
// that fit none of these are dropped without a word.
void restoreSavedAnimations(SimObject& object, std::span<const cobject::SavedAnimation> saved, const World& world,
                            CodeSource& code);

} // namespace wrn::sim
