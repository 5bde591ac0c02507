#pragma once

#include "formats/scene/cobject.h"
#include "sim/core/sim_object.h"
#include "sim/saving/lot/lot_save_state.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// Where a saved lot's scene records put an object, and which kind of scene record it needs. A scene place has the
// simulation's y as its x and the simulation's x as its y, in tiles, and turns only about the vertical axis.
namespace wrn::sim {

// The object at that height, turned to its drawn facing.
ScenePlace standingScenePlace(const SimObject& object, float z);

// The place the save writes: all zero but w for an object held in a slot; else at its explicit height on a stair,
// or at what the height callable gives for its level and scene x and y, or at 0 without a callable.
ScenePlace zoraScenePlace(const SimObject& object, const std::function<float(int level, float x, float y)>& height);

namespace lot_save_detail {

using PlacePair = std::pair<ScenePlace, ScenePlace>;

// (place, place); for an object held in a slot (place, the place the scene draws it at), or none when the scene
// can't say.
std::optional<PlacePair> zoraPlacePair(const SimObject& object, const ScenePlace& place, const TypeOwners& owners);

// The animatable part's place pair as the record stores it: the first place, then the second.
std::array<std::uint32_t, 14> storedPair(const PlacePair& pair);

// The place as the record's object part and joints hold it.
std::array<float, 7> placeFloats(const ScenePlace& place);

// The joint a scene record's object part is posed at: the definition name + "_objt" at the place.
cobject::PosedJoint rootJoint(const SimObject& object, const ScenePlace& place);

// The scene-record kind the object's definition asks for; none for a type without a scene record.
std::optional<cobject::Chain> sceneChainOf(const SimObject& object);

// The handle pair and five values a new object's animatable part starts with.
std::array<std::uint32_t, 7> newAnimatableSettings();

} // namespace lot_save_detail
} // namespace wrn::sim
