#pragma once

#include "formats/scene/cobject.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/saving/lot/lot_save_state.h"

#include <string>

// The scene records of objects and Zora made since the lot loaded, each ending as the scene-record update makes it
// for the object now.
namespace wrn::sim::lot_save_detail {

// An object that is no person: its model with the materials behaviour set, its place on the ground, its root joint
// and drawn joints and blend weights; a chain with an animatable part starts from the handle pair and five values
// of `settings` and is placed at its place pair.
cobject::Record newObjectSceneRecord(cobject::Chain kind, const std::string& modelName,
                                     const cobject::AnimatablePart& settings, const SimObject& object,
                                     const World& world, double now, const cobject::Animation* fallback,
                                     const TypeOwners& owners, ClipHandles* handles);

// A Zora, modelled on another person's record `model`: at `height` unless it stands on a stair, with the model's
// handle pair, five values and person value, and no locomotion sets.
cobject::Record newZoraSceneRecord(const cobject::Record& model, const SimObject& object, const World& world,
                                   double now, const cobject::Animation* fallback, float height,
                                   const TypeOwners& owners, ClipHandles* handles);

} // namespace wrn::sim::lot_save_detail
