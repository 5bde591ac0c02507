#pragma once

#include "content/lot/lot.h"
#include "sim/rooms/room_map.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace wrn::sim {

// What the caller's partition lookup says of a wall type value or a fence type.
struct PartitionSupport {
    bool holdsFloor = false;
    std::uint8_t kind = 0; // 0 a wall type, 1 a fence type
};

// Which tiles above the ground storey may carry floor: those held up by a holding wall or fence post below, a
// column, a room below, or a floored neighbour held up nearby. Built once from a lot, which it borrows and never
// changes. Tiles are (level, x, y) with level a grid index of the lot and x, y the grids' second and third indexes.
class FloorSupport {
public:
    struct ColumnTile {
        int level = 0; // grid index
        int x = 0;
        int y = 0;
    };
    using PartitionLookup = std::function<std::optional<PartitionSupport>(unsigned)>;
    // A column candidate's column value by its type GUID; none for a type that is no candidate.
    using ColumnLookup = std::function<std::optional<unsigned short>(unsigned)>;

    // An empty lookup skips the part that needs it: holding walls and posts, or the lot's columns.
    FloorSupport(const content::Lot& lot, const PartitionLookup& partition, const ColumnLookup& columnValue);

    // Replaces the columns with the listed tiles; tiles off the grid are skipped.
    void setColumns(const std::vector<ColumnTile>& tiles);

    bool allowed(int level, int x, int y) const;

    bool inBounds(int level, int x, int y) const;
    bool insideEdge(int x, int y) const;
    // The tile's four corner heights are exactly equal; false without a height grid.
    bool level(int level, int x, int y) const;
    // A column below, or a quarter of the mask (bit q for quarter q) in a load-bearing room below.
    bool regionBelow(int level, int x, int y, int quarterMask) const;
    // A holding wall along the tile or a holding post at its corners, on the level below.
    bool wallsBelow(int level, int x, int y) const;
    bool floored(int level, int x, int y, int quarter) const;

    const content::Lot* lot;
    int groundLevel = 0;
    int sizeX = 0;
    int sizeY = 0;
    int levels = 0;
    std::optional<content::WorldBounds> bounds;
    std::optional<RoomMap> rooms; // of wall graph 6, the load-bearing walls
    // Per tile: bit 1 a holding wall along the edge at y, 2 along the edge at x, 4 a diagonal from corner (x, y)
    // to (x + 1, y + 1), 8 one from (x, y + 1) to (x + 1, y).
    std::vector<std::uint8_t> wallBits;
    std::vector<std::uint8_t> posts;   // per tile corner: 1 under a floor-holding fence post
    std::vector<std::uint8_t> columns; // per tile: 1 under a column

    static constexpr std::uint8_t kRunInX = 1;
    static constexpr std::uint8_t kRunInY = 2;
    static constexpr std::uint8_t kRising = 4;
    static constexpr std::uint8_t kFalling = 8;

private:
    bool inGrid(int level, int x, int y) const {
        return level >= 0 && level < levels && x >= 0 && x < sizeX && y >= 0 && y < sizeY;
    }
    // Within the grid's tiles and, with bounds, inside them.
    bool looked(int x, int y) const;
    std::size_t tileAt(int level, int x, int y) const {
        return (static_cast<std::size_t>(level) * sizeX + x) * sizeY + y;
    }
    std::size_t cornerAt(int level, int x, int y) const {
        return (static_cast<std::size_t>(level) * (sizeX + 1) + x) * (sizeY + 1) + y;
    }
    // What `allowed` reads around one level, found once for the many tiles it asks about: the tiles it looks at, the
    // level's floors and, on the level below, what regionBelow and wallsBelow read; null where there is none.
    struct View {
        int sizeX = 0, sizeY = 0;
        int lowX = 0, highX = -1, lowY = 0, highY = -1; // the looked-at tiles, inclusive
        const std::uint8_t* floors = nullptr;           // the level's floor cells, when all are there
        const std::uint8_t* columns = nullptr;
        const std::uint8_t* wallBits = nullptr;
        const std::uint8_t* posts = nullptr;
        const std::uint32_t* rooms = nullptr; // the load-bearing room level's quarters
        int roomSizeX = 0, roomSizeY = 0;
        bool roomsCoverGrid = false; // the room level holds every tile of the grid

        bool looked(int x, int y) const { return x >= lowX && x <= highX && y >= lowY && y <= highY; }
        bool region(int x, int y, int quarterMask) const;
        // region for a tile on the grid, as `allowed` asks about.
        bool regionOnGrid(int x, int y, int quarterMask) const;
        bool roomAt(int x, int y, int quarterMask) const; // for a tile on the room level
        bool walls(int x, int y) const;
        // walls for any tile of the 3 x 3 block around a tile inside the grid's edge.
        bool blockWalls(int x, int y) const;
    };
    View view(int level) const;
    void markColumns(const ColumnLookup& columnValue);
    void markWalls(const PartitionLookup& partition);
    void markPosts(const PartitionLookup& partition);
    enum class Neighbours { carry, floored, none };
    bool floorAt(const View& around, int level, int x, int y, int quarter) const;
    Neighbours sideNeighbours(int level, int x, int y, const View& around) const;
    // Support in the ring two tiles away, or holding walls and posts under the 3 x 3 block.
    bool heldNearby(int level, int x, int y, const View& around) const;

    const array3d::Array3D* floors_ = nullptr;
    const array3d::Array3D* heights_ = nullptr;
    int storeyZero_ = 0; // the grid index of storey 0, which the load-bearing rooms' levels count from
};

} // namespace wrn::sim
