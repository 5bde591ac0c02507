/*
 * Turns one storey of a lot into route items: a cost rectangle for each walkable tile, blocking
 * rectangles for ground that lies under water or a low floor, and thin strips where the walkable
 * area ends. floorRouteItems limits the grid to 256 tiles a side and hands it to a FloorItems that
 * lives for that one call. A first pass over the tiles lays costs and blocks and records which
 * tiles are walkable; the second reads that record to find the edges, so the two can't be merged.
 * The height, cover and water grids may be null and matter on the ground storey only.
 */
#include "sim/routing/lot_route_items.h"

#include "diag/log.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <limits>
#include <string_view>

namespace wrn::sim {

namespace {

constexpr int kLargestSide = 256; // tiles a route grid covers along either axis

constexpr float kBareGroundCost = 1.3f;
constexpr float kFloorCost = 1.0f;
constexpr float kRoadCost = 4.0f;
constexpr std::string_view kRoadPrefix = "road_";

constexpr float kEdgeWidth = 0.125f; // of the strips and corner squares where a floor ends
constexpr float kEdgeCost = 1.0f;
constexpr std::int32_t kEdgeBlock = 2;

constexpr float kBlockedRing = 0.125f;
constexpr float kBlockedRingCost = 1.0f;
constexpr std::int32_t kUnderWaterBody = 15;
constexpr std::int32_t kUnderWaterRing = 14;
constexpr std::int32_t kLowFloorBody = 7;
constexpr std::int32_t kLowFloorRing = 6;
constexpr float kStandingRoom = 3.0f; // a floor less than this above the ground leaves no room beneath
// Keeps rounding in the heights from blocking a gap that is meant to be 3: 2.9995 + 0.001 is not
// below 3 and passes, 2.99 + 0.001 is and blocks.
constexpr float kHeightSlack = 0.001f;

constexpr int kQuarters = 4;

struct Offset {
    int dx = 0;
    int dy = 0;
};

// A tile's corners in the order the blocking tests try them.
constexpr std::array<Offset, 4> kCorners{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
// The diagonals whose corner squares an upper floor gets, in the order they are laid.
constexpr std::array<Offset, 4> kDiagonals{{{-1, 1}, {1, 1}, {-1, -1}, {1, -1}}};

struct Blocking {
    std::int32_t body = 0;
    std::int32_t ring = 0;
};

// A storey's grid level, or -1 (a level no grid holds) when it lies outside the int range.
int gridLevelOf(int storey, int firstLevel) {
    // Subtracted in 64 bits because two ints far apart would overflow. With a first level of -1,
    // storey 0 is grid level 1 and storey -2 gives -1.
    const std::int64_t index = std::int64_t(storey) - firstLevel;
    return index < 0 || index > std::numeric_limits<int>::max() ? -1 : int(index);
}

// Refers to the caller's grids and patterns without copying them, so it must not outlive them.
// make moves the items out and is meant to run once.
class FloorItems {
public:
    FloorItems(const array3d::Array3D& floors, const array3d::Array3D* heights, const array3d::Array3D* covered,
               const std::map<std::uint16_t, stringmap::Entry>& patterns, int level, int firstLevel, int columns,
               int rows, const terrain::Array2D* water)
        : floors_(floors), heights_(heights), covered_(covered), patterns_(patterns), water_(water),
          ground_(level == 0), floorLevel_(gridLevelOf(level, firstLevel)), groundLevel_(gridLevelOf(0, firstLevel)),
          upperLevel_(gridLevelOf(1, firstLevel)), columns_(columns), rows_(rows),
          walkable_(std::size_t(columns) * std::size_t(rows), false) {}

    std::vector<RouteItem> make() {
        for (int x = 0; x < columns_; ++x)
            for (int y = 0; y < rows_; ++y)
                tile(x, y);
        // Needs the finished record: a tile also asks about neighbours with a higher x or y, which
        // the first pass reaches after the tile itself.
        for (int x = 0; x < columns_; ++x)
            for (int y = 0; y < rows_; ++y)
                if (walkable(x, y)) edges(x, y);
        return std::move(items_);
    }

private:
    void tile(int x, int y) {
        const bool floored = isFloored(floorLevel_, x, y);
        const RouteRect whole{float(x), float(y), float(x + 1), float(y + 1)};
        if (ground_) {
            if (const std::optional<Blocking> blocking = blockingAt(x, y)) {
                add(whole, FLT_MAX, blocking->body);
                add(grown(whole, kBlockedRing), kBlockedRingCost, blocking->ring);
                // Floor laid on blocked ground keeps the tile walkable and adds its usual cost
                // item to the blocking ones; bare blocked ground ends here and stays unwalkable.
                if (!floored) return;
            }
        }
        // On any storey but 0, those below ground included, a tile without floor gets no item at
        // all.
        if (!floored && !ground_) return;
        walkable_[index(x, y)] = true;
        // Road is tested first, so a tile with a single road quarter costs 4 over its whole area;
        // bare ground costs 1.3 and other floor 1.
        add(whole, isRoad(floorLevel_, x, y) ? kRoadCost : floored ? kFloorCost : kBareGroundCost, 0);
    }

    // Strips lie inside the tile, along each side that has no neighbour. If tile (5, 2) has none
    // at x + 1, the strip runs from (5.875, 2) to (6, 3).
    void edges(int x, int y) {
        const float left = float(x);
        const float low = float(y);
        if (!neighbour(x - 1, y)) add({left, low, left + kEdgeWidth, low + 1.0f}, kEdgeCost, kEdgeBlock);
        if (!neighbour(x + 1, y)) add({left + 1.0f - kEdgeWidth, low, left + 1.0f, low + 1.0f}, kEdgeCost, kEdgeBlock);
        if (!neighbour(x, y - 1)) add({left, low, left + 1.0f, low + kEdgeWidth}, kEdgeCost, kEdgeBlock);
        if (!neighbour(x, y + 1)) add({left, low + 1.0f - kEdgeWidth, left + 1.0f, low + 1.0f}, kEdgeCost, kEdgeBlock);
        if (ground_) return;
        for (const Offset& diagonal : kDiagonals) {
            // An inner corner: both side neighbours are walkable, so no strip marks the spot, yet
            // the tile diagonally between them is not. For tile (5, 5) and diagonal (1, 1) the
            // square runs from (5.875, 5.875) to (6, 6).
            if (!walkable(x + diagonal.dx, y) || !walkable(x, y + diagonal.dy) ||
                walkable(x + diagonal.dx, y + diagonal.dy))
                continue;
            const float x0 = diagonal.dx < 0 ? left : left + 1.0f - kEdgeWidth;
            const float y0 = diagonal.dy < 0 ? low : low + 1.0f - kEdgeWidth;
            add({x0, y0, x0 + kEdgeWidth, y0 + kEdgeWidth}, kEdgeCost, kEdgeBlock);
        }
    }

    // The ground storey runs to the lot's border; an upper floor ends wherever the next tile has no floor.
    bool neighbour(int x, int y) const {
        // Ground tiles therefore get no strip toward a blocked tile in the middle of the lot;
        // there the ring laid around the blocked tile is the only margin.
        if (ground_) return inside(x, y);
        return walkable(x, y);
    }

    // Water is tested first, so a tile that is both under water and under a low floor gets the
    // water codes.
    std::optional<Blocking> blockingAt(int x, int y) const {
        if (underWater(x, y)) return Blocking{kUnderWaterBody, kUnderWaterRing};
        if (underLowFloor(x, y)) return Blocking{kLowFloorBody, kLowFloorRing};
        return std::nullopt;
    }

    // One corner strictly below the surface is enough; ground level with the water counts as dry.
    // A corner missing from either grid is passed over.
    bool underWater(int x, int y) const {
        if (!water_ || !heights_) return false;
        for (const Offset& corner : kCorners) {
            // The water grid is read by row, then column.
            const std::optional<float> surface = water_->f32(y + corner.dy, x + corner.dx);
            const std::optional<float> ground = heightAt(groundLevel_, x + corner.dx, y + corner.dy);
            if (surface && ground && *ground < *surface) return true;
        }
        return false;
    }

    // Ground wholly beneath a covered floor of storey 1 that lies too low to walk under.
    bool underLowFloor(int x, int y) const {
        if (!covered_ || !heights_) return false;
        const std::span<const std::uint8_t> quarters = covered_->at(upperLevel_, y, x);
        // A cover cell that isn't exactly four bytes, such as one outside the grid, counts as
        // uncovered and blocks nothing.
        if (quarters.size() != kQuarters) return false;
        for (int quarter = 0; quarter < kQuarters; ++quarter)
            if (floors_.i16(upperLevel_, y, x, std::size_t(quarter)) == 0 || quarters[std::size_t(quarter)] == 0)
                return false;
        // One low corner blocks the whole tile. Corners whose height is unknown on either level
        // are passed over, so without any known pair the tile stays open.
        for (const Offset& corner : kCorners) {
            const std::optional<float> below = heightAt(groundLevel_, x + corner.dx, y + corner.dy);
            const std::optional<float> above = heightAt(upperLevel_, x + corner.dx, y + corner.dy);
            if (below && above && *above - *below + kHeightSlack < kStandingRoom) return true;
        }
        return false;
    }

    // A corner height the grid holds; the grid's accessors answer 0 outside it, which is no height.
    std::optional<float> heightAt(int level, int x, int y) const {
        // Reads through heights_ without a null test; callers must have made that test already.
        if (heights_->at(level, y, x).size() < sizeof(float)) return std::nullopt;
        return heights_->f32(level, y, x, 0);
    }

    bool isFloored(int level, int x, int y) const {
        for (int quarter = 0; quarter < kQuarters; ++quarter)
            if (floors_.i16(level, y, x, std::size_t(quarter)) != 0) return true;
        return false;
    }

    bool isRoad(int level, int x, int y) const {
        for (int quarter = 0; quarter < kQuarters; ++quarter) {
            // Ids are read as signed 16-bit values but keyed unsigned, so without the cast an id
            // above 32767 would come out negative and not match by value.
            const auto pattern = patterns_.find(std::uint16_t(floors_.i16(level, y, x, std::size_t(quarter))));
            if (pattern != patterns_.end() && pattern->second.name.starts_with(kRoadPrefix)) return true;
        }
        return false;
    }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < columns_ && y < rows_; }
    bool walkable(int x, int y) const { return inside(x, y) && walkable_[index(x, y)]; }
    // Valid only for tiles inside the grid, which is why walkable tests inside before it.
    std::size_t index(int x, int y) const { return std::size_t(x) * std::size_t(rows_) + std::size_t(y); }

    void add(const RouteRect& rect, float cost, std::int32_t block) {
        RouteItem item = routeItemOf(RouteItemKind::Floor, rect, cost, block, 0);
        item.floor = true;
        items_.push_back(item);
    }

    const array3d::Array3D& floors_;
    const array3d::Array3D* heights_;
    const array3d::Array3D* covered_;
    const std::map<std::uint16_t, stringmap::Entry>& patterns_;
    const terrain::Array2D* water_;
    bool ground_;
    int floorLevel_; // grid levels of this storey, the ground and the storey above it
    int groundLevel_;
    int upperLevel_;
    int columns_;
    int rows_;
    std::vector<bool> walkable_; // column by column
    std::vector<RouteItem> items_;
};

} // namespace

std::vector<RouteItem> floorRouteItems(const array3d::Array3D& floors, const array3d::Array3D* heights,
                                       const array3d::Array3D* covered,
                                       const std::map<std::uint16_t, stringmap::Entry>& patterns, int level,
                                       int firstLevel, int columns, int rows, const terrain::Array2D* water) {
    if (columns < 1 || rows < 1) return {};
    if (columns > kLargestSide || rows > kLargestSide) {
        WRN_WARN_ONCE("routing: a floor grid larger than 256 tiles is routed only up to 256");
        // Tiles past the limit get no items, and tile 255 becomes the last one: on the ground
        // storey its far side gets an edge strip as if the lot ended there.
        columns = std::min(columns, kLargestSide);
        rows = std::min(rows, kLargestSide);
    }
    return FloorItems(floors, heights, covered, patterns, level, firstLevel, columns, rows, water).make();
}

} // namespace wrn::sim
