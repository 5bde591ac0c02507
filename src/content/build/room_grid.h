#pragma once

#include "formats/lot/array3d.h"

#include <cstdint>
#include <map>
#include <tuple>

// Rooms per tile quarter, and the small value types every wall-building subject shares.
namespace wrn::content {

// Quarter masks: 1, 2, 4, 8 are the triangles against a tile's low-x, high-y, high-x and low-y sides; 3 and 12 are
// the halves cut by the diagonal from (x, y) to (x + 1, y + 1), 6 and 9 those cut by the other diagonal.
struct TileQuarter {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t level = 0; // storey number
    std::uint8_t quarters = 0;

    friend bool operator==(const TileQuarter&, const TileQuarter&) = default;
};

// A directed wall between two lattice corners; its left side is the one (y2 - y1, -(x2 - x1)) points to.
struct WallSegment {
    float x1 = 0;
    float y1 = 0;
    float x2 = 0;
    float y2 = 0;
    std::int32_t level = 0;

    WallSegment reversed() const { return {x2, y2, x1, y1, level}; }
    friend bool operator==(const WallSegment&, const WallSegment&) = default;
};

// The tiles and storeys that walls may touch, inclusive; filled from the lot's world bounds.
struct WallBounds {
    std::int32_t minX = 0;
    std::int32_t minY = 0;
    std::int32_t minLevel = 0;
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    std::int32_t maxLevel = 0;
};

constexpr std::uint16_t kNoRoom = 0xFFFF;

// The quarter against a one-tile segment's left side, found from the tile at the segment's smaller end.
TileQuarter leftQuarter(const WallSegment& segment);

// The single quarter holding a point; the main diagonal belongs to the 1/2 side, the other to the 2/4 side.
TileQuarter quarterAt(float x, float y, int level);

// The quarter across side 0, 1 or 2 of a single quarter or a half, on the same storey. For a quarter, sides 0 and 1
// cross the diagonals to the next quarter round the tile (0 forward in the order 1, 2, 4, 8) and side 2 the tile's
// side; for a half, sides 0 and 1 cross its tile sides and side 2 the diagonal.
TileQuarter neighbour(const TileQuarter& quarter, int side);

// Edits one of the lot's room grids in place: cells of four 16-bit room numbers, one per quarter bit 1, 2, 4, 8.
// A grid whose cells are not 8 bytes is treated as absent.
class RoomGrid {
public:
    struct Queued {
        std::uint16_t room = kNoRoom;
        bool noSpread = false; // the flood never starts here
    };
    using Key = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int8_t>; // level, x, y, mask

    RoomGrid(array3d::Array3D& rooms, int baseLevel, WallBounds bounds);

    std::uint8_t* cell(int level, int x, int y);
    const std::uint8_t* cell(int level, int x, int y) const;
    std::uint16_t roomAt(const TileQuarter& quarter) const;
    void set(std::uint16_t room, const TileQuarter& quarter);
    bool inBounds(float x, float y) const;

    // Seeds go in the queue and are written and flooded together, so no flood crosses the new boundary.
    void queue(const WallSegment& segment, std::uint16_t room);
    void flush();
    void spread(std::uint16_t from, std::uint16_t to, const TileQuarter& start);

    const std::map<Key, Queued>& queued() const { return queued_; }
    const WallBounds& bounds() const { return bounds_; }
    int baseLevel() const { return baseLevel_; }

private:
    array3d::Array3D* rooms_; // the lot's; it outlives this grid
    int baseLevel_ = 0;
    WallBounds bounds_;
    std::map<Key, Queued> queued_;
};

} // namespace wrn::content
