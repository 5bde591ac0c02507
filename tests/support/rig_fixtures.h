#pragma once

#include "formats/scene/anim.h"
#include "scene/posing/limbs.h"
#include "scene/rig/rig.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Rigs, channels and limb records for the posing tests, fuzz seeds and benchmarks.
namespace wrn::test {

struct JointSpec {
    std::string name{};
    int parent = -1; // index in RigSpec::joints; -1 hangs the joint under the resource node
    scene::Place place{};
    scene::Turn turn{0, 0, 0, 1};
    bool boneData = false; // when set, the fields below are written as a bone-data extension
    scene::Turn baseTurn{0, 0, 0, 1};
    int mirrorAxis = 0;
    int turnAxis = -1;
    int stretchAxis = 1;
    float stretchWeight = 1;
};

// Joints listed depth-first (each joint's children after it, before its next sibling), so that loading the CRES
// gives them back in this order, after the unnamed joint of the resource node itself.
struct RigSpec {
    std::vector<JointSpec> joints{};

    scene::Rig rig() const; // what loading cres() gives
    std::vector<std::uint8_t> cres() const;
};

// Joints "j0" to "j{count-1}", each the child of the one before.
RigSpec jointChain(int count, std::string_view prefix = "j");

// Joints of a limb rig, bones along each joint's y axis: "root", "root_trans" under it, the arm "arm0" to "arm2"
// (upper length, then lower) with "hand_tip" below its end, and the leg "leg0" to "leg4" (each length in two halves).
namespace limbrig {
inline constexpr int kRoot = 0, kRootTrans = 1, kArm = 2, kElbow = 3, kHand = 4, kTip = 5, kLeg = 6;
inline const std::vector<int> kArmJoints{2, 3, 4};
inline const std::vector<int> kLegJoints{6, 7, 8, 9, 10};
} // namespace limbrig
scene::Rig limbRig(float upper = 2, float lower = 1);

// Channel flags: the kind in bits 22 to 24, the limb record in bits 25 to 28 (15 for none).
std::uint32_t channelFlags(int kind, int limb = 15);
// The curve count above bit 28 as the reader keeps it.
anim::Channel channel(std::string name, int kind, std::vector<anim::Curve> curves, int limb = 15);
anim::Curve constantCurve(float value);
// Keys at (time, value) with flat tangents.
anim::Curve keyedCurve(const std::vector<std::pair<float, float>>& keys);
// Three curves of Euler degrees or of a place, each keyed at the given times.
std::vector<anim::Curve> tripleCurves(const std::vector<std::pair<float, std::array<float, 3>>>& keys);

// The hash a limb record stores for a joint or channel name.
std::uint32_t nameHash(std::string_view name);

// A limb record filled through the same field table the binder reads; each pair is (authored, mirrored).
struct LimbRecordSpec {
    std::uint32_t type = scene::kLimbRecordType;
    scene::HashPair begin{};
    scene::HashPair end{};
    std::uint32_t poleChannel = 0;
    scene::HashPair poleSpace{};
    std::uint32_t weightChannel = 0;
    std::vector<anim::IkTarget> targets{};
};
anim::IkChain limbRecord(const LimbRecordSpec& spec);
anim::IkTarget limbTargetRecord(std::uint8_t kind, scene::HashPair pair, std::uint32_t turn, std::uint32_t secondTurn,
                                std::uint32_t place, std::uint32_t weight);
scene::HashPair samePair(std::string_view name); // the name's hash on both sides
scene::HashPair sidePair(std::string_view authored, std::string_view mirrored);

} // namespace wrn::test
