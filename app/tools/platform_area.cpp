/*
 * Describes a platform's footprint, either a rectangle or a diamond with 45 degree edges, and
 * reads and writes platform ids in the lot's grid. A rectangle uses its two corners directly. A
 * diamond is rebuilt from a and b into four tips, which give bounds on x + y and x - y for point
 * tests and a start and two turning columns for walking it from low x to high x. Tiles are split
 * into four quarters, and the same quarter bits are used by the footprint, by the sides of a wall
 * and by the grid lookups.
 */
#include "app/tools/platform_area.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

using Corner = PlatformArea::Corner;
using wrn::content::WallSegment;

constexpr int kQuarters = 4;

// The diamond's tips by role, from a, b and the two points where the lines through them meet.
struct Tips {
    Corner leastX;
    Corner leastY;
    Corner greatestY;
    Corner greatestX;
};

// The larger extent runs along y exactly when the signed differences say so; a and b then are the y tips.
bool alongY(const PlatformArea& area) { return area.bx - area.ax < area.by - area.ay; }

// The new tips share x + y with one given point and x - y with the other. For a = (0,0) and b =
// (4,0) they are (2,-2) and (2,2). The halves are exact only if the coordinate sums of a and b are
// both even or both odd.
Tips tipsOf(const PlatformArea& area) {
    const int sa = area.ax + area.ay;
    const int da = area.ax - area.ay;
    const int sb = area.bx + area.by;
    const int db = area.bx - area.by;
    const Corner a{area.ax, area.ay};
    const Corner b{area.bx, area.by};
    const Corner p{(sa + db) / 2, (sa - db) / 2};
    const Corner q{(sb + da) / 2, (sb - da) / 2};
    if (alongY(area)) return {p, a, b, q};
    return {a, p, q, b};
}

// Moving the tips out by the margin widens each bound on x + y and x - y by the same amount.
Tips movedOut(Tips tips, int margin) {
    tips.leastX[0] -= margin;
    tips.leastY[1] -= margin;
    tips.greatestY[1] += margin;
    tips.greatestX[0] += margin;
    return tips;
}

// The bounds on x + y and on x - y over the tips: min s, max s, min d, max d.
std::array<int, 4> diagonalBounds(const Tips& tips) {
    const std::array<Corner, 4> all{tips.leastX, tips.leastY, tips.greatestY, tips.greatestX};
    std::array<int, 4> bounds{all[0][0] + all[0][1], all[0][0] + all[0][1], all[0][0] - all[0][1],
                              all[0][0] - all[0][1]};
    for (const Corner& c : all) {
        bounds[0] = std::min(bounds[0], c[0] + c[1]);
        bounds[1] = std::max(bounds[1], c[0] + c[1]);
        bounds[2] = std::min(bounds[2], c[0] - c[1]);
        bounds[3] = std::max(bounds[3], c[0] - c[1]);
    }
    return bounds;
}

std::vector<Corner> rectangleCorners(int x0, int y0, int x1, int y1) {
    std::vector<Corner> corners;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            corners.push_back({x, y});
    return corners;
}

// Bit 0 is the quarter at the tile's low x side, bit 1 high y, bit 2 high x and bit 3 low y, as
// the sides in sidesOf show.
void addQuarters(std::vector<PlatformArea::Quarter>& out, int x, int y, unsigned mask) {
    for (int q = 0; q < kQuarters; ++q)
        if ((mask & (1u << q)) != 0) out.push_back({x, y, q});
}

// How a diamond's low or high edge moves at the next column: away from the middle before its turn, level at it,
// back after it.
int step(int nextX, int turnX) {
    if (nextX < turnX) return 1;
    if (nextX == turnX) return 0;
    return -1;
}

// Each column has two half tiles at its ends and whole tiles between. For a = (0,0), b = (4,0) the
// low and high values run 0 and 0, -1 and 1, -1 and 1, 0 and 0, then cross and end the loop: 32
// quarters, or 8 tiles.
std::vector<PlatformArea::Quarter> diamondQuarters(const PlatformArea& area) {
    std::vector<PlatformArea::Quarter> out;
    int low = area.startY;
    int high = area.startY;
    for (int x = area.startX; high >= low; ++x) {
        // Before the turn the low edge cuts away the low x and low y quarters, leaving 6; after it
        // the high x and low y ones, leaving 3.
        addQuarters(out, x, low - 1, x < area.lowTurnX ? 6u : 3u);
        for (int y = low; y < high; ++y)
            addQuarters(out, x, y, kWholeTile);
        addQuarters(out, x, high, x < area.highTurnX ? 12u : 9u);
        low -= step(x + 1, area.lowTurnX);
        high += step(x + 1, area.highTurnX);
    }
    return out;
}

