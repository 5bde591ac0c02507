#include "sim/routing/lot_route_items.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace wrn::sim {

namespace {

constexpr float kHalfThickness = 0.075f; // of a straight wall, either side of its line
constexpr float kWallRing = 0.12499f;    // just under an eighth, so a ring never reaches the next eighth line
constexpr std::int32_t kWallBody = 15;
constexpr std::int32_t kWallRingBlock = 14;
constexpr std::int32_t kFenceBody = 13;
constexpr std::int32_t kFenceRingBlock = 12;
constexpr std::uint32_t kFirstFenceStyle = 0x10000;

constexpr int kLongestDiagonal = 256; // tiles a 45-degree wall may run
constexpr int kDiagonalSquares = 16;  // per tile, each 1/16 on a side
constexpr float kSquareSide = 1.0f / kDiagonalSquares;

constexpr float kPostHalfSide = 0.3f;
constexpr float kPostCost = 12.0f;
// A point whose walls leave a gap wider than this (189 degrees) stands out and gets a post.
constexpr double kWideGap = 3.2986722862692828;

// Both ends in route axes: x is the point's second coordinate, y its first.
struct WallEnds {
    float ax = 0.0f;
    float ay = 0.0f;
    float bx = 0.0f;
    float by = 0.0f;
};

// The storey and the two ends, lower by x and then y first, so a wall and its reverse share a key.
using SegmentKey = std::tuple<int, float, float, float, float>;

struct Direction {
    float dx = 0.0f;
    float dy = 0.0f;
};

enum class Slope { Rising, Falling };

bool isWhole(float value) { return std::isfinite(value) && std::floor(value) == value; }

std::optional<WallEnds> endsOf(const wallgraph::Wall& wall, const wallgraph::PointIndex& points, int level) {
    const wallgraph::Point* first = points(wall.from);
    const wallgraph::Point* second = points(wall.to);
    if (!first || !second || first->level != level) return std::nullopt;
    const WallEnds ends{first->y, first->x, second->y, second->x};
    if (!std::isfinite(ends.ax) || !std::isfinite(ends.ay) || !std::isfinite(ends.bx) || !std::isfinite(ends.by))
        return std::nullopt;
    return ends;
}

SegmentKey keyOf(int level, const WallEnds& ends) {
    std::pair<float, float> a{ends.ax, ends.ay};
    std::pair<float, float> b{ends.bx, ends.by};
    if (b < a) std::swap(a, b);
    return {level, a.first, a.second, b.first, b.second};
}

// Bearing atan2(dx, dy), with a direction straight along y worth 0 forwards and pi backwards whatever the sign
// of its zero.
double bearingOf(const Direction& direction) {
    if (direction.dx == 0.0f) return direction.dy > 0.0f ? 0.0 : std::numbers::pi;
    return std::atan2(double(direction.dx), double(direction.dy));
}

// Whether a point with these wall directions is a wall's end or a corner sharper than a straight run.
bool hasWideGap(std::vector<Direction> directions) {
    if (directions.size() == 1) return true;
    std::stable_sort(directions.begin(), directions.end(),
                     [](const Direction& a, const Direction& b) { return bearingOf(a) < bearingOf(b); });
    for (std::size_t i = 0; i < directions.size(); ++i) {
        const Direction& a = directions[i];
        const Direction& b = directions[(i + 1) % directions.size()];
        double gap = std::atan2(double(a.dy) * b.dx - double(b.dy) * a.dx, double(a.dy) * b.dy + double(a.dx) * b.dx);
        if (gap < 0.0) gap += 2.0 * std::numbers::pi;
        if (gap > kWideGap) return true;
    }
    return false;
}

class WallItems {
public:
    WallItems(int columns, int rows) : columns_(columns), rows_(rows) {}

    bool made(const SegmentKey& key) const { return made_.contains(key); }

    void make(const WallEnds& ends, const SegmentKey& key, std::uint32_t id, bool fence) {
        made_.insert(key);
        directions_[{ends.ax, ends.ay}].push_back({ends.bx - ends.ax, ends.by - ends.ay});
        directions_[{ends.bx, ends.by}].push_back({ends.ax - ends.bx, ends.ay - ends.by});
        if (ends.ay == ends.by) {
            wall({std::min(ends.ax, ends.bx), ends.ay - kHalfThickness, std::max(ends.ax, ends.bx),
                  ends.ay + kHalfThickness},
                 id, fence);
        } else if (ends.ax == ends.bx) {
            wall({ends.ax - kHalfThickness, std::min(ends.ay, ends.by), ends.ax + kHalfThickness,
                  std::max(ends.ay, ends.by)},
                 id, fence);
        } else {
            diagonal(ends, id, fence);
        }
    }

