/*
 * Answers whether a standing Zora may idle where it is, which room lies at the wall it faces, and
 * whether a wall cuts a segment. Object positions arrive in 16.16 fixed point and are turned into
 * tiles before any measuring. The World's walls may be absent, and each query then answers as if
 * there were none. No state is held here between calls.
 */
#include "sim/walking/idle_spots.h"

#include "sim/core/world.h"
#include "sim/rooms/wall_tiles.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace wrn::sim {
namespace {

constexpr std::int32_t kNoPlace = -65536;
constexpr double kTooClose = 0.6; // another standing Zora nearer than this takes the spot
constexpr float kWallClearance = 0.4f;
constexpr float kLookAhead = 1.5f; // how far ahead a Zora looks for a wall

// A position counts as missing only when both coordinates hold the marker, -1.0 in 16.16.
bool placed(const SimObject& object) { return !(object.x == kNoPlace && object.y == kNoPlace); }
double tiles(std::int32_t fixed) { return static_cast<double>(fixed) / 65536.0; }

// The tile beyond an edge wall of a tile; the diagonals have none.
std::optional<std::array<int, 2>> across(int x, int y, std::uint8_t bit) {
    switch (bit) {
    case WallTiles::kLowY:
        return std::array{x, y - 1};
    case WallTiles::kLowX:
        return std::array{x - 1, y};
    case WallTiles::kHighY:
        return std::array{x, y + 1};
    case WallTiles::kHighX:
        return std::array{x + 1, y};
    default:
        return std::nullopt;
    }
}

} // namespace

bool okToIdleHere(World& world, const SimObject& zora) {
    if (!placed(zora)) return true;
    const double x = tiles(zora.x), y = tiles(zora.y);
    // Walking Zora are passed over since they don't hold their spot; the limit is strict, so one
    // exactly 0.6 tiles away doesn't block.
    for (const auto& [id, object] : world.objects) {
        if (!object || object.get() == &zora || object->removed || !isPerson(*object) || !placed(*object) ||
            routing(*object))
            continue;
        if (std::hypot(tiles(object->x) - x, tiles(object->y) - y) < kTooClose) return false;
    }
    if (!world.walls) return true;
    return world.walls->wallDistance(zora.level - 1, static_cast<float>(x), static_cast<float>(y)) >= kWallClearance;
}

std::optional<int> wallInFront(const World& world, const SimObject& zora) {
    if (!placed(zora)) return std::nullopt;
    const int level = zora.level - 1;
    const auto facing = static_cast<std::int16_t>(zora.objectData[object_data::kDirection]);
    // Direction 0 gives pi/2, so the look-ahead ends 1.5 tiles towards -y; y is subtracted because
    // headings turn that way.
    const double angle = (2.0 - facing) * std::numbers::pi / 4.0;
    const auto px = static_cast<float>(tiles(zora.x)), py = static_cast<float>(tiles(zora.y));
    const WallSegment ahead{px, py, px + kLookAhead * static_cast<float>(std::cos(angle)),
                            py - kLookAhead * static_cast<float>(std::sin(angle))};
    if (!world.walls) return std::nullopt;

    std::optional<std::array<float, 2>> kept;
    float keptDistance = std::numeric_limits<float>::infinity();
    auto offer = [&](int x, int y) {
        const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
        const float distance = (cx - px) * (cx - px) + (cy - py) * (cy - py);
        // On a tie the centre offered first stays, so the scan order decides.
        if (!kept || distance < keptDistance) {
            kept = std::array{cx, cy};
            keptDistance = distance;
        }
    };
    // Floor rather than a plain cast, which would round negative coordinates towards zero and miss
    // a tile.
    const int fromX = static_cast<int>(std::floor(std::min(ahead.x0, ahead.x1)));
    const int toX = static_cast<int>(std::floor(std::max(ahead.x0, ahead.x1)));
    const int fromY = static_cast<int>(std::floor(std::min(ahead.y0, ahead.y1)));
    const int toY = static_cast<int>(std::floor(std::max(ahead.y0, ahead.y1)));
    for (int x = fromX; x <= toX; ++x)
        for (int y = fromY; y <= toY; ++y) {
            const std::uint32_t bits = world.walls->tileWallBits(level, x, y);
            for (std::uint8_t bit : WallTiles::kBitOrder) {
                if (!(bits & bit) || !segmentsCross(ahead, tileWall(x, y, bit))) continue;
                offer(x, y);
                // Both sides of the wall compete. From (2.5, 3.2) facing direction 0, a wall on
                // the low-y edge of tile (2, 2) offers squared distances 0.49 and 2.89, so the
                // near side's room wins.
                if (auto beyond = across(x, y, bit)) offer((*beyond)[0], (*beyond)[1]);
            }
        }
    if (!kept) return std::nullopt;
    // The centre's y is passed before its x.
    return static_cast<std::int32_t>(world.roomMap.roomAt(level, (*kept)[1], (*kept)[0]));
}

bool wallBetween(const World& world, int level, float x0, float y0, float x1, float y1) {
    return world.walls && world.walls->crossesWall(level, x0, y0, x1, y1);
}

} // namespace wrn::sim