// Follows corner points, not tiles, so the edges have no level column at the turn. The same
// diamond has low ends -1, -2, -1, 0 and gives eight segments, two a column, until the edges meet.
std::vector<WallSegment> diamondOutline(const PlatformArea& area, int level) {
    std::vector<WallSegment> out;
    int low = area.startY;
    int high = area.startY;
    for (int x = area.startX;; ++x) {
        const int nextLow = x < area.lowTurnX ? low - 1 : low + 1;
        const int nextHigh = x < area.highTurnX ? high + 1 : high - 1;
        const auto fx = static_cast<float>(x);
        out.push_back({fx, static_cast<float>(low), fx + 1, static_cast<float>(nextLow), level});
        out.push_back({fx, static_cast<float>(high), fx + 1, static_cast<float>(nextHigh), level});
        if (nextLow >= nextHigh) return out;
        low = nextLow;
        high = nextHigh;
    }
}

} // namespace

// The corners are not sorted: x0 and y0 must be the lesser ones, or the loops over the area find
// nothing.
PlatformArea PlatformArea::square(int x0, int y0, int x1, int y1) {
    PlatformArea area;
    area.ax = x0;
    area.ay = y0;
    area.bx = x1;
    area.by = y1;
    return area;
}

PlatformArea PlatformArea::diamond(Corner a, Corner b) {
    PlatformArea area;
    area.shape = 1;
    area.ax = a[0];
    area.ay = a[1];
    area.bx = b[0];
    area.by = b[1];
    const Tips tips = tipsOf(area);
    // The walk starts at the tip of least x, where both edges meet, and each edge turns at the
    // column of its own y tip.
    area.startX = tips.leastX[0];
    area.startY = tips.leastX[1];
    area.lowTurnX = tips.leastY[0];
    area.highTurnX = tips.greatestY[0];
    return area;
}

std::array<Corner, 4> PlatformArea::tips(int margin) const {
    const Tips moved = movedOut(tipsOf(*this), margin);
    return {moved.leastX, moved.leastY, moved.greatestY, moved.greatestX};
}

// For each x the y range is where both diagonal bounds hold, and the four moved tips are left out.
// With a = (0,0), b = (4,0) and margin 1, column -1 holds just a tip and gives nothing, while
// column 0 gives y from -1 to 1.
std::vector<Corner> PlatformArea::cornersWithin(int margin) const {
    const Tips moved = movedOut(tipsOf(*this), margin);
    const std::array<Corner, 4> tipList{moved.leastX, moved.leastY, moved.greatestY, moved.greatestX};
    const auto [minS, maxS, minD, maxD] = diagonalBounds(moved);
    int minX = moved.leastX[0];
    int maxX = moved.leastX[0];
    for (const Corner& tip : tipList) {
        minX = std::min(minX, tip[0]);
        maxX = std::max(maxX, tip[0]);
    }
    std::vector<Corner> corners;
    for (int x = minX; x <= maxX; ++x)
        for (int y = std::max(x - maxD, minS - x); y <= std::min(x - minD, maxS - x); ++y)
            if (std::find(tipList.begin(), tipList.end(), Corner{x, y}) == tipList.end()) corners.push_back({x, y});
    return corners;
}

std::vector<PlatformArea::Quarter> PlatformArea::quarters() const {
    if (isDiamond()) return diamondQuarters(*this);
    std::vector<Quarter> out;
    for (int x = ax; x < bx; ++x)
        for (int y = ay; y < by; ++y)
            addQuarters(out, x, y, kWholeTile);
    return out;
}

// Reaches one corner further out than checkedCorners: for a square of 2 by 2 tiles this gives 25
// corners and that one 9.
std::vector<Corner> PlatformArea::topCorners() const {
    if (isDiamond()) return cornersWithin(2);
    return rectangleCorners(ax - 1, ay - 1, bx + 1, by + 1);
}

std::vector<Corner> PlatformArea::checkedCorners() const {
    if (isDiamond()) return cornersWithin(1);
    return rectangleCorners(ax, ay, bx, by);
}

std::vector<WallSegment> PlatformArea::outline(int level) const {
    if (isDiamond()) return diamondOutline(*this, level);
    std::vector<WallSegment> out;
    for (int x = ax; x < bx; ++x) {
        const auto fx = static_cast<float>(x);
        out.push_back({fx, static_cast<float>(ay), fx + 1, static_cast<float>(ay), level});
        out.push_back({fx, static_cast<float>(by), fx + 1, static_cast<float>(by), level});
    }
    for (int y = ay; y < by; ++y) {
        const auto fy = static_cast<float>(y);
        out.push_back({static_cast<float>(ax), fy, static_cast<float>(ax), fy + 1, level});
        out.push_back({static_cast<float>(bx), fy, static_cast<float>(bx), fy + 1, level});
    }
    return out;
}

