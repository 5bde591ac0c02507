/*
 * Brings the water array back in line after a ground corner has moved. It starts from that corner,
 * gathers the connected wet corners, splits them into bodies and settles each just under its
 * lowest dry shore. Dry corners it met then get water below their ground, and the differences are
 * noted as changes. The ground must already have its new height when reflood is called, since only
 * the old one is passed in.
 */
#include "content/terrain/terrain_edit.h"
#include "content/terrain/terrain_edit_grids.h"

#include <array>
#include <bit>
#include <limits>
#include <unordered_map>
#include <vector>

namespace wrn::content {

using namespace terrain_edit;

namespace {

constexpr float kWetDepth = 0.3f;  // ground at most this far above the water is under it
constexpr float kDryDepth = 0.5f;  // a dry corner's water lies this far below its ground
constexpr float kShoreStep = 0.1f; // a shore corner's water lies this far below its wet neighbour's

// The order matters for a dry corner with several wet neighbours: the first wet one found here
// sets its water.
constexpr std::array<std::array<int, 2>, 8> kNeighbours{
    {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

// One corner met by the run. before keeps the water it had when met and after the last value
// chosen, so the two can be compared at the end.
struct Entry {
    std::int32_t x = 0;
    std::int32_t y = 0;
    float ground = 0;
    float before = 0;
    float after = 0;
    bool visited = false;
    bool wet = false;
};

// Each half goes through 32 unsigned bits first; a negative y would otherwise spread its sign over
// the bits of x.
std::uint64_t keyOf(std::int32_t x, std::int32_t y) { return std::uint64_t(std::uint32_t(x)) << 32 | std::uint32_t(y); }

} // namespace

// Writes the float low byte first, row by row: x 3, y 2 in an array 10 wide starts at byte 92. A
// place outside the array is skipped.
void TerrainEdit::storeWater(terrain::Array2D& water, int x, int y, float value) {
    if (x < 0 || y < 0 || std::uint32_t(x) >= water.width || std::uint32_t(y) >= water.height) return;
    const std::size_t offset = (std::size_t(y) * water.width + std::size_t(x)) * 4;
    if (offset + 4 > water.cells.size()) return;
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        water.cells[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void TerrainEdit::reflood(TerrainCorner corner, float oldHeight) {
    terrain::Array2D* water = waterArray();
    if (!water) return;
    auto inArray = [&](std::int64_t x, std::int64_t y) {
        return x >= 0 && y >= 0 && x < std::int64_t(water->width) && y < std::int64_t(water->height);
    };
    auto waterAt = [&](int x, int y) { return water->f32(x, y).value_or(0.0f); };
    auto groundAt = [&](int x, int y) { return height({x, y, 0}); };
    auto wetByArray = [&](int x, int y) { return groundAt(x, y) - waterAt(x, y) <= kWetDepth; };

    std::vector<Entry> entries;
    std::unordered_map<std::uint64_t, std::size_t> indexOf;
    auto add = [&](int x, int y, bool wet) {
        const float value = waterAt(x, y);
        indexOf.emplace(keyOf(x, y), entries.size());
        entries.push_back({x, y, groundAt(x, y), value, value, false, wet});
    };
    auto entryAt = [&](int x, int y) -> Entry* {
        const auto found = indexOf.find(keyOf(x, y));
        return found != indexOf.end() ? &entries[found->second] : nullptr;
    };
    // Calls back with each neighbour of (x, y) that lies in the array.
    auto eachNeighbour = [&](int x, int y, auto&& visit) {
        for (const auto& [dx, dy] : kNeighbours) {
            const std::int64_t nx = std::int64_t(x) + dx;
            const std::int64_t ny = std::int64_t(y) + dy;
            if (inArray(nx, ny)) visit(int(nx), int(ny));
        }
    };

    add(corner.x, corner.y, false);
    // This reference holds only until the next add, which may move the vector's storage.
    Entry& moved = entries.front();
    // A corner that was dry before the move takes its water along, half a unit under the new
    // ground. One that was under water keeps its water, and its new height decides whether it is
    // still wet.
    if (oldHeight - moved.before > kWetDepth) {
        moved.after = moved.ground - kDryDepth;
        storeWater(*water, moved.x, moved.y, moved.after);
    }
    moved.wet = moved.ground - moved.after <= kWetDepth;

    // The list serves as its own queue and grows while it is walked. The moved corner's neighbours
    // are searched even when it is dry, so raised ground that parts a lake still reaches both
    // halves.
    for (std::size_t i = 0; i < entries.size(); ++i)
        eachNeighbour(entries[i].x, entries[i].y, [&](int x, int y) {
            if (!entryAt(x, y) && wetByArray(x, y)) add(x, y, true);
        });

    // Bodies start only from corners gathered so far; the shore corners added below are dry and
    // begin none.
    const std::size_t flooded = entries.size();
    for (std::size_t start = 0; start < flooded; ++start) {
        if (entries[start].visited) continue;
        entries[start].visited = true;
        if (!entries[start].wet) continue;
        std::vector<std::size_t> body{start};
        float low = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < body.size(); ++i)
            eachNeighbour(entries[body[i]].x, entries[body[i]].y, [&](int x, int y) {
                // Each wet neighbour was gathered above, so one not yet known is dry. It is looked
                // up again after the add because the storage may have moved.
                if (!entryAt(x, y)) add(x, y, false);
                Entry& next = *entryAt(x, y);
                if (!next.wet) {
                    low = std::min(low, next.ground);
                } else if (!next.visited) {
                    next.visited = true;
                    body.push_back(std::size_t(&next - entries.data()));
                }
            });
        // A body with no dry shore in the array has no level to settle at; it keeps its water.
        if (low == std::numeric_limits<float>::max()) continue;
        // A lowest shore at 2.0 puts the surface at 1.7.
        const float level = low - kWetDepth;
        for (std::size_t member : body) {
            Entry& entry = entries[member];
            // With the surface at 1.7 a member at 1.0 stays under water, while one at 2.5 falls
            // dry and gets 2.0.
            entry.after = entry.ground - level <= kWetDepth ? level : entry.ground - kDryDepth;
            storeWater(*water, entry.x, entry.y, entry.after);
        }
    }

    for (Entry& entry : entries) {
        if (wetByArray(entry.x, entry.y)) continue;
        entry.after = entry.ground - kDryDepth;
        for (const auto& [dx, dy] : kNeighbours) {
            const std::int64_t nx = std::int64_t(entry.x) + dx;
            const std::int64_t ny = std::int64_t(entry.y) + dy;
            if (inArray(nx, ny) && wetByArray(int(nx), int(ny))) {
                // Beside water at 1.7 a shore at 2.0 gets 1.6 and lies 0.4 above it, so it stays
                // dry; at 1.7 it would sit right on the wet limit.
                entry.after = waterAt(int(nx), int(ny)) - kShoreStep;
                break;
            }
        }
        storeWater(*water, entry.x, entry.y, entry.after);
    }

    // Noted once at the end, so a corner stored several times gives one change and one that ends
    // as it began gives none.
    for (const Entry& entry : entries)
        if (entry.after != entry.before) changes_.noteWater(entry.x, entry.y, entry.before, entry.after);
}

} // namespace wrn::content
