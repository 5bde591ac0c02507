#pragma once

#include "formats/scene/anim.h"
#include "scene/model/transform.h"
#include "scene/rig/rig.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace wrn::scene {

inline constexpr std::uint32_t kLimbRecordType = 0x48EE7A41;
inline constexpr std::uint32_t kOwnTargetHash = 0x6E80A11A; // a named target meaning the clip's own target

// Where a limb record keeps its fields in `anim::IkChain::values`; each pair holds the authored hash, then the
// mirrored one. Only `limbRecordOf` and the test fixtures read these.
namespace limbfield {
inline constexpr std::size_t kType = 0;
inline constexpr std::size_t kBegin = 1;
inline constexpr std::size_t kEnd = 3;
inline constexpr std::size_t kPoleChannel = 5;
inline constexpr std::size_t kPoleSpace = 6;
inline constexpr std::size_t kWeightChannel = 8;
} // namespace limbfield
namespace targetfield {
inline constexpr std::size_t kPair = 0;
inline constexpr std::size_t kTurn = 2;
inline constexpr std::size_t kSecondTurn = 3;
inline constexpr std::size_t kPlace = 4;
inline constexpr std::size_t kWeight = 5;
} // namespace targetfield

using HashPair = std::array<std::uint32_t, 2>;

struct LimbRecord {
    std::uint32_t type = 0;
    HashPair begin{};
    HashPair end{};
    std::uint32_t poleChannel = 0;
    HashPair poleSpace{};
    std::uint32_t weightChannel = 0; // also the hash of the channel carrying the record's weight
};
LimbRecord limbRecordOf(const anim::IkChain& chain);

// One clip's claim on the limb solver for one posing call.
struct LimbSource {
    const anim::Animation* animation = nullptr;
    const std::vector<LimbChain>* chains = nullptr;
    float time = 0; // ms
    float weight = 0;
    float turnAngle = 0; // radians
    int priority = 0;
    double start = 0;
    std::optional<Transform> target{}; // in the actor's space
    Transform rootPlace{};             // for targets and poles given in the space of the parent of "root_trans"
    std::function<std::optional<Transform>(std::uint32_t)> targetOf{};
};

// One priority layer of a limb joint.
struct LimbJointLayer {
    float animated = 0;
    float limbShare = 0;
    float poleShare = 0;
};

// Bits 22 to 24 of a channel's flags; bits 25 to 28 its limb record, 15 for none.
int channelKind(const anim::Channel& channel);
int channelLimb(const anim::Channel& channel);

std::vector<LimbChain> bindLimbs(const Rig& rig, const anim::Animation& animation, bool mirrored);
bool isAdditive(const anim::Animation& animation, const LimbChain& chain);
// A weight sample clamped to 0 to 1, non-finite values counting 0.
float clampedWeight(float value);
float limbWeightAt(const anim::Animation& animation, int channel, float time);
// (limb share, pole share) of the chain's joint at `joint` in `joints`.
std::pair<float, float> limbFloor(const anim::Animation& animation, const LimbChain& chain, std::size_t joint,
                                  float time);
float weighLimbJoint(std::span<const LimbJointLayer> layers, std::span<float> scales);
float solvedShare(float solved, float animated);
Turn turnOf(const Transform& transform);
Turn turnToward(const Turn& a, const Turn& b, float t);
// The spherical blend both turnToward and channel sampling use: the shorter way, straight (linear weights) from a
// dot product of `straightFrom` up, and `a` itself when the blend is no longer than `shortest`.
Turn arcBlend(const Turn& a, const Turn& b, float t, float straightFrom, float shortest);

// True when the chain can be solved on this rig: 3 or 5 joints and every joint it names (its joints, its targets'
// spaces and its pole space) inside the rig. An animation bound to another skeleton may name joints past it.
bool chainFits(const Rig& rig, const LimbChain& chain);

// One claim on a chain's target place, pole or target turn while the solver mixes its sources.
struct OutletEntry {
    int priority = 0;
    double start = 0;
    float solved = 0; // the part of the source's weight that asks for solving
    float rest = 0;   // the part the chain's weight channel leaves to the animation
    std::size_t source = 0;
    std::size_t chain = 0;  // within the source's chains
    std::size_t target = 0; // within the chain's targets, 0 for a pole
    float weight = 0;       // set by weighOutlet
};

// Sorts by priority (then the later start first) and weighs each entry by the room the higher layers leave.
void weighOutlet(std::vector<OutletEntry>& entries);
// Recomputes the posed transforms of `joints` and of every joint below one of them.
void placeLimb(const Rig& rig, std::span<const int> joints, std::span<const Transform> local,
               std::span<Transform> posed);
// Moves every chain the sources name toward their mixed targets and blends the result back by `shares` (one per
// joint, 1 the solution alone; null keeps the solution whole). Scratch storage is per thread.
void solveLimbs(const Rig& rig, std::span<const LimbSource> sources, std::span<Transform> local,
                std::span<Transform> posed, const std::vector<float>* shares);

} // namespace wrn::scene
