/*
 * Draws a lot's floors, walls and roofs into a height map of eight texels per tile, then sweeps
 * that map along the sun to get the height below which each texel is shaded. Build runs the stages
 * in a fixed order, because a texel drawn later replaces the earlier height instead of keeping the
 * higher one. Walls also use the sun to choose their texels, so a new sun direction needs a whole
 * new build, not just another sweep. The finished grid answers point and texel queries, while
 * elevation reads surface heights straight from the inputs.
 */
#include "scene/shadows/lot_shadow.h"

#include "diag/log.h"
#include "scene/nhood/nhood_light_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace wrn::scene::lotshadow {

namespace {

constexpr int kT = kTexelsPerTile;

// Holds the grid's tops by reference, so that vector must outlive the canvas and keep its size.
// Texels outside the grid are dropped, which lets the drawing code run over the border.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<float>& tops;

    void put(long long c, long long r, float value) const {
        if (c < 0 || r < 0 || c >= width || r >= height) return;
        tops[std::size_t(c) + std::size_t(r) * std::size_t(width)] = value;
    }
};

// Which quadrant of its tile texel (c, r) belongs to.
int quadrantOf(int c, int r) {
    // The tile's two diagonals part its texels: 0 is the low-x side, 1 high y, 2 high x and 3 low
    // y. Texel (0, 4) falls in 0, (4, 7) in 1, (7, 3) in 2 and (3, 0) in 3.
    if (c < r) return c + r <= 6 ? 0 : 1;
    return c + r > 6 ? 2 : 3;
}

// Gives every texel a ground and a top height, so walls and roofs have a full surface to draw
// over.
void drawFloors(const Inputs& in, Grid& grid) {
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            const Corners ground = cornersOf(in, x, y, 0);
            // The highest storey with a floor in each quadrant, searched from the top down; -1
            // means bare ground. Storey 0 isn't asked about, since the ground height serves there.
            std::array<int, 4> top{-1, -1, -1, -1};
            if (in.hasFloor)
                for (int q = 0; q < 4; ++q)
                    for (int level = in.levels - 1; level >= 1 && top[std::size_t(q)] < 0; --level)
                        if (in.hasFloor(x, y, level, q)) top[std::size_t(q)] = level;
            std::array<Corners, 4> floors{};
            for (int q = 0; q < 4; ++q)
                if (top[std::size_t(q)] >= 0) floors[std::size_t(q)] = cornersOf(in, x, y, top[std::size_t(q)]);
            for (int r = 0; r < kT; ++r)
                for (int c = 0; c < kT; ++c) {
                    const int column = x * kT + c;
                    const int row = y * kT + r;
                    const float fx = (float(c) + 0.5f) / kT;
                    const float fy = (float(r) + 0.5f) / kT;
                    const std::size_t at = std::size_t(column) + std::size_t(row) * std::size_t(grid.width);
                    // The callback takes tiles across the whole grid, the fallback a fraction
                    // within this tile.
                    const float g = in.groundHeight
                                        ? in.groundHeight((float(column) + 0.5f) / kT, (float(row) + 0.5f) / kT)
                                        : ground.between(fx, fy);
                    const int q = quadrantOf(c, r);
                    grid.ground[at] = g;
                    grid.tops[at] = top[std::size_t(q)] >= 0 ? floors[std::size_t(q)].between(fx, fy) : g;
                }
        }
}

// The heights a wall's run goes between and its step along the run.
struct Run {
    double v = 0;
    double u = 0;
    double s = 0;
    double t0 = 0;

    float at(long long i) const { return float(v + (u - v) * (t0 + s * double(i))); }
};

// The ends must differ, or the step divides by zero; drawWall turns away walls without length.
// From 0 to 8 with heights 3 and 4, the step is 1/8 and the start 1/16, so texel 0 gets 3.0625 and
// texel 7 gets 3.9375.
Run runOf(double v, double u, long long from, long long to) {
    const double s = 1.0 / double(to - from);
    return {v, u, s, to - from > 0 ? s / 2 : 1 - s / 2};
}

