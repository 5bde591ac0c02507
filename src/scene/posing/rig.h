#pragma once

#include "formats/scenegraph/scenegraph_nodes.h"
#include "scene/model/transform.h"
#include "scene/rig/rig.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::scene {

struct Assets;

inline constexpr std::uint32_t kRigResourceType = 0xE519C933;

// The skeleton resource named `skeleton` + "_cres"; the empty rig when it is missing or can't be read.
Rig loadRig(Assets& assets, const std::string& skeleton);
// The rig of a parsed resource node: its entries depth-first from entry 0, each at most once, 65 levels deep.
Rig rigOf(const scenegraph::ResourceNode& resource);

// World transforms from local ones, one per joint in both vectors (the caller sizes them).
void placeRig(const Rig& rig, std::span<const Transform> local, std::span<Transform> world);

// The rig with every named joint's place rescaled from its current stretch to `stretch`; a factor that is not
// positive and finite returns the rig unchanged.
Rig stretched(Rig rig, float stretch);
Place stretchedPlace(const Rig& rig, const Rig::Node& joint, float stretch);
void stretchTeenArms(Rig& rig);

std::vector<JointAdjust> jointAdjusts(std::span<const scenegraph::DataValue> values);
void adjustJoints(Rig& rig, std::span<const JointAdjust> adjusts);

// "l_x" and "r_x" swap; every other name comes back unchanged.
std::string mirroredJointName(std::string_view name);
Turn mirroredTurn(const Turn& turn, int axis);
Place mirroredPlace(const Place& place, int axis);
// Turned by `angle` radians about the axis; an angle of exactly 0 or an axis outside 0 to 2 changes nothing.
Turn turnedTurn(const Turn& turn, int axis, float angle);
Place turnedPlace(const Place& place, int axis, float angle);
// Rz * Ry * Rx of angles in degrees, so x applies first.
Turn eulerRotation(float x, float y, float z);
Turn turnProduct(const Turn& a, const Turn& b);
// The turn to the power `share`, not flipped to the shorter way first.
Turn partialTurn(const Turn& turn, float share);

} // namespace wrn::scene
