#include <array>
#include <cstdint>

#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/placement/snap.h"
#include "sim/rooms/room_map.h"
#include "sim/vm/vm.h"

// The places Create Object puts a new object on: the tile in front of an object or beside it, and whether objects
// already there keep it off.
namespace wrn::sim::vm_detail {
namespace {

constexpr std::int32_t kOne = 65536;
constexpr std::int32_t kHalf = 32768;
constexpr int kLotTiles = 256;
constexpr std::uint8_t kRefuseAnyFlag = 1 << 3;
constexpr std::uint8_t kRefuseSameTypeFlag = 1 << 0;

// The one-tile step of each facing, in the objects' axes.
constexpr std::array<int, 8> kAheadX{0, 1, 1, 1, 0, -1, -1, -1};
constexpr std::array<int, 8> kAheadY{-1, -1, 0, 1, 1, 1, 0, -1};
// Beside steps only along the axes; a diagonal stays on the object's own tile.
constexpr std::array<int, 8> kBesideX{0, 0, 1, 0, 0, 0, -1, 0};
constexpr std::array<int, 8> kBesideY{-1, 0, 0, 0, 1, 0, 0, 0};

int facingOf(const SimObject& object) { return object.objectData[object_data::kDirection] & 7; }

bool hasRooms(const World& world) { return !world.roomMap.quarters.empty(); }

// Rooms are kept in the lot's axes: x there is the objects' y.
std::uint32_t roomAtPoint(const World& world, std::int32_t level, float x, float y) {
    return world.roomMap.roomAt(level - 1, y, x);
}

float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / static_cast<float>(kOne); }

// The centre of a tile of the lot beside the object; not found off the lot.
Execution::CreateSpot tileSpot(const SimObject& object, int dx, int dy) {
    Execution::CreateSpot spot;
    const int tileX = (object.x >> 16) + dx;
    const int tileY = (object.y >> 16) + dy;
    if (tileX < 0 || tileX >= kLotTiles || tileY < 0 || tileY >= kLotTiles) return spot;
    spot.x = tileX * kOne + kHalf;
    spot.y = tileY * kOne + kHalf;
    spot.level = object.level;
    spot.tileX = static_cast<std::uint8_t>(tileX);
    spot.tileY = static_cast<std::uint8_t>(tileY);
    spot.tileLevel = static_cast<std::uint8_t>(object.level);
    spot.hasTile = true;
    spot.found = true;
    return spot;
}

} // namespace

Execution::CreateSpot Execution::tileInFront(const SimObject* object) {
    if (!object || !hasPlace(*object)) return {};
    const int facing = facingOf(*object);
    CreateSpot spot = tileSpot(*object, kAheadX[facing], kAheadY[facing]);
    if (!spot.found || !hasRooms(world())) return spot;
    const std::uint32_t room = roomAtPoint(world(), spot.level, tiles(spot.x), tiles(spot.y));
    if (room == RoomMap::kNoRoom || room != roomAtPoint(world(), object->level, tiles(object->x), tiles(object->y)))
        return {};
    return spot;
}

Execution::CreateSpot Execution::tileBeside(const SimObject& object, std::int16_t direction) {
    if (!hasPlace(object)) return {};
    const int toward = (direction + facingOf(object)) & 7;
    CreateSpot spot = tileSpot(object, kBesideX[toward], kBesideY[toward]);
    if (!spot.found) return spot;
    if (hasRooms(world()) && roomAtPoint(world(), spot.level, tiles(spot.x), tiles(spot.y)) == RoomMap::kNoRoom)
        return {};
    spot.facing = static_cast<std::int16_t>((toward + 4) & 7);
    return spot;
}

bool Execution::tileRefuses(const CreateSpot& spot, std::uint8_t flags, std::uint32_t guid) {
    if ((flags & (kRefuseAnyFlag | kRefuseSameTypeFlag)) == 0 || !spot.hasTile) return false;
    const bool anyObject = (flags & kRefuseAnyFlag) != 0;
    return world().nextAfter(0, [&](const SimObject& object) {
        return object.onGrid && object.tileX == spot.tileX && object.tileY == spot.tileY &&
               object.tileLevel == spot.tileLevel && (anyObject || guidOf(object) == guid);
    }) != nullptr;
}

} // namespace wrn::sim::vm_detail
