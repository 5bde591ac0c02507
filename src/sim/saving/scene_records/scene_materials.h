#pragma once

#include "formats/scene/cobject.h"
#include "sim/core/sim_object.h"
#include "sim/saving/lot/lot_save_state.h"

#include <cstdint>
#include <string_view>

// The materials and blend weights of a scene record's object part, brought up to what the running lot shows.
namespace wrn::sim::lot_save_detail {

// The value of the node-materials entry the system makes for a model name.
inline constexpr std::uint32_t kModelMaterialsValue = 12;

// Byte-wise ASCII comparison without regard to case.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// The materials behaviour set on the object's parts, put into the entry of the part's model name (made when it
// lacks one). A part that wore a window cut-out keeps its cut-out under the new material.
void putScriptMaterials(cobject::ObjectPart& part, const SimObject& object);

// The blend weights the scene draws the object with: the record's own entries take the drawn weights of the same
// names; a record without entries takes the drawn list whole. Without a drawn list nothing changes.
void putDrawnMorphs(cobject::ObjectPart& part, std::int16_t id, const TypeOwners& owners);

} // namespace wrn::sim::lot_save_detail