// A wall along one axis: `a` along the wall, `b` across it; `put(along, across, value)`.
template <typename Put>
void drawStraight(long long a0, long long a1, long long b, long long bTiles, double sunAlong, double sunAcross,
                  long long lengthAlong, long long lengthAcross, const Run& run, Put put) {
    const long long low = std::min(a0, a1);
    const long long high = std::max(a0, a1);
    // The wall gains a texel at the end away from the sun, or at both ends when the sun has no
    // part along it. A wall over texels 8 to 15 covers 7 to 15 for a positive sunAlong and 8 to 16
    // for a negative one.
    const long long lo = low > 0 && sunAlong >= 0 ? low - 1 : low;
    const long long hi = sunAlong > 0 || high >= lengthAlong ? high - 1 : high;
    if (lo > hi) return;
    // The wall lies on the border between texels b - 1 and b and is drawn on the side away from
    // the sun, or on both when the sun runs along it.
    const bool here = b < lengthAcross && sunAcross <= 0;
    const bool before = bTiles >= 1 && sunAcross >= 0;
    for (long long a = lo; a <= hi; ++a) {
        const float value = run.at(a - lo);
        if (here) put(a, b, value);
        if (before) put(a, b - 1, value);
    }
}

// Rows move one per column, so the wall must run at 45 degrees. Ends are sorted by column first: a
// wall from texel corner (8, 8) to (16, 0) has V = -1 and U = 7, and fills (8, 7) up to (15, 0).
void drawDiagonal(long long X0, long long Y0, long long X1, long long Y1, const std::array<float, 3>& sun,
                  const Run& run, const Canvas& canvas) {
    const long long n = std::llabs(X1 - X0);
    const long long P = std::min(X0, X1);
    const long long Q = std::max(X0, X1);
    const long long rowP = X0 < X1 ? Y0 : Y1;
    const long long rowQ = X0 < X1 ? Y1 : Y0;
    const long long V = rowQ > rowP ? 1 : -1;
    const long long U = V == -1 ? rowP - 1 : rowP;
    // The sign tells which side of the wall the sun is on; zero means it shines along the wall,
    // and both sides are drawn.
    const double D = double(sun[1]) * double(V) - double(sun[0]);
    for (long long i = 0; i < n; ++i)
        canvas.put(P + i, U + i * V, run.at(i));
    // Texels on a diagonal touch only at their corners. A second line on the side away from the
    // sun fills the steps between them.
    if (n >= 2) {
        if (D >= 0)
            for (long long i = 0; i + 1 < n; ++i)
                canvas.put(P + 1 + i, U + i * V, run.at(i));
        if (D <= 0)
            for (long long i = 0; i + 1 < n; ++i)
                canvas.put(P + i, U + V + i * V, run.at(i));
    }
    const float hs = float(run.v + (run.u - run.v) * run.t0);
    const float he = float(run.v + (run.u - run.v) * (1 - run.t0));
    const auto rowIn = [&](long long r) { return r >= 0 && r < canvas.height; };
    // These four continue the second line by one texel past either end, each under the same sign
    // of D as the line it belongs to.
    if (D <= 0 && P >= 1) canvas.put(P - 1, U, hs);
    if (D >= 0 && Q < canvas.width) canvas.put(Q, U + (n - 1) * V, he);
    if (D <= 0 && rowIn(U + n * V)) canvas.put(Q - 1, U + n * V, he);
    if (D >= 0 && rowIn(U - V)) canvas.put(P, U - V, hs);
}

