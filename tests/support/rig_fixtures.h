#pragma once

#include "formats/scene/anim.h"
#include "scene/posing/limbs.h"
#include "scene/rig/rig.h"
#include "support/anim_builder.h"
#include "support/rig_spec.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Rigs, channels and limb records for the posing tests, fuzz seeds and benchmarks.
namespace wrn::test {

// What loading spec.cres() gives.
scene::Rig loadedRig(const RigSpec& spec);

// Joints of a limb rig, bones along each joint's y axis: "root", "root_trans" under it, the arm "arm0" to "arm2"
// (upper length, then lower) with "hand_tip" below its end, and the leg "leg0" to "leg4" (each length in two halves).
namespace limbrig {
inline constexpr int kRoot = 0, kRootTrans = 1, kArm = 2, kElbow = 3, kHand = 4, kTip = 5, kLeg = 6;
inline const std::vector<int> kArmJoints{2, 3, 4};
inline const std::vector<int> kLegJoints{6, 7, 8, 9, 10};
} // namespace limbrig
scene::Rig limbRig(float upper = 2, float lower = 1);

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
