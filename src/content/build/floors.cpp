/*
 * Edits the floor patterns, turns and corner heights stored in a lot's byte grids, and hands back
 * the earlier values. setFloors turns a pattern name into an id through the lot's map, moves the
 * use count and packs the id into the tile's cell. levelAroundFloors shifts whole columns of
 * corners, and setCornerHeights puts recorded heights back. The id in a cell and the use count of
 * its map entry describe the same floor, so they have to change together.
 */
#include "content/build/floors.h"

#include "paths/path_text.h"

#include <bit>
#include <limits>
#include <optional>
#include <set>
#include <tuple>

namespace wrn::content {

namespace {

constexpr std::uint32_t kFloorPatternGrid = 0;
constexpr std::uint32_t kCornerHeightGrid = 1;
constexpr std::uint32_t kFloorTurnGrid = 32;
constexpr std::uint32_t kHighestPatternId = 0xFFFF;

// A grid of another cell size is not the grid the lot means.
const array3d::Array3D* gridOf(const Lot& lot, std::uint32_t instance, std::size_t cellSize) {
    // Checking the cell size here lets callers index the bytes of a non-empty cell without further
    // tests: 8 for patterns, 2 for turns, 4 for heights.
    const auto found = lot.grids.find(instance);
    return found != lot.grids.end() && found->second.cellSize == cellSize ? &found->second : nullptr;
}

array3d::Array3D* gridOf(Lot& lot, std::uint32_t instance, std::size_t cellSize) {
    const auto found = lot.grids.find(instance);
    return found != lot.grids.end() && found->second.cellSize == cellSize ? &found->second : nullptr;
}

// The cast turns a negative number into a very large one, so a single comparison rejects both
// ends.
bool isQuarter(int quarter) { return static_cast<unsigned>(quarter) <= 3; }

// Ids are stored low byte first. Quarter 2 uses bytes 4 and 5, and 0x34, 0x12 there read as
// 0x1234.
std::uint16_t patternIdIn(std::span<const std::uint8_t> cell, int quarter) {
    return static_cast<std::uint16_t>(cell[2 * quarter] | cell[2 * quarter + 1] << 8);
}

// Even quarters sit in the low nibble and odd ones in the high nibble, so quarter 3 is the high
// half of byte 1.
std::uint8_t turnIn(std::span<const std::uint8_t> cell, int quarter) {
    const std::uint8_t byte = cell[quarter / 2];
    return quarter % 2 == 0 ? byte & 0x0F : byte >> 4;
}

// The other nibble of the byte belongs to another quarter and is kept. A turn of 18 is stored as
// 2, and -1 as 15.
void putTurn(std::span<std::uint8_t> cell, int quarter, std::int32_t turn) {
    std::uint8_t& byte = cell[quarter / 2];
    const std::uint8_t nibble = static_cast<std::uint8_t>(turn & 0x0F);
    byte = quarter % 2 == 0 ? static_cast<std::uint8_t>((byte & 0xF0) | nibble)
                            : static_cast<std::uint8_t>((byte & 0x0F) | nibble << 4);
}

bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && paths::lowerAscii(a) == paths::lowerAscii(b);
}

// The id of a name already in the map, or a new entry at the lowest free id; 0 for no floor or no free id.
std::uint16_t patternIdFor(std::map<std::uint16_t, stringmap::Entry>& patterns, const std::string& name) {
    if (name.empty()) return 0;
    for (const auto& [id, entry] : patterns)
        if (sameNameIgnoringCase(entry.name, name)) return id;
    // The counter is wider than an id: a 16-bit one would wrap from 65535 to 0 and never pass the
    // bound.
    for (std::uint32_t id = 1; id <= kHighestPatternId; ++id) {
        const auto key = static_cast<std::uint16_t>(id);
        if (patterns.count(key) == 0) {
            // A new entry starts with no uses; countUse then raises it to 1.
            patterns.emplace(key, stringmap::Entry{name, 0});
            return key;
        }
    }
    return 0;
}

void countUse(std::map<std::uint16_t, stringmap::Entry>& patterns, std::uint16_t newId, std::uint16_t oldId) {
    if (newId != 0) {
        const auto found = patterns.find(newId);
        if (found != patterns.end()) ++found->second.value;
    }
    // The ids can be equal when the cell held an id unknown to the map and patternIdFor has just
    // given that same id to the new name. Releasing it here would erase the entry that was just
    // added.
    if (oldId != 0 && oldId != newId) {
        const auto found = patterns.find(oldId);
        // Losing its last use erases an entry and frees its id. The test for a count above 0 comes
        // first, so an entry already at 0 is left alone.
        if (found != patterns.end() && found->second.value > 0 && --found->second.value == 0) patterns.erase(found);
    }
}

// Gives nullopt where the grid has no cell, so that a missing corner is not taken for a height of
// 0.
std::optional<float> heightIn(const array3d::Array3D& grid, int level, int x, int y) {
    if (grid.at(level, x, y).empty()) return std::nullopt;
    return grid.f32(level, x, y, 0);
}

// Writes the low byte first whatever the machine's own order: 1.0 has the bits 0x3F800000 and is
// stored as 00 00 80 3F.
void putHeight(array3d::Array3D& grid, int level, int x, int y, float height) {
    const std::span<std::uint8_t> cell = grid.at(level, x, y);
    if (cell.size() < 4) return;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(height);
    for (int i = 0; i < 4; ++i)
        cell[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

} // namespace

std::string floorPatternAt(const Lot& lot, int level, int x, int y, int quarter) {
    const array3d::Array3D* floors = gridOf(lot, kFloorPatternGrid, 8);
    if (!floors || !isQuarter(quarter)) return {};
    const std::span<const std::uint8_t> cell = floors->at(level, x, y);
    if (cell.empty()) return {};
    const std::uint16_t id = patternIdIn(cell, quarter);
    if (id == 0) return {};
    // An id without a map entry reads as an empty name, the same as no floor.
    const auto entry = lot.floorPatterns.find(id);
    return entry != lot.floorPatterns.end() ? entry->second.name : std::string();
}

std::vector<FloorQuarter> setFloors(Lot& lot, const std::vector<FloorQuarter>& quarters) {
    std::vector<FloorQuarter> before;
    array3d::Array3D* floors = gridOf(lot, kFloorPatternGrid, 8);
    if (!floors) return before;
    array3d::Array3D* turns = gridOf(lot, kFloorTurnGrid, 2);
    for (const FloorQuarter& quarter : quarters) {
        if (!isQuarter(quarter.quarter)) continue;
        const std::span<std::uint8_t> cell = floors->at(quarter.level, quarter.x, quarter.y);
        if (cell.empty()) continue;
        const std::span<std::uint8_t> turnCell =
            turns ? turns->at(quarter.level, quarter.x, quarter.y) : std::span<std::uint8_t>();

        // Starting from the request means that, without a turn grid, the record keeps the
        // requested turn. Pattern and turn have to be read before the cells are written below.
        FloorQuarter was = quarter;
        was.pattern = floorPatternAt(lot, quarter.level, quarter.x, quarter.y, quarter.quarter);
        if (!turnCell.empty()) was.turn = turnIn(turnCell, quarter.quarter);

        // A name equal but for letter case keeps the quarter's pattern and its counts.
        if (!sameNameIgnoringCase(was.pattern, quarter.pattern)) {
            const std::uint16_t oldId = patternIdIn(cell, quarter.quarter);
            // The id is chosen before countUse releases the old one, so the new name cannot take
            // over an entry that is about to be erased. When no id is free, newId is 0 and the
            // quarter is left without a floor.
            const std::uint16_t newId = patternIdFor(lot.floorPatterns, quarter.pattern);
            countUse(lot.floorPatterns, newId, oldId);
            cell[2 * quarter.quarter] = static_cast<std::uint8_t>(newId);
            cell[2 * quarter.quarter + 1] = static_cast<std::uint8_t>(newId >> 8);
        }
        // Written even when the pattern is kept, so the same floor can be turned in place.
        if (!turnCell.empty()) putTurn(turnCell, quarter.quarter, quarter.turn);
        before.push_back(std::move(was));
    }
    return before;
}

std::vector<CornerHeight> levelAroundFloors(Lot& lot, const std::vector<FloorQuarter>& quarters, int groundLevel) {
    std::vector<CornerHeight> previous;
    array3d::Array3D* heights = gridOf(lot, kCornerHeightGrid, 4);
    if (!heights) return previous;
    std::set<std::tuple<int, int, int>> recorded;
    const auto levels = static_cast<std::int64_t>(heights->levels);
    for (const FloorQuarter& quarter : quarters) {
        if (quarter.level <= groundLevel || quarter.pattern.empty()) continue;
        const std::optional<float> own = heightIn(*heights, quarter.level, quarter.x, quarter.y);
        if (!own) continue;
        // A tile inside the grid lies far from the int range's ends, so the ring's coordinates fit.
        for (int i = quarter.x - 1; i <= quarter.x + 2; ++i) {
            for (int j = quarter.y - 1; j <= quarter.y + 2; ++j) {
                // The tile's own corner lies in this ring too and is skipped as equal, so the
                // target height stays fixed while the others move.
                const std::optional<float> ring = heightIn(*heights, quarter.level, i, j);
                if (!ring || *ring == *own) continue;
                // With the tile at 3.0 and a ring corner at 2.5 the shift is 0.5; the same corner
                // one level up at 5.5 moves to 6.0, which keeps the distance between storeys.
                const float shift = *own - *ring;
                for (std::int64_t above = quarter.level; above < levels; ++above) {
                    const int level = static_cast<int>(above);
                    const std::optional<float> value = heightIn(*heights, level, i, j);
                    if (!value) continue;
                    // Rings of nearby tiles overlap, so a cell may be moved several times. The set
                    // lets the first visit alone record a height, and that has to happen before
                    // the write below.
                    if (recorded.insert({level, i, j}).second) previous.push_back({level, i, j, *value});
                    putHeight(*heights, level, i, j, *value + shift);
                }
            }
        }
    }
    return previous;
}

// The entries hold absolute heights, not shifts, so writing the same list twice gives the same
// result as once.
void setCornerHeights(Lot& lot, const std::vector<CornerHeight>& heights) {
    array3d::Array3D* grid = gridOf(lot, kCornerHeightGrid, 4);
    if (!grid) return;
    for (const CornerHeight& entry : heights)
        putHeight(*grid, entry.level, entry.x, entry.y, entry.height);
}

} // namespace wrn::content
