#pragma once

#include "formats/code/slot.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/routing/model_bone.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The joints of an object's model that slots name: the names in the type's text list 144 and their places.
namespace wrn::sim {

// The names in a slot's joint text: split at commas, spaces dropped, lower-cased. An empty text gives one empty
// name, a trailing comma a trailing empty name.
std::vector<std::string> slotJointNames(std::string_view text);

// The same names into `names`, whose strings are reused: for callers that split many texts.
void slotJointNames(std::string_view text, std::vector<std::string>& names);

// Text `index` of the type's joint names (text list 144). A person type whose own list lacks text 0 reads the
// list of the type with GUID 0x7FD96B54; no type reads the global group's. None for a negative index.
std::optional<std::string> slotJointText(CodeSource& code, const ObjectType* type, std::int32_t index);

// The CRC-32 of the first joint name of the type's container slot; 0 for a missing slot, one without joint names
// or an empty first name.
std::uint32_t slotAnchorName(CodeSource& code, const ObjectType& type, short slot);

// modelJoint for an object held in a container, once the World's model-joint function is known to be there.
std::optional<ModelBone> containedModelJoint(const World& world, const SimObject& object, const std::string& name);

// A joint of the object's model in the object's own frame. An object held in a container takes the joint of the
// container's model, turned into its own frame. None without the World's model-joint function or when the
// container is gone. Inline: portal searches ask it for every end.
inline std::optional<ModelBone> modelJoint(const World& world, const SimObject& object, const std::string& name) {
    if (!world.modelJoint) return std::nullopt;
    if (object.objectData[object_data::kContainer] <= 0) return world.modelJoint(object.id, name);
    return containedModelJoint(world, object, name);
}

// One joint per name of a bone slot's joint text in the group's list 144; none for other slots.
std::vector<std::optional<ModelBone>> slotJoints(const World& world, CodeSource& code, const SimObject& object,
                                                 const slot::Entry& entry, std::uint32_t group);

} // namespace wrn::sim
