/*
 * Decides whether an object may stand at a target, answering 0 for yes and otherwise a reason.
 * placementCode tests the lot's edge and what is in the way, lockedTileRefusal tests locked tiles;
 * both take the object first, then its parts, and stop at the first refusal. snapRefusal looks at
 * the object alone and compares where it stands with the target, by room and wall. Its 1 to 3 come
 * without the kPlacementRefused flag the other two add.
 */
#include "sim/placement/placement_code.h"

#include "sim/core/object_type.h"
#include "sim/placement/snap.h"

#include <cmath>

namespace wrn::sim {
namespace {

using namespace object_data;

constexpr unsigned kOffLot = 2;
constexpr unsigned kInTheWay = 12;
// The same number as kOffLot, so the reason is clear only together with the function that gave it.
constexpr unsigned kLockedTile = 2;
// Adds no bits, so such a refusal is kPlacementRefused alone.
constexpr unsigned kNotLocked = 0;
constexpr std::size_t kLockedFlagsData = 40;
constexpr std::int16_t kStandsOnLockedTiles = 1 << 10;
constexpr std::size_t kPlacementFlagsData = 42;
constexpr std::int16_t kIgnoresLockedTiles = 1 << 6;
constexpr float kLotTiles = 256.0f;

// A float holds whole numbers exactly up to 2^24, which is 256 tiles in this format, so places on
// the tile square convert without rounding.
float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / 65536.0f; }

// Inside the lot's extents when the World knows both, else inside the 256-tile square. The lot's end line counts as
// inside when `endInside`. Inlined, as placement searches test every tile they try.
[[gnu::always_inline]] inline bool insideLot(const World& world, std::int32_t first, std::int32_t second,
                                             bool endInside) {
    const float a = tiles(first);
    const float b = tiles(second);
    if (!(a >= 0.0f && b >= 0.0f)) return false;
    const auto [alongSecond, alongFirst] = world.lotExtents;
    if (alongSecond > 0 && alongFirst > 0) {
        const auto limitFirst = static_cast<float>(alongFirst);
        const auto limitSecond = static_cast<float>(alongSecond);
        // With an extent of 64, a coordinate of 64.0 passes only when endInside is set.
        return endInside ? a <= limitFirst && b <= limitSecond : a < limitFirst && b < limitSecond;
    }
    // endInside has no effect here: 256.0 is outside either way.
    return a < kLotTiles && b < kLotTiles;
}

bool inTileSquare(std::int32_t first, std::int32_t second) {
    const float a = tiles(first);
    const float b = tiles(second);
    return a >= 0.0f && a < kLotTiles && b >= 0.0f && b < kLotTiles;
}

bool isNoPlace(std::int32_t first, std::int32_t second) { return first == kNoPlace || second == kNoPlace; }

[[gnu::always_inline]] inline bool inTheWay(const World& world, const SimObject& object, std::int32_t first,
                                            std::int32_t second, int level, int facing, bool force) {
    // Without a test in the World nothing is in the way. People are tested only under force.
    if (!world.inTheWayAt || (!force && isPerson(object))) return false;
    return world.inTheWayAt(object, tiles(first), tiles(second), level, static_cast<short>(facing));
}

unsigned lockedTileRefusalAt(const World& world, const SimObject& object, std::int32_t first, std::int32_t second,
                             int level) {
    // The lookup takes second before first. floor comes before the cast because a cast alone would
    // put -0.5 on tile 0 instead of -1.
    const std::optional<bool> locked = world.lockedTileAt(level - 1, static_cast<int>(std::floor(tiles(second))),
                                                          static_cast<int>(std::floor(tiles(first))));
    const bool mustBeLocked = (object.objectData[kLockedFlagsData] & kStandsOnLockedTiles) != 0;
    // A tile the lookup knows nothing about counts as not locked, so it refuses an object that
    // must stand on locked tiles and passes the others.
    if (locked.value_or(false)) return mustBeLocked ? 0 : kPlacementRefused | kLockedTile;
    return mustBeLocked ? kPlacementRefused | kNotLocked : 0;
}

} // namespace

unsigned placementCode(const World& world, const SimObject& object, const SnapTarget& target, bool force) {
    // The end line counts as inside here, unlike in snapRefusal.
    if (isNoPlace(target.first, target.second) || !insideLot(world, target.first, target.second, true))
        return kPlacementRefused | kOffLot;
    const int facing = target.facing ? *target.facing : object.objectData[kDirection];
    if (inTheWay(world, object, target.first, target.second, target.level, facing, force))
        return kPlacementRefused | kInTheWay;
    for (const PartSpot& spot : partSpots(world, object, target)) {
        const SimObject* part = world.find(spot.id);
        if (!part) continue;
        if (isNoPlace(spot.first, spot.second) || !insideLot(world, spot.first, spot.second, true))
            return kPlacementRefused | kOffLot;
        if (inTheWay(world, *part, spot.first, spot.second, spot.level, spot.facing, force))
            return kPlacementRefused | kInTheWay;
    }
    return 0;
}

unsigned lockedTileRefusal(const World& world, const SimObject& object, const SnapTarget& target) {
    // The flag is read from the object alone and exempts its parts too, while kStandsOnLockedTiles
    // is read from each part.
    if ((object.objectData[kPlacementFlagsData] & kIgnoresLockedTiles) || !world.lockedTileAt) return 0;
    if (unsigned refusal = lockedTileRefusalAt(world, object, target.first, target.second, target.level))
        return refusal;
    for (const PartSpot& spot : partSpots(world, object, target)) {
        const SimObject* part = world.find(spot.id);
        // A part without a place is passed over here, where placementCode refuses it.
        if (!part || isNoPlace(spot.first, spot.second)) continue;
        if (unsigned refusal = lockedTileRefusalAt(world, *part, spot.first, spot.second, spot.level)) return refusal;
    }
    return 0;
}

unsigned snapRefusal(const World& world, const SimObject& object, const SnapTarget& target) {
    // Off the lot the answer rests on checkRoom alone; without it the target passes and the walls
    // are not looked at.
    if (!insideLot(world, target.first, target.second, false)) return target.checkRoom ? 1 : 0;
    if (target.checkRoom) {
        // An object that stands outside the tile square has no room to compare, so it is refused
        // as if the rooms differed.
        if (!inTileSquare(object.x, object.y)) return 2;
        const std::uint32_t from = world.roomMap.roomAt(object.level - 1, tiles(object.y), tiles(object.x));
        const std::uint32_t to = world.roomMap.roomAt(target.level - 1, tiles(target.second), tiles(target.first));
        if (from != to) return 2;
    }
    // Both coordinates must change for the wall test: from (3.5, 3.5) a move to (4.5, 4.5) is
    // tested, one to (4.5, 3.5) is not.
    const bool movesAcross = target.first != object.x && target.second != object.y;
    if (target.checkWalls && movesAcross && target.level == object.level && inTileSquare(object.x, object.y) &&
        world.coveredWalls &&
        world.coveredWalls->crossesWall(object.level - 1, tiles(object.x), tiles(object.y), tiles(target.first),
                                        tiles(target.second)))
        return 3;
    return 0;
}

} // namespace wrn::sim
