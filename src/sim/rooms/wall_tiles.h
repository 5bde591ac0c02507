#pragma once

#include "content/lot/lot.h"
#include "sim/rooms/wall_queries.h"

#include <array>
#include <compare>
#include <cstdint>
#include <map>

namespace wrn::sim {

// The lot's walls as one byte of bits per tile, for every tile that a wall borders or crosses. Tiles are whole
// numbers in the objects' (x, y) frame, levels count from 0; a tile never entered has no bits. An edge wall marks
// the tiles on both of its sides.
class WallTiles : public WallQueries {
public:
    static constexpr std::uint8_t kLowY = 0x01;    // (x, y) to (x + 1, y)
    static constexpr std::uint8_t kLowX = 0x02;    // (x, y) to (x, y + 1)
    static constexpr std::uint8_t kHighY = 0x04;   // (x, y + 1) to (x + 1, y + 1)
    static constexpr std::uint8_t kHighX = 0x08;   // (x + 1, y) to (x + 1, y + 1)
    static constexpr std::uint8_t kFalling = 0x10; // (x, y + 1) to (x + 1, y)
    static constexpr std::uint8_t kRising = 0x20;  // (x, y) to (x + 1, y + 1)
    static constexpr float kMaxCoordinate = 256.0f;
    // The order in which a tile's walls are tried.
    static constexpr std::array<std::uint8_t, 6> kBitOrder{kLowY, kLowX, kHighY, kHighX, kFalling, kRising};

    struct Tile {
        int level = 0;
        int x = 0;
        int y = 0;
        auto operator<=>(const Tile&) const = default;
    };

    // Every wall of the lot's wall graph; the walls that a wall-layer entry with a zero upper style half names; the
    // walls that any entry names. Each is empty without a wall graph.
    static WallTiles fromLot(const content::Lot& lot);
    static WallTiles builtWalls(const content::Lot& lot);
    static WallTiles coveredWalls(const content::Lot& lot);

    // One straight or diagonal wall from (x0, y0) to (x1, y1). Walls reaching past 256 tiles or longer than 256 are
    // left out with a warning.
    void add(int level, float x0, float y0, float x1, float y1);
    void mark(int level, int x, int y, std::uint8_t bits) { tiles_[{level, x, y}] |= bits; }
    std::uint8_t at(int level, int x, int y) const {
        auto found = tiles_.find({level, x, y});
        return found == tiles_.end() ? 0 : found->second;
    }
    // Ordered by level, then x, then y.
    const std::map<Tile, std::uint8_t>& tiles() const { return tiles_; }

    std::uint32_t tileWallBits(int level, int tileX, int tileY) const override { return at(level, tileX, tileY); }
    float wallDistance(int level, float x, float y) const override;
    bool crossesWall(int level, float fromX, float fromY, float toX, float toY) const override;
    bool touchesWall(int level, float fromX, float fromY, float toX, float toY) const override;

private:
    std::map<Tile, std::uint8_t> tiles_;
};

// One wall of a tile's bits, from its first end to its second.
struct WallSegment {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
};

// The wall that one bit of tile (x, y) stands for.
WallSegment tileWall(int x, int y, std::uint8_t bit);
// Whether each segment's two ends lie strictly on opposite sides of the other's line.
bool segmentsCross(const WallSegment& a, const WallSegment& b);
// Whether the two segments meet at all, ends and overlaps along one line included.
bool segmentsMeet(const WallSegment& a, const WallSegment& b);

// How far the point is from the nearest wall of its own tile; infinity with none, for tiles 1000000 or more from
// the origin and for a NaN.
float wallDistanceOnTile(const WallTiles& tiles, int level, float x, float y);
// Whether the segment properly crosses a wall of the tiles its box covers, the box clamped to 0..256.
bool wallCrosses(const WallTiles& tiles, int level, float x0, float y0, float x1, float y1);
// As wallCrosses, but a wall counts when the segment meets it at all.
bool wallTouches(const WallTiles& tiles, int level, float x0, float y0, float x1, float y1);

} // namespace wrn::sim
