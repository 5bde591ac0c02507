/*
 * Turns walls into bits per level and tile, and answers distance and crossing queries from those
 * bits. tilesOf() feeds the lot's walls, all or filtered by the wall-layer entries, to add(),
 * which marks the tiles a wall borders or cuts. wallDistanceOnTile() reads a single tile;
 * wallCrosses() and wallTouches() share one walk over the tiles of the segment's box and differ in
 * the test they pass to it. tileWall() turns a bit back into a segment for that test.
 */
#include "sim/rooms/wall_tiles.h"

#include "diag/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace wrn::sim {
namespace {

constexpr float kMaxLength = 256.0f;
constexpr float kFarTile = 1000000.0f; // points this far out have no wall distance
constexpr float kDiagonalScale = 1.4142135f;

// Which of the graph's walls to take: all of them, those named by an entry whose upper style half
// is 0, or those named by any entry.
enum class Walls { all, built, covered };

int sign(float value) { return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0); }

WallTiles tilesOf(const content::Lot& lot, Walls which) {
    WallTiles tiles;
    if (!lot.wallGraph) return tiles;
    std::vector<std::uint32_t> named;
    if (which != Walls::all) {
        for (const walllayer::Entry& entry : lot.roomWallCoverings)
            if (which == Walls::covered || entry.style >> 16 == 0) named.push_back(entry.wallId);
        // Sorted for the binary search below; a wall named by several entries is still added once.
        std::sort(named.begin(), named.end());
    }
    const wallgraph::WallGraph& graph = *lot.wallGraph;
    wallgraph::PointIndex points(graph);
    for (const wallgraph::Wall& wall : graph.walls) {
        if (which != Walls::all && !std::binary_search(named.begin(), named.end(), wall.id)) continue;
        const wallgraph::Point* p = points(wall.from);
        const wallgraph::Point* q = points(wall.to);
        // The graph keeps a point as (y, x) of the objects' frame.
        if (p && q && p->level == q->level) tiles.add(p->level, p->y, p->x, q->y, q->x);
    }
    return tiles;
}

// The cross product of the line's direction and the way to the point: 0 on the line, with opposite
// signs on its two sides. Taken in double to keep float rounding out of the tests for 0.
double side(const WallSegment& line, float x, float y) {
    return (double(line.x1) - line.x0) * (double(y) - line.y0) - (double(line.y1) - line.y0) * (double(x) - line.x0);
}

// For a point on the segment's line: whether it lies within the segment's extent, bounds included.
bool withinExtent(const WallSegment& segment, float x, float y) {
    return std::min(segment.x0, segment.x1) <= x && x <= std::max(segment.x0, segment.x1) &&
           std::min(segment.y0, segment.y1) <= y && y <= std::max(segment.y0, segment.y1);
}

// Walks the tiles of the segment's box, clamped to the lot, x outer and y inner, and each wall bit in order; true at
// the first wall that `counts`.
template <typename Counts>
bool anyWallOnTheWay(const WallTiles& tiles, int level, float x0, float y0, float x1, float y1, Counts counts) {
    // std::clamp passes a NaN through, and converting it to int below would be undefined.
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) return false;
    auto clamped = [](float value) { return std::clamp(value, 0.0f, WallTiles::kMaxCoordinate); };
    const WallSegment segment{clamped(x0), clamped(y0), clamped(x1), clamped(y1)};
    // A segment along x = 3 looks only at column 3. That is enough for a wall on the same line,
    // since add() marks straight walls on the tiles of both sides.
    const int fromX = static_cast<int>(std::floor(std::min(segment.x0, segment.x1)));
    const int toX = static_cast<int>(std::floor(std::max(segment.x0, segment.x1)));
    const int fromY = static_cast<int>(std::floor(std::min(segment.y0, segment.y1)));
    const int toY = static_cast<int>(std::floor(std::max(segment.y0, segment.y1)));
    const auto& map = tiles.tiles();
    for (int x = fromX; x <= toX; ++x) {
        // One search a column; the column's tiles follow in y order.
        for (auto tile = map.lower_bound({level, x, fromY}); tile != map.end(); ++tile) {
            if (tile->first.level != level || tile->first.x != x || tile->first.y > toY) break;
            for (std::uint8_t bit : WallTiles::kBitOrder)
                if ((tile->second & bit) && counts(segment, tileWall(x, tile->first.y, bit))) return true;
        }
    }
    return false;
}

} // namespace

WallTiles WallTiles::fromLot(const content::Lot& lot) { return tilesOf(lot, Walls::all); }
WallTiles WallTiles::builtWalls(const content::Lot& lot) { return tilesOf(lot, Walls::built); }
WallTiles WallTiles::coveredWalls(const content::Lot& lot) { return tilesOf(lot, Walls::covered); }

