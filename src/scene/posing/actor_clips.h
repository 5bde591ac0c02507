#pragma once

#include "scene/model/actor.h"
#include "scene/posing/layered_posing.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace wrn::scene {

// The world place of the joint or slot whose name hashes to the second argument on the actor or placed object
// with the first as id; nothing when there is none.
using SlotPlaceFunction = std::function<std::optional<Transform>(int id, std::uint32_t hash)>;

// The time in ms of an animation `length` ms long that started `elapsed` seconds ago: wrapped when it loops,
// else held at the end, and counted back from the end at a negative speed; 0 for a length of 0 or less.
float playedTime(double elapsed, float length, float speed, bool loops);

// The actor's clips at `time` (scene seconds) as layered clips, and the bound animations they play. Targets and
// root places arrive in the actor's space. Limb targets named by a clip's `targetObject` go through `slotPlace`,
// which must outlive the clips; their target functions hold until the next call on this thread. The held pose,
// when given, is what a held-pose clip plays.
void clipsAt(const Actor& actor, double time, std::vector<LayeredClip>& clips,
             std::vector<const RigAnimation*>& playing, const SlotPlaceFunction& slotPlace,
             const std::vector<HeldJoint>* heldPose);

} // namespace wrn::scene
