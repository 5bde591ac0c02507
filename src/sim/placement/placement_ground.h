#pragma once

#include "content/lot/lot.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>

namespace wrn::sim {

// What the ground rules need to know of an object, from its data cells and its definition.
struct PlacedFlags {
    std::uint16_t objectFlags = 0;     // object data 8; bit 14: a floor test needn't check the laid surface
    std::uint16_t placementFlags = 0;  // object data 42
    std::uint16_t placementFlags2 = 0; // object data 82
    int objectType = 0;                // definition field 9
    bool lowCeilingExempt = false;     // the object's model needs no ceiling height
};

// Whether the ground, floor, water, beach, pools and ceiling of one tile allow an object there, as a placement
// code: 0 allowed, else 0x10000 | the reason. Built once from a lot, whose grids it copies. Tiles are (x, y) with x
// the lot grids' second index and y their third, on a storey counted from 0 at the ground.
class PlacementGround {
public:
    struct Tile {
        int x = 0;
        int y = 0;
        int level = 0; // storey
    };

    explicit PlacementGround(const content::Lot& lot);

    // `floorProvided` answers for (level, x, y) whether another object provides floor there; it may be empty.
    unsigned code(const PlacedFlags& flags, float x, float y, int level,
                  const std::function<bool(int, int, int)>& floorProvided,
                  std::optional<unsigned char> beachSide) const;

    // Every quarter floored (and, when strict, laid on all four quarters), or with `all` false any quarter.
    bool floorTest(const Tile& tile, bool all, bool strict) const;
    bool solidFloor(const Tile& tile, bool all, bool strict) const;
    // The kind the four quarters share; -1 when they differ or it can't be told.
    int wholeRegion(const Tile& tile) const;
    bool anyQuarterRegion(const Tile& tile, int a, int b) const;
    bool cornerUnderWater(int x, int y, int level) const;
    bool flat(const Tile& tile) const;
    // Less than 3 tiles of height up to the next level at a corner of the tile.
    bool lowCeiling(const Tile& tile, bool needFloorAbove) const;
    bool beach(std::optional<unsigned char> side, float x, float y, int level, int kinds) const;
    bool validTile(const Tile& tile) const;
    bool validCorner(int x, int y, int level) const;

    std::optional<content::WorldBounds> bounds;
    int lowestStorey = 0;
    std::optional<array3d::Array3D> floors;       // grid 0: four 16-bit patterns, quarter q at position 3 - q
    std::optional<array3d::Array3D> surface;      // grid 21: one byte a quarter, not 0 where floor is laid
    std::optional<array3d::Array3D> heights;      // grid 1: one float a corner
    std::optional<array3d::Array3D> quarterKinds; // grid 20: four 32-bit kinds, quarter q at position q
    std::optional<terrain::Array2D> water;        // water surface heights a corner

private:
    int gridLevel(int storey) const {
        return static_cast<int>(std::clamp<std::int64_t>(std::int64_t(storey) - lowestStorey, INT_MIN, INT_MAX));
    }
    bool poolKind(int kind) const { return kind == 3 || kind == 5; }
    std::optional<float> heightAt(int storey, int x, int y) const;
};

} // namespace wrn::sim
