#pragma once

#include "formats/scene/cobject.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/saving/lot/lot_save_state.h"

// The animations of a saved lot's scene records, replaced by what each object plays now. Every entry is modelled
// on one the record already holds where it can be, and its start is moved back by the time it has played so that
// the game resumes it where it stands.
namespace wrn::sim::lot_save_detail {

// The record brought up to date for the object at `now` (the world's time, ms): the materials behaviour set (not
// for a person) and, for a chain with an animatable part, its animations and, with handles, its handle pair. The
// fallback models entries for a record without animations; without handles no counter is drawn and the record's
// handle pair stays. A plain chain has no animatable part, so nothing is gathered for it.
cobject::Record sceneRecord(const cobject::Record& record, const SimObject& object, const World& world, double now,
                            const cobject::Animation* fallback, ClipHandles* handles);

} // namespace wrn::sim::lot_save_detail
