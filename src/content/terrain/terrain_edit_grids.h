#pragma once

#include "content/terrain/terrain_changes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

// What the terrain editor's files share: the lot grids it reads and the tiles around a corner.
namespace wrn::content::terrain_edit {

constexpr std::uint32_t kFloorPatternGrid = 0; // 8 bytes a tile: a pattern id per quarter
constexpr std::uint32_t kCornerHeightGrid = 1; // a float per corner
constexpr std::uint32_t kLockedTileGrid = 3;   // first byte non-zero: locked
constexpr std::uint32_t kPlatformGrid = 20;    // 16 bytes a tile: an int32 region kind per quarter
constexpr std::uint32_t kQuarterFlagGrid = 21; // a byte per quarter
constexpr std::uint32_t kStairPieceGrid = 27;  // 8 bytes a tile; first int32 -1 where no piece stands
constexpr std::uint32_t kWaterHeights = 15222; // flat grid: a float per ground corner, no bounds offset

constexpr float kStoreyGap = 0.75f;        // the height between a corner and the same corner a storey up
constexpr float kGapTolerance = 0.046875f; // how far a corner may miss that gap

constexpr std::int32_t kNoRegion = -1;

inline bool isPoolRegion(std::int32_t kind) { return kind == 3 || kind == 5; }

struct Round {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::uint8_t quarters = 0; // those touching the corner
};

// The four tiles around a corner, in the order every test walks them.
constexpr std::array<Round, 4> kRound{{{-1, -1, 6}, {0, -1, 3}, {0, 0, 9}, {-1, 0, 12}}};

// Coordinates come from outside; a step past the int32 range stays at its end.
inline std::int32_t shifted(std::int32_t value, std::int64_t step) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t(value) + step, INT32_MIN, INT32_MAX));
}

// The tile round the corner; none past the int32 range, where a tile kept at the range's end would stand in for
// the lot's edge tile.
inline std::optional<TerrainCorner> around(TerrainCorner corner, const Round& round) {
    const std::int64_t x = std::int64_t(corner.x) + round.dx;
    const std::int64_t y = std::int64_t(corner.y) + round.dy;
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return std::nullopt;
    return TerrainCorner{std::int32_t(x), std::int32_t(y), corner.level};
}

inline TerrainCorner offset(TerrainCorner corner, int dx, int dy) {
    return {shifted(corner.x, dx), shifted(corner.y, dy), corner.level};
}

inline TerrainCorner storeyOff(TerrainCorner corner, int step) {
    return {corner.x, corner.y, shifted(corner.level, step)};
}

} // namespace wrn::content::terrain_edit