void WallTiles::add(int level, float x0, float y0, float x1, float y1) {
    // Written so that a NaN fails the test.
    auto within = [](float value) { return std::fabs(value) <= kMaxCoordinate; };
    if (!within(x0) || !within(y0) || !within(x1) || !within(y1)) {
        WRN_WARN_ONCE("idle spots: a wall past 256 tiles is left out");
        return;
    }
    const float dx = x1 - x0, dy = y1 - y0;
    // Rounded to whole tiles, so a wall shorter than half a tile along both axes becomes 0 and is
    // dropped.
    const float length = std::round(std::max(std::fabs(dx), std::fabs(dy)));
    if (length > kMaxLength) {
        WRN_WARN_ONCE("idle spots: a wall longer than 256 tiles is left out");
        return;
    }
    if (length <= 0.0f) return;
    const int n = static_cast<int>(length), sx = sign(dx), sy = sign(dy);
    const int rx = static_cast<int>(std::round(x0)), ry = static_cast<int>(std::round(y0));
    // A wall running toward lower values starts in the tile below its corner: (5, 2) to (3, 2) has
    // n = 2 and startX = 4, and marks columns 4 and 3.
    const int startX = rx - (dx > 0.0f ? 0 : 1), startY = ry - (dy > 0.0f ? 0 : 1);
    for (int k = 0; k < n; ++k) {
        // A straight wall lies between two tiles and is marked on both, so that a lookup on either
        // one finds it.
        if (sy == 0) {
            mark(level, startX + k * sx, ry, kLowY);
            mark(level, startX + k * sx, ry - 1, kHighY);
        } else if (sx == 0) {
            mark(level, rx, startY + k * sy, kLowX);
            mark(level, rx - 1, startY + k * sy, kHighX);
        } else {
            // A diagonal lies inside one tile and advances along both axes at each step, which
            // fits walls at 45 degrees. (3, 3) to (2, 4) marks tile (2, 3) as falling.
            mark(level, startX + k * sx, startY + k * sy, sx == sy ? kRising : kFalling);
        }
    }
}

float WallTiles::wallDistance(int level, float x, float y) const { return wallDistanceOnTile(*this, level, x, y); }

bool WallTiles::crossesWall(int level, float fromX, float fromY, float toX, float toY) const {
    return wallCrosses(*this, level, fromX, fromY, toX, toY);
}

bool WallTiles::touchesWall(int level, float fromX, float fromY, float toX, float toY) const {
    return wallTouches(*this, level, fromX, fromY, toX, toY);
}

// Takes a single bit; what the switch does not name, kRising included, becomes the rising
// diagonal.
WallSegment tileWall(int x, int y, std::uint8_t bit) {
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    switch (bit) {
    case WallTiles::kLowY:
        return {fx, fy, fx + 1, fy};
    case WallTiles::kLowX:
        return {fx, fy, fx, fy + 1};
    case WallTiles::kHighY:
        return {fx, fy + 1, fx + 1, fy + 1};
    case WallTiles::kHighX:
        return {fx + 1, fy, fx + 1, fy + 1};
    case WallTiles::kFalling:
        return {fx, fy + 1, fx + 1, fy};
    default:
        return {fx, fy, fx + 1, fy + 1};
    }
}

// The two ends lie strictly on opposite sides.
bool straddles(double s0, double s1) { return (s0 > 0 && s1 < 0) || (s0 < 0 && s1 > 0); }

// An end on the other line gives 0, which straddles() rejects: (0, 0)-(2, 2) crosses (0, 2)-(2,
// 0), with sides 4 and -4, but not (0, 2)-(1, 1), which merely stops on it.
bool segmentsCross(const WallSegment& a, const WallSegment& b) {
    const double b0 = side(a, b.x0, b.y0), b1 = side(a, b.x1, b.y1);
    const double a0 = side(b, a.x0, a.y0), a1 = side(b, a.x1, a.y1);
    return straddles(b0, b1) && straddles(a0, a1);
}

// On one line all four sides are 0, so the extent tests decide. They also cover a segment of no
// length, which meets a wall it lies on.
bool segmentsMeet(const WallSegment& a, const WallSegment& b) {
    const double b0 = side(a, b.x0, b.y0), b1 = side(a, b.x1, b.y1);
    const double a0 = side(b, a.x0, a.y0), a1 = side(b, a.x1, a.y1);
    if (straddles(b0, b1) && straddles(a0, a1)) return true;
    // An end on the other segment; along one line this also finds every overlap.
    return (b0 == 0 && withinExtent(a, b.x0, b.y0)) || (b1 == 0 && withinExtent(a, b.x1, b.y1)) ||
           (a0 == 0 && withinExtent(b, a.x0, a.y0)) || (a1 == 0 && withinExtent(b, a.x1, a.y1));
}

float wallDistanceOnTile(const WallTiles& tiles, int level, float x, float y) {
    constexpr float kNone = std::numeric_limits<float>::infinity();
    const float tx = std::floor(x), ty = std::floor(y);
    // Written so that a NaN fails the test.
    if (!(std::fabs(tx) < kFarTile && std::fabs(ty) < kFarTile)) return kNone;
    // The limit above keeps both conversions within int. Walls marked only on neighbouring tiles
    // do not count, even when nearer.
    const std::uint8_t bits = tiles.at(level, static_cast<int>(tx), static_cast<int>(ty));
    const float fx = x - tx, fy = y - ty;
    float nearest = kNone;
    if (bits & WallTiles::kLowY) nearest = std::min(nearest, fy);
    if (bits & WallTiles::kLowX) nearest = std::min(nearest, fx);
    if (bits & WallTiles::kHighY) nearest = std::min(nearest, 1 - fy);
    if (bits & WallTiles::kHighX) nearest = std::min(nearest, 1 - fx);
    // The offset along y from the diagonal, divided by the root of 2, is the distance at right
    // angles: at (0.25, 0.5) within the tile, 0.25 becomes about 0.177.
    if (bits & WallTiles::kFalling) nearest = std::min(nearest, std::fabs(fy - (1 - fx)) / kDiagonalScale);
    if (bits & WallTiles::kRising) nearest = std::min(nearest, std::fabs(fy - fx) / kDiagonalScale);
    return nearest;
}

bool wallCrosses(const WallTiles& tiles, int level, float x0, float y0, float x1, float y1) {
    return anyWallOnTheWay(tiles, level, x0, y0, x1, y1, segmentsCross);
}

bool wallTouches(const WallTiles& tiles, int level, float x0, float y0, float x1, float y1) {
    return anyWallOnTheWay(tiles, level, x0, y0, x1, y1, segmentsMeet);
}

} // namespace wrn::sim
