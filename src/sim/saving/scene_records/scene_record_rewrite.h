#pragma once

#include "formats/scene/cobject.h"
#include "sim/core/sim_object.h"
#include "sim/saving/lot/lot_save_state.h"

// A listed live object's scene record brought up to the running lot as the lot save writes it.
namespace wrn::sim::lot_save_detail {

// The record renamed to the object's model, its animations, materials and handles brought up to date, a Zora's
// place and drawn joints, an animatable object's root joint and blend weights, and a moved object's place.
cobject::Record rewrittenSceneRecord(SaveState& state, cobject::Record record, const SimObject& object);

} // namespace wrn::sim::lot_save_detail
