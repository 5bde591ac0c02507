/*
 * Finds what one object can see by turning its position, facing and range into a sorted set of
 * packed tile numbers, then filtering the world's objects against that set. The tile set is built
 * once per call, and the object filter looks up each candidate's own tile in it by binary search.
 * Objects on a seen tile must still share the looker's room and have no wall between them and the
 * looker.
 */
#include "sim/routing/objects_in_view.h"

#include <algorithm>
#include <cmath>

#include "sim/core/object_type.h"
#include "sim/placement/snap.h"

namespace wrn::sim {
namespace {

using namespace object_data;

constexpr short kMostRange = 16;
constexpr float kHalfRoot = 0.70710677f;
constexpr float kRoot = 1.4142135f;
constexpr float kOne = 65536.0f;
constexpr std::uint16_t kUnseenKind = 5;
constexpr int kLotTiles = 256;

// A sample offset ahead of a facing, in tiles: b rows ahead and j to the side.
struct Offset {
    float first = 0.0f;
    float second = 0.0f;
};

// Even facings run along the axes: 0 looks toward smaller y, 2 toward larger x, 4 toward larger y
// and 6 toward smaller x. Odd facings are the diagonals between them.
Offset ahead(int facing, int b, int j) {
    const float fb = static_cast<float>(b);
    const float fj = static_cast<float>(j);
    switch (facing) {
    case 1:
        return {(fj + fb) * kHalfRoot, (fj - fb) * kHalfRoot};
    case 2:
        return {fb, fj};
    case 3:
        return {(fb - fj) * kHalfRoot, (fj + fb) * kHalfRoot};
    case 4:
        return {-fj, fb};
    case 5:
        return {(-fb - fj) * kHalfRoot, (fb - fj) * kHalfRoot};
    case 6:
        return {-fb, -fj};
    case 7:
        return {(fj - fb) * kHalfRoot, (-fb - fj) * kHalfRoot};
    default:
        return {fj, -fb};
    }
}

// Diagonal samples come at half-tile steps: scaled down once more after the step to fixed point.
std::int32_t toFixed(float tiles, bool diagonal) {
    auto fixed = static_cast<std::int32_t>(tiles * kOne);
    // With facing 1, b = 1 and j = 0, the x offset is 46340 after the first step and 32767 here,
    // just under half a tile.
    if (diagonal) fixed = static_cast<std::int32_t>(static_cast<float>(fixed) * kHalfRoot);
    return fixed;
}

// The tiles looked at, as x << 8 | y, sorted.
std::vector<std::uint16_t> viewTiles(const SimObject& looker, short range) {
    int facing = looker.objectData[kDirection];
    if (facing < 0 || facing > 7) facing = 0;
    const bool diagonal = (facing & 1) != 0;
    const int rows = diagonal ? static_cast<int>(std::floor(static_cast<float>(range) * kRoot)) + 1 : range;
    // Diagonal steps are half tiles on each axis, so b * b + j * j is twice the squared distance
    // in tiles and the limit doubles with it.
    const int reach = (range + 1) * (range + 1) * (diagonal ? 2 : 1);
    std::vector<std::uint16_t> tiles;
    for (int b = 0; b < rows; ++b) {
        // The view widens with each row until it is `rows` to either side: range 5 gives sides 1,
        // 3, 5, 5, 5. The round limit of 36 then cuts corners such as b = 4, j = 5 (41).
        const int side = std::min(2 * b + 1, rows);
        for (int j = -side; j <= side; ++j) {
            if (b * b + j * j > reach) continue;
            const Offset offset = ahead(facing, b, j);
            const std::int32_t x = (looker.x + toFixed(offset.first, diagonal)) >> 16;
            const std::int32_t y = (looker.y + toFixed(offset.second, diagonal)) >> 16;
            // Both coordinates must fit in eight bits, or the packed number would name another
            // tile.
            if (x < 0 || x >= kLotTiles || y < 0 || y >= kLotTiles) continue;
            tiles.push_back(static_cast<std::uint16_t>(x << 8 | y));
        }
    }
    // The binary search in objectsInView relies on this order.
    std::sort(tiles.begin(), tiles.end());
    tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
    return tiles;
}

float tilesOf(std::int32_t fixed) { return static_cast<float>(fixed) / kOne; }

} // namespace

std::vector<std::int16_t> objectsInView(const World& world, const SimObject& looker, short range) {
    std::vector<std::int16_t> seen;
    if (range <= 0) return seen;
    const std::vector<std::uint16_t> tiles = viewTiles(looker, std::min(range, kMostRange));
    const auto held = [&looker](std::int16_t id) {
        return std::find(looker.slotContents.begin(), looker.slotContents.end(), id) != looker.slotContents.end();
    };
    const auto inView = [&](const SimObject& object) {
        if (object.id == looker.id || !object.onGrid || object.x == kNoPlace || object.y == kNoPlace) return false;
        if (object.tileLevel != static_cast<std::uint8_t>(looker.level)) return false;
        if (!std::binary_search(tiles.begin(), tiles.end(),
                                static_cast<std::uint16_t>(object.tileX << 8 | object.tileY)))
            return false;
        if (held(object.id) || definitionWord(object.definition, kKindWord) == kUnseenKind) return false;
        if (object.objectData[kRoom] != looker.objectData[kRoom]) return false;
        // Without built walls nothing blocks the view.
        return !(world.builtWalls &&
                 world.builtWalls->touchesWall(looker.level - 1, tilesOf(looker.x), tilesOf(looker.y),
                                               tilesOf(object.x), tilesOf(object.y)));
    };
    for (const SimObject* object = world.nextAfter(0, inView); object; object = world.nextAfter(object->id, inView))
        seen.push_back(object->id);
    return seen;
}

} // namespace wrn::sim
