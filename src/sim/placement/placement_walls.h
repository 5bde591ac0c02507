#pragma once

#include "content/lot/lot.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace wrn::sim {

// A rectangle on the lot, in tiles.
struct GameRect {
    float minX = 0;
    float minY = 0;
    float maxX = 0;
    float maxY = 0;
};

// The lot's room walls as bits per tile, and what an object at a tile needs or may not have of them. Tiles are (x,
// y) with x the lot grids' second index and y their third; levels are storeys as the wall graph's points carry
// them. Reasons are placement reasons (the caller ors 0x10000 in).
class PlacementWalls {
public:
    // A tile's wall bits; they differ from the floor support's.
    static constexpr unsigned char kRunInY = 1;  // along the tile's edge at x
    static constexpr unsigned char kRunInX = 2;  // along the tile's edge at y
    static constexpr unsigned char kRising = 4;  // corner (x, y) to (x + 1, y + 1)
    static constexpr unsigned char kFalling = 8; // corner (x, y + 1) to (x + 1, y)

    struct Refusal {
        unsigned short reason = 0;
        float x = 0; // the middle of the side concerned
        float y = 0;
        bool operator==(const Refusal&) const = default;
    };
    struct Point {
        float x = 0;
        float y = 0;
        bool operator==(const Point&) const = default;
    };
    struct Edge {
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        bool operator==(const Edge&) const = default;
    };
    struct WallKey {
        int level = 0;
        int x = 0;
        int y = 0;
        unsigned char bit = 0;
        auto operator<=>(const WallKey&) const = default;
    };

    explicit PlacementWalls(const content::Lot& lot);

    // The byte of one of the three grids; 0 for an empty grid or a tile outside it.
    unsigned char at(const std::vector<unsigned char>& grid, int level, int x, int y) const;

    // The walls an object with these wall flags (object data 13) needs or may not have around tile (x, y) at the
    // placement facing. `partitionCounts` says whether a fence-like partition's layer value stands in for a needed
    // wall; it may be empty.
    std::optional<Refusal> sides(unsigned short wallFlags, int x, int y, int level, short facing, bool missingReadsOne,
                                 bool onlyPlainWalls, const std::function<bool(unsigned)>& partitionCounts) const;
    // Where a wall runs inside the rectangle; walls on its border don't count.
    std::optional<Point> crossing(const GameRect& rect, int level, bool onlyPlainWalls) const;
    // The edges the flags' need bits name at the tile, turned by the facing, in the side table's order.
    static std::vector<Edge> neededEdges(unsigned short wallFlags, int x, int y, short facing);

    int originX = 0; // the bounds box's minimum x and y, or 0
    int originY = 0;
    int sizeX = 0;
    int sizeY = 0;
    int baseLevel = 0;
    int levelCount = 0;
    std::vector<unsigned char> allWalls;          // ((level - baseLevel) × sizeX + x - originX) × sizeY + y - originY
    std::vector<unsigned char> layeredWalls;      // walls with a wall-layer entry
    std::vector<unsigned char> plainWalls;        // walls whose layer value is below 0x10000
    std::map<WallKey, std::uint32_t> layerValues; // the fence-like partitions' layer values

private:
    std::optional<std::size_t> cell(std::int64_t level, std::int64_t x, std::int64_t y) const {
        std::int64_t gridLevel = level - baseLevel, gridX = x - originX, gridY = y - originY;
        if (allWalls.empty() || gridLevel < 0 || gridLevel >= levelCount || gridX < 0 || gridX >= sizeX || gridY < 0 ||
            gridY >= sizeY)
            return std::nullopt;
        return static_cast<std::size_t>((gridLevel * sizeX + gridX) * sizeY + gridY);
    }
    // `layerValue` is null for a wall without a wall-layer entry.
    void mark(const wallgraph::Point& from, const wallgraph::Point& to, const std::uint32_t* layerValue);
    // The tiles (x + i × stepX, y + i × stepY) for i below count.
    struct Run {
        int level = 0;
        std::int64_t x = 0;
        std::int64_t y = 0;
        int stepX = 0;
        int stepY = 0;
        std::int64_t count = 0;
        unsigned char bit = 0;
    };
    void markRun(const Run& run, const std::uint32_t* layerValue);
};

} // namespace wrn::sim
