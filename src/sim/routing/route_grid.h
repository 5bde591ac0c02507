#pragma once

#include "sim/routing/route_door.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace wrn::sim {

// An axis-aligned rectangle in tiles, x0 <= x1 and y0 <= y1.
struct RouteRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    bool operator==(const RouteRect&) const = default; // exact: -0.0 equals 0.0, a NaN equals nothing
};

// What made a route item.
enum class RouteItemKind : std::uint16_t {
    Doorway = 0,  // a door's opening: cells holding one ignore the blocking items beside it
    DoorSide = 1, // the zones on either side of a door, applied by the route search from the door's state
    Floor = 2,    // floor tiles and the strips and corners where a floor ends
    ObjectFootprint = 101,
    Wall = 102, // walls and fences that stop walking, with their rings
    ZoraRing = 103,
    FencePost = 105,
    JointPost = 106, // where a wall ends or turns
};

struct RouteItem {
    RouteRect rect;
    float cost = 1.0f;      // 1 is plain floor; FLT_MAX for what nothing may cross
    std::int32_t block = 0; // 0 and 1 may be walked through, 2 and more block
    RouteItemKind kind = RouteItemKind::Floor;
    bool floor = false;                // a Zora may stand on it
    std::uint32_t id = 0;              // of the object, Zora, door or wall that made it; with `kind` it names one owner
    std::optional<RouteDoor> doorSpan; // for a door's items
    bool costFromCaller = false;       // the cost is asked of the caller by `id` (a door's current state)
    bool skipInTheWay = false;         // never reported as an object in a Zora's way
    bool exactOverlap = false;         // met in the in-the-way test only by overlap, never by clearance

    bool operator==(const RouteItem&) const = default;
};

// An item of no door and none of the three flags; floor items set `floor` themselves.
inline RouteItem routeItemOf(RouteItemKind kind, const RouteRect& rect, float cost, std::int32_t block, unsigned id) {
    RouteItem item;
    item.rect = rect;
    item.cost = cost;
    item.block = block;
    item.kind = kind;
    item.id = id;
    return item;
}

// The rectangle grown by `margin` on every side.
inline RouteRect grown(const RouteRect& rect, float margin) {
    return {rect.x0 - margin, rect.y0 - margin, rect.x1 + margin, rect.y1 + margin};
}

// The caller's cost of an item by its id, for items with `costFromCaller`; none leaves the item as it is.
using RouteCostFunction = std::function<std::optional<float>(unsigned)>;

// The route items of one level in a region quadtree that refines only where item edges fall. Cells and items
// refer to each other by index; the root is cell 0 and covers the square from 0 to the root size.
class RouteGrid {
public:
    // One cache line a cell: a search reads many leaves once each, so each costs one miss.
    struct alignas(64) Cell {
        int depth = 0;
        int x = 0; // column and row counted in cells of this one's size
        int y = 0;
        float size = 0.0f;
        std::array<int, 4> children{-1, -1, -1, -1}; // low-x low-y, high-x low-y, low-x high-y, high-x high-y
        std::vector<int> items;                      // held by leaves only
        // The leaf's passage, kept by `passage` until its items change (see `keptPassage`).
        mutable std::int32_t keptBlock = kPassageUnknown;
        mutable float keptCost = 0.0f;

        bool isLeaf() const { return children[0] < 0; }
        RouteRect bounds() const;
    };

    // What one leaf allows: block 0 or 1 with the cost factor of walking through, or a block of 2 and more with
    // cost FLT_MAX; block 17 means the cell has no floor.
    struct Passage {
        std::int32_t block = 0;
        float cost = 1.0f;
    };

    static constexpr std::int32_t kNoFloor = 17;
    // A cell's kept block before `passage` has worked it out, and for a leaf whose answer is never kept.
    static constexpr std::int32_t kPassageUnknown = -1;
    static constexpr std::int32_t kPassageNotKept = -2;

    std::vector<Cell> cells;
    std::vector<RouteItem> items;
    float width = 1.0f; // tiles, each clamped to 1..256
    float height = 1.0f;
    int maxDepth = 0; // the depth of the smallest cells, 1/8 tile

    RouteGrid(float width, float height);

    float rootSize() const { return cells[0].size; }

    static bool accepts(const RouteItem& item);
    // Drops an item that `accepts` refuses without a word.
    void add(const RouteItem& item);
    bool insert(int item, int cell);
    void split(int cell); // a leaf above the smallest size

    // Removes every item of that kind whose id is among `ids` (in any order).
    void remove(RouteItemKind kind, std::span<const unsigned> ids);
    bool removeFrom(int cell, int item, bool& merged);
    void rename(int cell, int from, int to);
    bool mayMerge(int cell, int item);
    void dropUnusedCells();

    std::vector<RouteItem> itemsOf(RouteItemKind kind, unsigned id) const;
    // The leaf holding a point, or -1 outside the root square (points past width and height inside it count).
    int leafAt(float x, float y) const;
    // Kept in the leaf where its items alone decide it, so a grid must not be asked from two threads at once.
    Passage passage(const Cell& cell, const RouteCostFunction* costFor) const;
    // Whether `passage` keeps the leaf's answer (asked once before): none of its items has its cost asked of the
    // caller or belongs to a door, whose state the search weighs.
    static bool keptPassage(const Cell& cell) { return cell.keptBlock >= 0; }

private:
    bool validCell(int cell) const { return cell >= 0 && cell < static_cast<int>(cells.size()); }
    bool validItem(int item) const { return item >= 0 && item < static_cast<int>(items.size()); }
    bool takes(const Cell& cell, const RouteRect& rect) const;
    bool insertIntoChildren(int item, int cell);
    Passage workOutPassage(const Cell& cell, const RouteCostFunction* costFor, bool& plain) const;
    static void forgetPassage(Cell& cell) { cell.keptBlock = kPassageUnknown; }

    // Each cell's parent (-1 for the root), and the cells merges have cut off since the last compaction: they let
    // `dropUnusedCells` move only the cells after the first dropped one instead of walking the whole tree.
    std::vector<int> parents_{-1};
    std::vector<int> dropped_;
};

} // namespace wrn::sim