// The corner callback is asked for the wall's own ends before anything is clipped, so it must cope
// with points outside the lot.
void drawWall(const Inputs& in, const Wall& wall, const std::array<float, 3>& sun, const Canvas& canvas) {
    if (wall.level < 0) return;
    for (std::int32_t coordinate : {wall.x0, wall.y0, wall.x1, wall.y1})
        if (std::abs(coordinate) > kMaxTiles) {
            WRN_WARN_ONCE("lot shadow: a wall more than 256 tiles out casts no shadow");
            return;
        }
    double v = 0;
    double u = 0;
    if (wall.hasHeight) {
        v = double(in.corner(wall.x0, wall.y0, wall.level)) + wall.height;
        u = double(in.corner(wall.x1, wall.y1, wall.level)) + wall.height;
    } else if (wall.level < in.levels - 1) {
        // Below the top storey a wall reaches up to the floor corners above it. With two storeys,
        // a wall on storey 0 takes its heights from storey 1, and one on storey 1 stands 3 above
        // its own floor.
        v = in.corner(wall.x0, wall.y0, wall.level + 1);
        u = in.corner(wall.x1, wall.y1, wall.level + 1);
    } else {
        v = double(in.corner(wall.x0, wall.y0, wall.level)) + 3;
        u = double(in.corner(wall.x1, wall.y1, wall.level)) + 3;
    }
    const long long X0 = kT * wall.x0, Y0 = kT * wall.y0, X1 = kT * wall.x1, Y1 = kT * wall.y1;
    if (X0 == X1 && Y0 == Y1) return;
    if (X0 == X1) {
        // This wall runs along y, so the sun's parts and the grid's sides are swapped, and the
        // lambda swaps row and column back.
        drawStraight(Y0, Y1, X0, wall.x0, sun[1], sun[0], canvas.height, canvas.width, runOf(v, u, Y0, Y1),
                     [&](long long row, long long column, float value) { canvas.put(column, row, value); });
    } else if (Y0 == Y1) {
        drawStraight(X0, X1, Y0, wall.y0, sun[0], sun[1], canvas.width, canvas.height, runOf(v, u, X0, X1),
                     [&](long long column, long long row, float value) { canvas.put(column, row, value); });
    } else {
        drawDiagonal(X0, Y0, X1, Y1, sun, runOf(v, u, X0, X1), canvas);
    }
}

void drawRoof(const Inputs& in, const ShadowRoof& roof, const Canvas& canvas) {
    // Roof shapes use lot coordinates: the offset is added to reach the grid and taken off again
    // to ask for a height.
    const float offset = in.offset;
    if (roof.diagonal) {
        // The tile list comes from the lot and may reach past a smaller grid: `put` skips what falls outside.
        const long long m = static_cast<long long>(offset);
        for (const auto& [tx, ty] : roof.diagonal->tiles)
            for (int r = 0; r < kT; ++r)
                for (int c = 0; c < kT; ++c) {
                    const long long column = (tx + m) * kT + c;
                    const long long row = (ty + m) * kT + r;
                    if (column < 0 || row < 0 || column >= canvas.width || row >= canvas.height) continue;
                    canvas.put(column, row,
                               roof.diagonal->height(float(column) / kT - offset, float(row) / kT - offset));
                }
        return;
    }
    if (!roof.grid) return;
    const RoofGrid& g = *roof.grid;
    const std::array<float, 4> box{g.originX + offset, g.originY + offset, g.maxX() + offset, g.maxY() + offset};
    // Also stops NaN, which must not reach the int conversions below.
    for (float value : box)
        if (!(std::fabs(value) <= kMaxTiles)) return;
    // Rounded outward, so partly covered texels are included: an offset of 2 with a roof from 1.5
    // to 4.2 gives columns 28 to 49.
    const int c0 = std::max(int(std::floor(kT * box[0])), 0);
    const int r0 = std::max(int(std::floor(kT * box[1])), 0);
    const int c1 = std::min(int(std::ceil(kT * box[2])), canvas.width);
    const int r1 = std::min(int(std::ceil(kT * box[3])), canvas.height);
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
            canvas.put(c, r, g.heightFrom(float(c) / kT - offset, float(r) / kT - offset, g.level));
}

} // namespace

