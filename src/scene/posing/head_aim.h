#pragma once

#include "scene/model/transform.h"
#include "scene/rig/rig.h"

#include <optional>
#include <span>

namespace wrn::scene {

// The joints "head" and "head_grip"; both -1 unless both exist and the grip hangs directly under the head.
struct HeadChain {
    int head = -1;
    int grip = -1;
};

// The posed head as the head-look function sees it.
struct HeadPlace {
    Turn parentTurn{0, 0, 0, 1}; // posed turn of the head's parent
    Place place{};               // posed position of the head, in the actor's space
    Place gripPlace{};           // rest place of the grip relative to the head
    Turn turn{0, 0, 0, 1};       // the head's current turn relative to its parent
    Turn restTurn{0, 0, 0, 1};
};

// Where the head should look, both points in the actor's space.
struct HeadLook {
    float weight = 0;
    Place target{};
    Place up{}; // fixes the head's sideways axis
};

HeadChain headChain(const Rig& rig);
std::optional<HeadPlace> headPlace(const Rig& rig, const HeadChain& chain, std::span<const Transform> posed);
// Replaces the rotation of the head's local Transform so that it faces `target`; false, with nothing changed, for
// a target within the grip distance, an up point in line with the target or lists not one per joint.
bool aimHead(const Rig& rig, const HeadChain& chain, const Place& target, const Place& up, std::span<Transform> local,
             std::span<const Transform> posed);

} // namespace wrn::scene