// Points on the edge count as inside. In the diamond from (0,0) to (4,0), (1, 0.5) has sum 1.5 and
// difference 0.5, both within 0 to 4; (0.5, 1) has difference -0.5 and is outside.
bool PlatformArea::contains(float x, float y) const {
    if (!isDiamond())
        return static_cast<float>(ax) <= x && x <= static_cast<float>(bx) && static_cast<float>(ay) <= y &&
               y <= static_cast<float>(by);
    const auto [minS, maxS, minD, maxD] = diagonalBounds(tipsOf(*this));
    const float s = x + y;
    const float d = x - y;
    return static_cast<float>(minS) <= s && s <= static_cast<float>(maxS) && static_cast<float>(minD) <= d &&
           d <= static_cast<float>(maxD);
}

std::array<Corner, 2> PlatformArea::bounds() const {
    if (!isDiamond()) return {Corner{ax, ay}, Corner{bx, by}};
    const Tips tips = tipsOf(*this);
    return {Corner{tips.leastX[0], tips.leastY[1]}, Corner{tips.greatestX[0], tips.greatestY[1]}};
}

// An origin and two edge vectors, each written y before x. The diamond takes its tip of least y as
// origin: for (0,0) to (4,0) that is -2, 2, then 2, -2 towards least x and 2, 2 towards greatest
// x.
std::array<float, 6> PlatformArea::base() const {
    const auto f = [](int v) { return static_cast<float>(v); };
    if (!isDiamond()) return {f(ay), f(ax), f(by - ay), 0, 0, f(bx - ax)};
    const Tips tips = tipsOf(*this);
    const Corner& o = tips.leastY;
    return {f(o[1]),
            f(o[0]),
            f(tips.leastX[1] - o[1]),
            f(tips.leastX[0] - o[0]),
            f(tips.greatestX[1] - o[1]),
            f(tips.greatestX[0] - o[0])};
}

// Expects a segment one tile long, in either direction. A straight one separates two tiles: (3,5)
// to (4,5) touches the high y quarter of tile (3,4) and the low y quarter of (3,5). A diagonal
// splits a single tile into two pairs of quarters.
std::array<Side, 2> sidesOf(const WallSegment& segment) {
    const auto fx = static_cast<std::int32_t>(std::floor(std::min(segment.x1, segment.x2)));
    const auto fy = static_cast<std::int32_t>(std::floor(std::min(segment.y1, segment.y2)));
    if (segment.y1 == segment.y2) return {Side{fx, fy - 1, 2}, Side{fx, fy, 8}};
    if (segment.x1 == segment.x2) return {Side{fx - 1, fy, 4}, Side{fx, fy, 1}};
    if ((segment.x2 - segment.x1) * (segment.y2 - segment.y1) > 0) return {Side{fx, fy, 12}, Side{fx, fy, 3}};
    return {Side{fx, fy, 9}, Side{fx, fy, 6}};
}

// A grid with another cell size counts as absent, since the quarter offsets would not fit it.
const wrn::array3d::Array3D* platformGrid(const wrn::content::Lot& lot) {
    const auto found = lot.grids.find(kPlatformGrid);
    if (found == lot.grids.end() || found->second.cellSize != kPlatformCellSize) return nullptr;
    return &found->second;
}

wrn::array3d::Array3D* platformGrid(wrn::content::Lot& lot) {
    const auto found = lot.grids.find(kPlatformGrid);
    if (found == lot.grids.end() || found->second.cellSize != kPlatformCellSize) return nullptr;
    return &found->second;
}

std::int32_t platformAt(const wrn::array3d::Array3D& grid, int gridIndex, int x, int y, int quarter) {
    if (grid.cellSize != kPlatformCellSize || quarter < 0 || quarter >= kQuarters) return kNoPlatform;
    if (grid.at(gridIndex, x, y).empty()) return kNoPlatform;
    return static_cast<std::int32_t>(grid.u32(gridIndex, x, y, static_cast<std::size_t>(quarter)));
}

// The id goes in low byte first at four bytes a quarter: 258 is stored as 2, 1, 0, 0. False means
// nothing was written.
bool setPlatformAt(wrn::array3d::Array3D& grid, int gridIndex, int x, int y, int quarter, std::int32_t id) {
    if (grid.cellSize != kPlatformCellSize || quarter < 0 || quarter >= kQuarters) return false;
    const std::span<std::uint8_t> cell = grid.at(gridIndex, x, y);
    if (cell.empty()) return false;
    const auto bits = static_cast<std::uint32_t>(id);
    for (std::size_t i = 0; i < 4; ++i)
        cell[static_cast<std::size_t>(quarter) * 4 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return true;
}

// The id shared by the chosen quarters: 7 and 7 give 7, while 7 and 8 give kNoPlatform, as does an
// empty mask.
std::int32_t platformRegion(const wrn::array3d::Array3D& grid, int gridIndex, int x, int y, unsigned char quarters) {
    std::int32_t shared = kNoPlatform;
    bool first = true;
    for (int q = 0; q < kQuarters; ++q) {
        if ((quarters & (1u << q)) == 0) continue;
        const std::int32_t id = platformAt(grid, gridIndex, x, y, q);
        if (!first && id != shared) return kNoPlatform;
        shared = id;
        first = false;
    }
    return shared;
}

} // namespace app
