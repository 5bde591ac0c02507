/*
 * Answers numbered questions about a room by reading the world's state, which it leaves unchanged.
 * Questions that need no room record are settled first; the rest look the room up and switch on
 * the field. An answer that can't be given ends in a thrown Stop, so a returned 0 is a real
 * answer.
 */
#include "sim/rooms/room_fields.h"

#include "sim/core/world.h"
#include "sim/rooms/outside_pools.h"
#include "sim/rooms/wall_outline.h"
#include "sim/vm/run_result.h"

#include <string>

namespace wrn::sim {
namespace {

constexpr std::size_t kKindData = 59;     // of object data
constexpr std::int16_t kCountedKind = 22; // the kind room field 5 counts

enum RoomFieldNumber : int {
    kInFirstRegion = 1,
    kLevel = 2,
    kTiles = 3,
    kPool = 4,
    kKindCount = 5,
    kGreenhouse = 6,
    kInFirstLoadBearingRegion = 7,
};

// Callers rely on this not returning: roomField dereferences `info` right after its null check.
[[noreturn]] void stop(std::string message, int detail) {
    throw vm_detail::Stop{Outcome::unsupported, std::move(message), std::to_string(detail)};
}

int countedObjects(const World& world, int room) {
    int count = 0;
    for (const auto& [id, object] : world.objects)
        if (id >= 1 && !object->removed && object->objectData[kKindData] == kCountedKind &&
            object->objectData[object_data::kRoom] == room)
            ++count;
    return count;
}

int inFirstRegion(const RoomInfo& info, int layer, int room) {
    int region = info.layerRooms[static_cast<std::size_t>(layer)];
    // -1 marks a missing region, so it must stop here or it would read as "not region 0".
    if (region == -1) stop("room has no region in that layer", room);
    return region == 0 ? 1 : 0;
}

// The pool answer of the room's first quarter, scanning x, then y, then the quarters.
int firstQuarterPool(const World& world, const RoomInfo& info) {
    const OutsidePools* pools = world.outsidePools.get();
    if (!pools) return 0;
    for (int x = 0; x < pools->width(); ++x)
        for (int y = 0; y < pools->depth(); ++y)
            for (int q = 0; q < 4; ++q)
                if (static_cast<int>(world.roomMap.quarterRoom(info.level, x, y, q)) == info.number)
                    return pools->pool(info.level, x, y, q) ? 1 : 0;
    return 0;
}

} // namespace

int roomField(const World& world, int room, int field) {
    // Comes before the room lookup, so a room the map lacks gets a count, not a stop.
    if (field == kKindCount) return countedObjects(world, room);
    if (room == -1 && (field == kInFirstRegion || field == kLevel || field == kTiles || field == kPool ||
                       field == kInFirstLoadBearingRegion))
        return 0;
    const RoomInfo* info = world.roomMap.room(room);
    if (!info) stop("room not known", room);
    switch (field) {
    case kInFirstRegion:
        return inFirstRegion(*info, 0, room);
    case kInFirstLoadBearingRegion:
        return inFirstRegion(*info, 1, room);
    case kLevel:
        return info->level + 1;
    case kTiles:
        // Whole tiles only: 7 quarters give 1.
        return info->quarterCount / 4;
    case kPool:
        return firstQuarterPool(world, *info);
    case kGreenhouse:
        if (!world.wallOutline) stop("room field 6 needs the lot's walls", room);
        return world.wallOutline->mostlyGreenhouse(world.roomMap, room, world.greenhouseFences) ? 1 : 0;
    default:
        stop("room field not implemented", field);
    }
}

} // namespace wrn::sim
