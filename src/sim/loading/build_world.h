#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/lot/lot.h"
#include "formats/objects/object_type_table.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/world.h"
#include "sim/rooms/room_map.h"

// The objects of a saved lot put back into an empty World, before any behaviour runs.
namespace wrn::sim {

// What the rebuild left out or changed.
struct LotWorldReport {
    std::uint64_t restoredObjects = 0;
    std::uint64_t restoredStacks = 0;         // restored objects whose thread got saved frames
    std::vector<std::int16_t> typeChangedIds; // in restore order; the lot simulation resets these when it starts them
    std::uint64_t orphanDataTables = 0;       // saved data tables of objects not in the World
    std::uint64_t keptUntilUnload = 0;
    std::vector<std::pair<std::int32_t, std::string>> problems; // under the saved object id, in the order found
};

// What the rebuild asks of the room, slot and reset code; the lot simulation fills them with those functions.
struct RebuildServices {
    std::function<RoomMap(const content::Lot& lot)> lotRooms;
    // The hash of the joint that anchors the container's slot.
    std::function<std::uint32_t(CodeSource& code, const ObjectType& container, short slot)> slotAnchorName;
    // Whether the type's code differs from what the lot's type table entry remembers of it.
    std::function<bool(CodeSource& code, const ObjectType& type, const objt::Entry& entry)> typeChangedSinceSave;
};

// Registers every saved object under its saved id, restores its state, stack and animations, then puts back the
// list order, groups, slot attachments, interaction code groups, data tables and relationships. An id the World
// refuses ends it with the World's error; a missing service is a std::logic_error before anything is registered.
LotWorldReport buildWorld(const content::Lot& lot, CodeSource& code, World& world, const RebuildServices& services);

// The lot's platform query by level counted from the ground, tile and quarter, from its platform array; empty
// when the lot has none with 16-byte cells.
std::function<std::optional<int>(int level, int x, int y, int quarter)> platformRegions(const content::Lot& lot);

} // namespace wrn::sim
