#pragma once

#include "content/lot/lot.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

// The undo record of terrain edits: for each corner height and water height an edit changed, the value before
// the first change and after the last. Toggling it writes the stored values back and swaps them, so calls
// alternate between undo and redo.
namespace wrn::content {

// A corner of a lot level (or a tile by its lowest corner), in lot coordinates, on a storey.
struct TerrainCorner {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t level = 0; // storey number

    bool operator==(const TerrainCorner&) const = default;
};

class TerrainChanges {
public:
    struct Height {
        TerrainCorner corner;
        float before = 0;
        float after = 0;
    };

    // x and y are cells of the lot's water height array as they are, without the world-bounds offset.
    struct Water {
        std::int32_t x = 0;
        std::int32_t y = 0;
        float before = 0;
        float after = 0;
    };

    // A cell noted again keeps its first `before` and takes the new `after`.
    void noteHeight(TerrainCorner corner, float before, float after);
    void noteWater(std::int32_t x, std::int32_t y, float before, float after);

    std::vector<Height> heights() const; // ordered by x, then y, then level
    std::vector<Water> water() const;    // ordered by x, then y

    // Writes every `before` into the lot and swaps it with `after`. A grid the lot lacks leaves its entries as
    // they are; entries outside a grid are not written but still swapped.
    void toggle(Lot& lot);

private:
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, Height> heights_;
    std::map<std::pair<std::int32_t, std::int32_t>, Water> water_;
};

} // namespace wrn::content