float Corners::between(float fx, float fy) const {
    // Blends along x on both edges, then along y: corners 0, 2, 4 and 6 give 2.5 at (0.25, 0.5).
    return (1 - fy) * ((1 - fx) * c00 + fx * c10) + fy * ((1 - fx) * c01 + fx * c11);
}

// Only the fraction counts, so the corners must belong to the tile that holds the point.
float Corners::at(float x, float y) const { return between(x - std::floor(x), y - std::floor(y)); }

Corners cornersOf(const Inputs& inputs, int x, int y, int level) {
    if (!inputs.corner) return {};
    return {inputs.corner(x, y, level), inputs.corner(x + 1, y, level), inputs.corner(x, y + 1, level),
            inputs.corner(x + 1, y + 1, level)};
}

float elevation(const Inputs& inputs, float x, float y, int level) {
    // The bounds keep the later conversion to int in range, and a NaN fails them too.
    if (!inputs.corner || inputs.levels <= 0 || !(std::fabs(x) < 1000000) || !(std::fabs(y) < 1000000)) return 0;
    // Storeys outside the lot are taken as 3 apart, from the nearest real one: with two storeys,
    // level 3 lies 6 above storey 1.
    if (level < 0) return elevation(inputs, x, y, 0) + float(level) * 3;
    if (level >= inputs.levels)
        return elevation(inputs, x, y, inputs.levels - 1) + float(level - inputs.levels + 1) * 3;
    return cornersOf(inputs, int(std::floor(x)), int(std::floor(y)), level).at(x, y);
}

float sunVisible(float depth, float fade) {
    // Points at or above the shadow top get full sun. Below it the light falls off evenly: depth
    // 0.5 with fade 0.5 leaves 0.75.
    if (depth <= 0) return 1;
    return std::max(0.0f, 1 - depth * fade);
}

float Grid::shadowAt(float x, float y) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return kNothing;
    // The small nudge puts a point a hair short of a texel border into the next texel: x = 1.9999
    // gives column 16, not 15.
    const double column = std::floor((double(x) + 0.001) * kT);
    const double row = std::floor((double(y) + 0.001) * kT);
    if (column < 0 || row < 0 || column >= width || row >= height) return kNothing;
    return shadowTop[std::size_t(column) + std::size_t(row) * std::size_t(width)];
}

// Takes texel indices, unlike shadowAt, which takes tiles.
float Grid::groundAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= width || row >= height) return kNothing;
    return ground[std::size_t(column) + std::size_t(row) * std::size_t(width)];
}

Grid build(const Inputs& inputs, const std::array<float, 3>& sun) {
    // An oversized lot gets an empty grid, whose queries all give kNothing.
    if (inputs.width > kMaxTiles || inputs.height > kMaxTiles || inputs.levels > kMaxLevels) {
        WRN_WARN_ONCE("lot shadow: a lot larger than 256 tiles or 16 levels casts no shadows");
        return {};
    }
    if (inputs.width < 1 || inputs.height < 1 || inputs.levels < 1 || !inputs.corner) return {};
    Grid grid;
    grid.width = inputs.width * kT;
    grid.height = inputs.height * kT;
    const std::size_t texels = std::size_t(grid.width) * std::size_t(grid.height);
    grid.tops.assign(texels, kNothing);
    grid.ground.assign(texels, kNothing);
    drawFloors(inputs, grid);
    const Canvas canvas{grid.width, grid.height, grid.tops};
    for (const Wall& wall : inputs.walls)
        drawWall(inputs, wall, sun, canvas);
    if (inputs.roofs)
        for (const ShadowRoof& roof : *inputs.roofs)
            drawRoof(inputs, roof, canvas);
    // Must come after all drawing, since it reads the finished tops.
    grid.shadowTop = sunShadow(grid.tops, std::uint32_t(grid.width), std::uint32_t(grid.height), sun, 0.125);
    return grid;
}

} // namespace wrn::scene::lotshadow
