#pragma once

#include "formats/objects/object_map.h"
#include "formats/objects/object_type_table.h"
#include "formats/package/package_image.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/saving/lot/lot_save_state.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// The lot's object map as a save writes it back, and the check that the game can load every object it lists.
namespace wrn::sim {

// The live object that goes on from one the old map listed under `typeId`: the object of that id when its GUID
// is the one of the type's entry; null otherwise.
const SimObject* continuingObject(const World& world, const objt::ObjectTypeTable& types, std::uint32_t id,
                                  std::uint32_t typeId);

// The map to write: the new objects, highest id first, ahead of the listed objects that go on, a wait value for
// every listed live object, and for a map of the older form the World's subscriptions. With `savedIds`, a new
// object whose saved-object record the save did not write is left out.
objm::MapRecord objectMapRecord(const objm::MapRecord& record, const objt::ObjectTypeTable& types, const World& world,
                                const std::optional<std::unordered_set<std::uint32_t>>& savedIds = std::nullopt);

namespace lot_save_detail {

// The first object map of the image; none when it has none or the first does not read.
std::optional<objm::MapRecord> mapOf(const dbpf::PackageImage& image);

// The live object that continues a listed one, and the type entry it is listed under; either may be null.
std::pair<const SimObject*, const objt::Entry*> listedObject(const SaveState& state, std::uint32_t id);

// Throws a sentence when the image lacks a readable saved-object record of the right type for an object the new
// map lists. For a lot of the current game, an object the old map listed already is taken as it is.
void checkListedRecords(const dbpf::PackageImage& image, const objm::MapRecord& map, const objt::ObjectTypeTable& types,
                        const std::unordered_map<std::uint32_t, std::uint32_t>& listed, bool olderMap);

} // namespace lot_save_detail
} // namespace wrn::sim
