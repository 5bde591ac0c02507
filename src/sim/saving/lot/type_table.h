#pragma once

#include "formats/objects/object_type_table.h"
#include "formats/package/package_image.h"
#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "sim/saving/lot/lot_save_state.h"

#include <cstdint>
#include <unordered_set>

// The lot's object type table as a save writes it back.
namespace wrn::sim {

// Gives each object type that a live object has and the image's table lacks a new entry in the owners'
// `newTypes`, numbered on from the table's highest type id in object id order, and enters it into the owners'
// maps. A person type gets one only for a Zora whose character file this save makes. Nothing without a table;
// the table reader's error passes out.
void addNewTypes(const dbpf::PackageImage& image, const World& world, CodeSource& code, TypeOwners& owners);

namespace lot_save_detail {

// The table to write: as read, with the current signatures of every type the game knows unless one of its
// objects stayed as it was read.
objt::ObjectTypeTable typeTableRecord(const objt::ObjectTypeTable& table, const TypeOwners& owners,
                                      const std::unordered_set<std::uint32_t>& keptTypeGuids);

} // namespace lot_save_detail
} // namespace wrn::sim
