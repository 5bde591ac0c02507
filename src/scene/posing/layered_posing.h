#pragma once

#include "scene/model/transform.h"
#include "scene/posing/head_aim.h"
#include "scene/rig/rig.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace wrn::scene {

// Weights of this much or less count as nothing wherever posing mixes.
inline constexpr float kLayerCutOff = 0.00075f;

// One clip of an actor as posing sees it for one frame.
struct LayeredClip {
    const RigAnimation* animation = nullptr; // null, or without an animation, for a clip that only gives a pose
    float time = 0;                          // ms
    float weight = 0;                        // after fades; 0 or less, or not a number, gives nothing
    int priority = 0;                        // higher mixes first; negative ones give way to a held pose
    double start = 0;                        // scene seconds; the later start leads among equal limb targets
    float turnAngle = 0;                     // radians, about each joint's turn axis
    bool skipsRootJoints = false;            // gives nothing to "root_trans" and "root_rot"
    bool skipsRootPlace = false;             // leaves out the place channel of "root_trans"
    std::optional<Transform> target{};       // in the actor's space
    std::function<std::optional<Transform>(std::uint32_t)> targetOf{};
    std::optional<Transform> rootPlace{};         // in the actor's space; the clip's root motion plays from there
    const std::vector<HeldJoint>* pose = nullptr; // a pose clip when it holds one entry per rig joint
};

// What one clip says about one joint.
struct Contribution {
    int priority = 0;
    double start = 0;
    float weight = 0;
    std::array<float, 4> value{0, 0, 0, 1}; // a turn, or a place and 0
    float share = 1;                        // the channel's share against limb solving
    bool animated = true;                   // false for an entry that only claims the joint for the solver
    float limbShare = 0;
    float poleShare = 0;
};

// One clip's move of the root joints.
struct RootMove {
    Transform place{};
    Turn turn{0, 0, 0, 1}; // applied before the joints' own turns
};

struct MixPart {
    int priority = 0;
    float weight = 0;
    float value = 0;
};

using HeadLookFunction = std::function<std::optional<HeadLook>(const HeadPlace&)>;

// Poses every joint from all the clips by priority layers, solves limbs and turns the head toward the look.
// `posed` ends with one actor-space transform per joint; the held pose (when given) is the base when it has one
// entry per joint and is always left with this call's local pose. Scratch storage is per thread.
void poseRigLayered(const Rig& rig, std::span<const LayeredClip> clips, std::vector<Transform>& posed,
                    std::vector<HeldJoint>* held, const HeadLookFunction* headLook);

// The priority-layer mix of single values; sorts `parts` stably, highest priority first.
std::optional<float> mixLayered(std::vector<MixPart>& parts);
// The priority-layer mix of places (`turns` false) or turns of one joint; sorts `entries`.
std::optional<std::array<float, 4>> mixContributions(std::vector<Contribution>& entries, bool turns);
// Mixes a limb joint's turns against the solver's claims; `share` always becomes the solved share, `turn` only
// changes (and the result is true) when some animated turn counts.
bool mixLimbJoint(std::vector<Contribution>& entries, Turn& turn, float& share);

} // namespace wrn::scene