    std::vector<RouteItem> finish() {
        for (const auto& [point, directions] : directions_) {
            if (!hasWideGap(directions)) continue;
            const RouteRect post{point.first - kPostHalfSide, point.second - kPostHalfSide, point.first + kPostHalfSide,
                                 point.second + kPostHalfSide};
            items_.push_back(routeItemOf(RouteItemKind::JointPost, post, kPostCost, 0, 0));
        }
        return std::move(items_);
    }

private:
    void wall(const RouteRect& body, std::uint32_t id, bool fence) {
        items_.push_back(routeItemOf(RouteItemKind::Wall, body, FLT_MAX, fence ? kFenceBody : kWallBody, id));
        items_.push_back(routeItemOf(RouteItemKind::Wall, grown(body, kWallRing), FLT_MAX,
                                     fence ? kFenceRingBlock : kWallRingBlock, id));
    }

    // Only an exact 45-degree run from a whole point, at most 256 tiles long, is laid; each tile of a slope once.
    void diagonal(const WallEnds& ends, std::uint32_t id, bool fence) {
        const float dx = ends.bx - ends.ax;
        const float dy = ends.by - ends.ay;
        const float run = std::fabs(dx);
        if (!isWhole(run) || run > float(kLongestDiagonal) || std::fabs(dy) != run || !isWhole(ends.ax) ||
            !isWhole(ends.ay))
            return;
        const bool fromA = ends.ax < ends.bx;
        const double startX = fromA ? ends.ax : ends.bx;
        const double startY = fromA ? ends.ay : ends.by;
        const Slope slope = (dx > 0.0f) == (dy > 0.0f) ? Slope::Rising : Slope::Falling;
        for (int i = 0; i < int(run); ++i) {
            const double tileX = startX + i;
            const double tileY = slope == Slope::Rising ? startY + i : startY - (i + 1);
            if (tileX < 0.0 || tileX >= columns_ || tileY < 0.0 || tileY >= rows_) continue;
            const std::pair<int, int> tile{int(tileX), int(tileY)};
            if (!covered_[slope == Slope::Rising ? 0 : 1].insert(tile).second) continue;
            for (int k = 0; k < kDiagonalSquares; ++k) {
                const float x = float(tile.first) + float(k) * kSquareSide;
                const float y = slope == Slope::Rising ? float(tile.second) + float(k) * kSquareSide
                                                       : float(tile.second) + 1.0f - float(k + 1) * kSquareSide;
                wall({x, y, x + kSquareSide, y + kSquareSide}, id, fence);
            }
        }
    }

    int columns_;
    int rows_;
    std::set<SegmentKey> made_;
    std::map<std::pair<float, float>, std::vector<Direction>> directions_; // ascending (x, y)
    std::set<std::pair<int, int>> covered_[2];                             // tiles laid, per slope
    std::vector<RouteItem> items_;
};

} // namespace

std::vector<RouteItem> wallRouteItems(const wallgraph::WallGraph& walls, const std::vector<walllayer::Entry>& styles,
                                      int level, const FenceBlocks& fenceBlocks, int columns, int rows,
                                      const wallgraph::WallGraph* stageWalls) {
    std::unordered_map<std::uint32_t, std::uint32_t> styleOf;
    for (const walllayer::Entry& entry : styles)
        styleOf[entry.wallId] = entry.style;

    std::set<SegmentKey> stageKeys;
    std::optional<wallgraph::PointIndex> stagePoints;
    if (stageWalls) {
        stagePoints.emplace(*stageWalls);
        for (const wallgraph::Wall& wall : stageWalls->walls)
            if (const std::optional<WallEnds> ends = endsOf(wall, *stagePoints, level))
                stageKeys.insert(keyOf(level, *ends));
    }

    WallItems items(columns, rows);
    const wallgraph::PointIndex points(walls);
    for (const wallgraph::Wall& wall : walls.walls) {
        const std::optional<WallEnds> ends = endsOf(wall, points, level);
        if (!ends) continue;
        const SegmentKey key = keyOf(level, *ends);
        const auto style = styleOf.find(wall.id);
        if (style == styleOf.end()) {
            // A wall the main graph keeps without a style stands only where the stage has it too.
            if (stageKeys.contains(key)) items.make(*ends, key, wall.id, false);
        } else if (style->second < kFirstFenceStyle) {
            items.make(*ends, key, wall.id, false);
        } else if (fenceBlocks && fenceBlocks(style->second)) {
            items.make(*ends, key, wall.id, true);
        }
    }
    if (stageWalls) {
        for (const wallgraph::Wall& wall : stageWalls->walls) {
            const std::optional<WallEnds> ends = endsOf(wall, *stagePoints, level);
            if (!ends) continue;
            const SegmentKey key = keyOf(level, *ends);
            if (!items.made(key)) items.make(*ends, key, wall.id, false);
        }
    }
    return items.finish();
}

} // namespace wrn::sim
