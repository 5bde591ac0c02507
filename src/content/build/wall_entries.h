#pragma once

#include "content/build/room_grid.h"
#include "formats/lot/wall_layer.h"

#include <cstdint>
#include <vector>

// What the wall manager's files share: the layer indices and the entry list helpers.
namespace wrn::content::walls {

// Indices into the manager's layers, in the order of the lot's wall graph instances.
enum LayerIndex : int {
    kFloorToFloor = 0,      // drawn walls of span 1
    kBasedCeiling = 1,      // drawn walls of span 4
    kFloorToRoof = 2,       // drawn walls of span 2
    kArches = 3,            // fence arches
    kLightBlocking = 4,     // with the light room grid
    kLoadBearing = 5,       // with the support room grid
    kPlacementBlocking = 6, // with the placement room grid; stage sides too
    kAllWalls = 7,          // every wall and fence: its edge ids key the wall entries
    kHalfWalls = 8,
    kKeepsLight = 9, // never added to
    kStageSides = 10,
    kStageHalfWalls = 11,
};

// Entry lists are ordered by id where the manager inserts, but records written elsewhere may not be: reading and
// erasing take the first match from the start.
inline walllayer::Entry* firstEntry(std::vector<walllayer::Entry>& entries, std::uint32_t id) {
    for (walllayer::Entry& entry : entries)
        if (entry.wallId == id) return &entry;
    return nullptr;
}

inline const walllayer::Entry* firstEntry(const std::vector<walllayer::Entry>& entries, std::uint32_t id) {
    return firstEntry(const_cast<std::vector<walllayer::Entry>&>(entries), id);
}

inline void eraseFirstEntry(std::vector<walllayer::Entry>& entries, std::uint32_t id) {
    if (walllayer::Entry* entry = firstEntry(entries, id)) entries.erase(entries.begin() + (entry - entries.data()));
}

// A binary search for the first entry not below the id, which overwrites an entry of that id or goes before it.
inline void insertEntry(std::vector<walllayer::Entry>& entries, const walllayer::Entry& entry) {
    std::size_t low = 0;
    std::size_t high = entries.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        if (entries[middle].wallId < entry.wallId)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < entries.size() && entries[low].wallId == entry.wallId)
        entries[low] = entry;
    else
        entries.insert(entries.begin() + std::ptrdiff_t(low), entry);
}

inline std::uint16_t patternOf(std::int16_t stored) { return static_cast<std::uint16_t>(stored); }

inline std::int16_t storedPattern(std::uint16_t id) { return static_cast<std::int16_t>(id); }

// Whether a segment can stand in a layer as a wall: its ends are finite, inside the range stored points may take,
// and so far apart that no vertex could match both.
bool segmentFits(const WallSegment& segment);

bool runsAsStored(const WallSegment& a, const WallSegment& b);

} // namespace wrn::content::walls
