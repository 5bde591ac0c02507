#include "sim/placement/snap.h"

#include "diag/log.h"
#include "sim/core/object_type.h"

#include <cstdint>
#include <set>

namespace wrn::sim {
namespace {

using namespace object_data;

constexpr std::size_t kLevelOffsetWord = 56;
constexpr int kDeepestContents = 7;
constexpr std::int32_t kOne = 65536;
constexpr std::int32_t kLotTiles = 256;

// Strictly inside the tile grid, where the tile cache and the rooms apply.
bool onTileGrid(std::int32_t first, std::int32_t second) {
    return first > 0 && first < kLotTiles * kOne && second > 0 && second < kLotTiles * kOne;
}

void placeOnGrid(World& world, SimObject& object) {
    if (onTileGrid(object.x, object.y)) {
        object.tileX = static_cast<std::uint8_t>(object.x >> 16);
        object.tileY = static_cast<std::uint8_t>(object.y >> 16);
        object.tileLevel = static_cast<std::uint8_t>(object.level);
        object.onGrid = true;
        world.updateRoom(object);
    } else {
        object.onGrid = false;
    }
}

// A part's offset in its group: the two bytes of definition word 11.
std::pair<int, int> partOffset(const SimObject& part) {
    const std::uint16_t offset = definitionWord(part.definition, kSubIndexWord);
    return {offset & 0xFF, offset >> 8};
}

// A tile offset turned by an axis facing: 0 gives (d2, d1), 2 (-d1, d2), 4 (-d2, -d1), 6 (d1, -d2).
std::pair<int, int> turned(int d1, int d2, int facing) {
    switch (facing) {
    case 2:
        return {-d1, d2};
    case 4:
        return {-d2, -d1};
    case 6:
        return {d1, -d2};
    default:
        return {d2, d1};
    }
}

// Whole tiles added to a 16.16 coordinate; none when the sum leaves the tile grid.
std::optional<std::int32_t> shiftedOnLot(std::int32_t coordinate, int tiles) {
    const std::int64_t moved = std::int64_t{coordinate} + std::int64_t{tiles} * kOne;
    if (moved < 0 || moved > std::int64_t{kLotTiles} * kOne) return std::nullopt;
    return static_cast<std::int32_t>(moved);
}

// Each content is carried once: slot lists that hold one object twice, or hold each other through container ids
// written by behaviour code, would otherwise make the walk grow with every level.
void carryContents(World& world, const SimObject& object, int depth, std::set<std::int16_t>& carried) {
    if (depth > kDeepestContents) return;
    for (std::int16_t id : object.slotContents) {
        if (id == 0) continue;
        SimObject* content = world.find(id);
        if (!content || content->objectData[kContainer] != object.id || !carried.insert(id).second) continue;
        content->x = object.x;
        content->y = object.y;
        content->level = object.level;
        world.markFootprintChanged(content->id);
        carryContents(world, *content, depth + 1, carried);
    }
}

} // namespace

void snapTo(World& world, SimObject& object, const SnapTarget& target) {
    object.level = target.level;
    object.x = target.first;
    object.y = target.second;
    placeOnGrid(world, object);
    if (target.facing) {
        object.objectData[kDirection] = *target.facing;
        object.heading.reset();
    }
    world.markFootprintChanged(object.id);
    moveContents(world, object, 0);
    moveParts(world, object);
}

void moveContents(World& world, const SimObject& object, int depth) {
    // Most objects hold nothing: they pay for no set.
    if (object.slotContents.empty()) return;
    std::set<std::int16_t> carried{object.id};
    carryContents(world, object, depth, carried);
}

void moveParts(World& world, const SimObject& object) {
    SnapTarget here;
    here.first = object.x;
    here.second = object.y;
    here.level = object.level;
    here.facing = object.objectData[kDirection];
    for (const PartSpot& spot : partSpots(world, object, here)) {
        SimObject* part = world.find(spot.id);
        if (!part) continue;
        part->level = spot.level;
        part->objectData[kDirection] = spot.facing;
        part->heading.reset();
        part->x = spot.first;
        part->y = spot.second;
        if (spot.first != kNoPlace) {
            placeOnGrid(world, *part);
        } else {
            part->onGrid = false;
        }
        world.markFootprintChanged(part->id);
        moveContents(world, *part, 0);
    }
}

std::vector<PartSpot> partSpots(const World& world, const SimObject& object, const SnapTarget& target) {
    std::vector<PartSpot> spots;
    // Placement searches ask this for every tile they try, mostly for single-tile objects.
    if (!isMultiTile(object)) return spots;
    const bool offsetKnown =
        object.definition.words.size() == kSubIndexWord || definitionWord(object.definition, kSubIndexWord) != 0xFFFF;
    const std::int16_t group = object.objectData[kGroup];
    if (!isMultiTile(object) || !offsetKnown || group <= 0) return spots;
    const int facing = (target.facing ? *target.facing : object.objectData[kDirection]) & 7;
    if (facing % 2 != 0) {
        WRN_WARN_ONCE("multi-tile objects: parts don't follow a part turned diagonally yet");
        return spots;
    }
    const auto [ownLow, ownHigh] = partOffset(object);
    const int ownLevelOffset = static_cast<std::int16_t>(definitionWord(object.definition, kLevelOffsetWord));
    const bool noPlace = target.first == kNoPlace || target.second == kNoPlace;
    for (const auto& [id, other] : world.objects) {
        if (id == object.id || other->removed || !isMultiTile(*other) || other->objectData[kGroup] != group) continue;
        const auto [low, high] = partOffset(*other);
        const auto [alongFirst, alongSecond] = turned(low - ownLow, high - ownHigh, facing);
        PartSpot spot;
        spot.id = id;
        const std::optional<std::int32_t> first = shiftedOnLot(target.first, alongFirst);
        const std::optional<std::int32_t> second = shiftedOnLot(target.second, alongSecond);
        if (!noPlace && first && second) {
            spot.first = *first;
            spot.second = *second;
        }
        const int levelOffset = static_cast<std::int16_t>(definitionWord(other->definition, kLevelOffsetWord));
        spot.level = target.level + levelOffset - ownLevelOffset;
        spot.facing = static_cast<std::int16_t>(facing);
        spots.push_back(spot);
    }
    return spots;
}

} // namespace wrn::sim
