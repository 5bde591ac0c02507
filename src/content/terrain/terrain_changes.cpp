/*
 * Records terrain edits per cell and swaps them in and out of a lot's raw grid bytes. Notes merge
 * by cell in ordered maps, and a toggle writes each stored value, then exchanges the pair so that
 * the next toggle reverses it. Notes belong where `before` still holds the old value, that is
 * before the first toggle or after an even number of them.
 */
#include "content/terrain/terrain_changes.h"

#include "content/lot/storey_levels.h"

#include <bit>
#include <limits>

namespace wrn::content {

namespace {

constexpr std::uint32_t kCornerHeightGrid = 1;
constexpr std::uint32_t kWaterHeights = 15222;

void putFloat(std::uint8_t* bytes, float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    // Writes the lowest byte first whatever the host's byte order, and needs no alignment: 1.0
    // becomes 00 00 80 3F.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The grid cell of a lot coordinate, taken in 64 bits so that no bounds can overflow it.
bool gridCell(std::int64_t coordinate, std::int64_t minimum, int& cell) {
    // With a minimum of -10, coordinate -7 is cell 3, and -11 gives -1, which is refused.
    const std::int64_t offset = coordinate - minimum;
    if (offset < 0 || offset > std::numeric_limits<int>::max()) return false;
    cell = static_cast<int>(offset);
    return true;
}

void toggleHeights(Lot& lot,
                   std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, TerrainChanges::Height>& heights) {
    const auto grid = lot.grids.find(kCornerHeightGrid);
    // Leaving before the loop keeps the pairs unswapped when nothing could be written. A cell size
    // of 4 means one float per cell.
    if (grid == lot.grids.end() || grid->second.cellSize != 4) return;
    const std::int64_t minX = lot.worldBounds ? lot.worldBounds->minX : 0;
    const std::int64_t minY = lot.worldBounds ? lot.worldBounds->minY : 0;
    for (auto& [key, entry] : heights) {
        const int level = gridIndex(lot, entry.corner.level);
        int x = 0;
        int y = 0;
        if (gridCell(entry.corner.x, minX, x) && gridCell(entry.corner.y, minY, y)) {
            const std::span<std::uint8_t> cell = grid->second.at(level, x, y);
            // A cell span too short for a float is skipped rather than written past its end.
            if (cell.size() >= 4) putFloat(cell.data(), entry.before);
        }
        // Swapped even when the cell was not written, so that all entries keep pointing the same
        // way for the next toggle.
        std::swap(entry.before, entry.after);
    }
}

void toggleWater(Lot& lot, std::map<std::pair<std::int32_t, std::int32_t>, TerrainChanges::Water>& water) {
    const auto array = lot.flatGrids.find(kWaterHeights);
    if (array == lot.flatGrids.end() || array->second.cellSize != 4) return;
    terrain::Array2D& heights = array->second;
    for (auto& [key, entry] : water) {
        // The sign tests come before the unsigned casts, which would turn a negative coordinate
        // into a huge one.
        if (entry.x >= 0 && entry.y >= 0 && std::uint32_t(entry.x) < heights.width &&
            std::uint32_t(entry.y) < heights.height) {
            // Rows lie one after another: with a width of 10, cell (3, 2) is number 23 and starts
            // at byte 92.
            const std::size_t offset = (std::size_t(entry.y) * heights.width + std::size_t(entry.x)) * 4;
            if (offset + 4 <= heights.cells.size()) putFloat(heights.cells.data() + offset, entry.before);
        }
        std::swap(entry.before, entry.after);
    }
}

} // namespace

void TerrainChanges::noteHeight(TerrainCorner corner, float before, float after) {
    // An existing entry is left as it is by try_emplace, so noting 5 to 6 and then 6 to 8 leaves
    // one entry of 5 to 8.
    const auto [entry, added] = heights_.try_emplace({corner.x, corner.y, corner.level}, Height{corner, before, after});
    if (!added) entry->second.after = after;
}

void TerrainChanges::noteWater(std::int32_t x, std::int32_t y, float before, float after) {
    const auto [entry, added] = water_.try_emplace({x, y}, Water{x, y, before, after});
    if (!added) entry->second.after = after;
}

std::vector<TerrainChanges::Height> TerrainChanges::heights() const {
    std::vector<Height> list;
    list.reserve(heights_.size());
    for (const auto& [key, entry] : heights_)
        list.push_back(entry);
    return list;
}

std::vector<TerrainChanges::Water> TerrainChanges::water() const {
    std::vector<Water> list;
    list.reserve(water_.size());
    for (const auto& [key, entry] : water_)
        list.push_back(entry);
    return list;
}

void TerrainChanges::toggle(Lot& lot) {
    toggleHeights(lot, heights_);
    toggleWater(lot, water_);
}

} // namespace wrn::content
