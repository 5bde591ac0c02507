#pragma once

#include "content/lot/lot.h"

#include <cstdint>
#include <string>
#include <vector>

// Floor patterns laid per tile quarter, straight on the lot's grids: the floor pattern grid (instance 0, two
// bytes of pattern id per quarter), the optional floor turn grid (instance 32, a nibble per quarter) and the
// lot's pattern map with its use counts; and the levelling of upper-level terrain around new floors. Quarter q
// lies toward -x, +y, +x, -y for q = 0, 1, 2, 3. Nothing here reports anything: what can't be found is skipped.
namespace wrn::content {

// One floor quarter to lay, and one entry of a stroke's undo record.
struct FloorQuarter {
    std::int32_t level = 0; // grid level index
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t quarter = 0; // 0..3; other values are skipped
    std::string pattern;      // empty: no floor
    std::int32_t turn = 0;    // only the low 4 bits are stored

    bool operator==(const FloorQuarter&) const = default;
};

struct CornerHeight {
    std::int32_t level = 0; // grid level index
    std::int32_t x = 0;
    std::int32_t y = 0;
    float height = 0;

    bool operator==(const CornerHeight&) const = default;
};

// The pattern name on a quarter; empty when there is none or it can't be told.
std::string floorPatternAt(const Lot& lot, int level, int x, int y, int quarter);

// Lays (or, with an empty name, removes) each quarter's pattern and turn, keeping the map's use counts. Returns
// every quarter it processed as it was before, in input order: laid again, it undoes the stroke.
std::vector<FloorQuarter> setFloors(Lot& lot, const std::vector<FloorQuarter>& quarters);

// Brings the 4 x 4 corners around each newly floored tile above the ground level to the tile's own corner height,
// moving every level above by the same amount. Returns each changed cell once, with its height from before.
std::vector<CornerHeight> levelAroundFloors(Lot& lot, const std::vector<FloorQuarter>& quarters, int groundLevel);

// Writes the heights back (undo and redo of levelAroundFloors); cells outside the grid are skipped.
void setCornerHeights(Lot& lot, const std::vector<CornerHeight>& heights);

} // namespace wrn::content
