/*
 * Fades lamp light back toward the ambient colour beside right-angle turns between wall runs. The
 * wall part works straight on the texel columns of lamplit runs; the floor part first collects
 * corners from the runs and their face tiles, then blends the grid cells in front of each. Both
 * use the same test for a right-angle turn. The blends work in place and build up, so running one
 * twice fades twice, and the floor must be lit beforehand because lighting a grid resets its
 * halves to ambient.
 */
#include "scene/lighting/light_corners.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace wrn::scene::lightcorners {
namespace {

constexpr double kQuarterTurn = double(1.5707963705062866f);
// About 5.4 degrees either side of a right angle.
constexpr double kTurnTolerance = 0.09424778074026108;
constexpr double kPi = 3.1415927410125732;
// Half an octant, so that the floor in `octantOf` rounds to the nearest octant.
constexpr double kOctantOffset = 0.39269909262657166;
constexpr double kFullTurn = 6.2831854820251465;
constexpr double kOctantsPerRadian = 1.2732394933700562;
constexpr std::int32_t kFarthestCorner = 1048576;
constexpr float kNear = 0.8f; // the blend weights of the columns next to a corner and one further
constexpr float kFar = 0.4f;

// The fan of floor weights in front of a corner, rows i along the first step, columns j along the second.
constexpr std::array<std::array<float, 4>, 4> kFan{{{0.9098039f, 0.7411765f, 0.5137255f, 0.2745098f},
                                                    {0.7411765f, 0.5137255f, 0.2745098f, 0.0784314f},
                                                    {0.5137255f, 0.2745098f, 0.1333333f, 0.0235294f},
                                                    {0.2745098f, 0.0784314f, 0.0235294f, 0}}};

// A negative index or one past the end means the run has no neighbour on that side.
bool validRun(const walllight::Walls& walls, std::int32_t index) {
    return index >= 0 && std::size_t(index) < walls.runs.size();
}

// Column c of a run is column c mod 4 of the padded panel of segment c / 4.
void blendColumn(walllight::Run& run, std::int64_t column, const std::array<float, 3>& color, float weight) {
    // The sign is tested first because -1 / 4 is 0 and would pass the size check.
    if (column < 0 || std::size_t(column / 4) >= run.segments.size()) return;
    const walllight::Pixel target = walllight::pack({color[0] * weight, color[1] * weight, color[2] * weight});
    // The weight less 1 in 16-bit fixed point, so negative; subtracting the shifted product adds
    // the old byte's share. At 0.8 m is -13108, and an old byte of 200 adds 41, as the shift
    // rounds toward minus infinity.
    const int m = 2 * int(std::nearbyint((double(weight) - 1) * 32768));
    const auto blendByte = [m](std::uint8_t to, std::uint8_t old) {
        return std::uint8_t(std::clamp(int(to) - ((int(old) * m) >> 16), 0, 255));
    };
    for (walllight::Pixel& p : run.segments[std::size_t(column / 4)].padded[std::size_t(column % 4)])
        p = {blendByte(target.b, p.b), blendByte(target.g, p.g), blendByte(target.r, p.r), blendByte(target.a, p.a)};
}

// Run angles lie within one turn: the next run's angle is taken within half a turn of this one's, so a turn across
// the angles' seam is the same quarter turn as any other (a square room has four corners).
double nextAngle(const walllight::Run& a, const walllight::Run& b) {
    // With a at 0 and b at three quarters of a turn, the difference wraps to minus a quarter turn.
    return double(a.angle) + std::remainder(double(b.angle) - double(a.angle), 2.0 * kPi);
}

// Halfway between the two runs' angles, mirrored and counted in eighths of a turn. For a right
// turn, a at angle 0 gives 1, a quarter turn gives 7, a half turn 5 and three quarters 3. Runs at
// 45 degrees give even octants, which `blendFloor` skips.
std::uint8_t octantOf(const walllight::Run& a, const walllight::Run& b) {
    const auto t = float((double(a.angle) - kPi + nextAngle(a, b)) * -0.5);
    const double v = std::fmod(double(t) + kOctantOffset, kFullTurn);
    // floor, not truncation, because v can be negative; the mask then wraps the result into 0..7.
    return std::uint8_t((static_cast<std::int64_t>(std::floor(v * kOctantsPerRadian)) + 6) & 7);
}

const std::array<float, 3>& ambientOf(const floorlight::Grid& grid, const floorlight::Half& half) {
    return half.outdoor ? grid.outsideAmbient : grid.insideAmbient;
}

// Every present half of a cell: ambient times w plus colour times the rest, all in float.
void blendCellFloat(floorlight::Grid& grid, int cx, int cy, float w, float rest) {
    floorlight::Cell* cell = grid.at(cx, cy);
    if (!cell) return;
    for (floorlight::Half& half : cell->halves) {
        if (!half.present) continue;
        const std::array<float, 3>& ambient = ambientOf(grid, half);
        for (std::size_t c = 0; c < 3; ++c)
            half.color[c] = ambient[c] * w + half.color[c] * rest;
    }
}

// A half's ambient times w in float, plus its colour times 1 - w in double, the sum rounded to float.
void blendHalfWide(const floorlight::Grid& grid, floorlight::Half& half, float w) {
    const std::array<float, 3>& ambient = ambientOf(grid, half);
    for (std::size_t c = 0; c < 3; ++c)
        half.color[c] = float(double(ambient[c] * w) + double(half.color[c]) * (1.0 - double(w)));
}

void blendCellWide(floorlight::Grid& grid, int cx, int cy, float w) {
    floorlight::Cell* cell = grid.at(cx, cy);
    if (!cell) return;
    for (floorlight::Half& half : cell->halves)
        if (half.present) blendHalfWide(grid, half, w);
}

void blendCorner(floorlight::Grid& grid, const Corner& corner) {
    const int o = corner.octant;
    // The two straight directions either side of an odd octant: 1 gives 0 and 2, and 7 gives 6 and
    // 0.
    const int first = (o - 1) & 6, second = (o + 1) & 6;
    const int dx1 = floorlight::kDirX[std::size_t(first)], dy1 = floorlight::kDirY[std::size_t(first)];
    const int dx2 = floorlight::kDirX[std::size_t(second)], dy2 = floorlight::kDirY[std::size_t(second)];
    // Starts at the cell in the tile's corner that both steps lead away from, so they cross the
    // tile. Tile (3, 5) with octant 1 starts at cell (7, 11) and steps to (7, 10) and (6, 11).
    const int cx = 2 * corner.x + (o == 1 || o == 3 ? 1 : 0);
    const int cy = 2 * corner.y + (o == 1 || o == 7 ? 1 : 0);
    // With a one-segment run the blend stays within the four cells of the corner's own tile.
    if (corner.single) {
        blendCellFloat(grid, cx, cy, 0.7254902f, 0.2745098f);
        blendCellWide(grid, cx + dx2, cy + dy2, 0.28235295f);
        blendCellWide(grid, cx + dx1, cy + dy1, 0.28235295f);
        blendCellWide(grid, cx + dx1 + dx2, cy + dy1 + dy2, 0.047058824f);
        return;
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            floorlight::Cell* cell = grid.at(cx + i * dx1 + j * dx2, cy + i * dy1 + j * dy2);
            if (!cell) continue;
            floorlight::Half& half = cell->halves[0];
            const bool needsFloor = (i <= 1 && j <= 2) || (i == 0 && j == 3);
            if (needsFloor && !half.present) continue;
            // The weight drops from 0.91 at the corner to 0 at the far cell, which therefore keeps
            // its colour.
            blendHalfWide(grid, half, kFan[std::size_t(i)][std::size_t(j)]);
        }
}

} // namespace

// True when b's angle is a quarter turn below a's, within the tolerance; a quarter turn above
// fails.
bool turnsAfter(const walllight::Run& a, const walllight::Run& b) {
    return std::fabs(nextAngle(a, b) - double(a.angle) + kQuarterTurn) < kTurnTolerance;
}

void blendWalls(walllight::Walls& walls) {
    for (walllight::Run& run : walls.runs) {
        if (!run.lamplit || run.segments.empty()) continue;
        const std::array<float, 3>& color = run.room != 0 ? walls.insideAmbient : walls.outsideAmbient;
        const bool single = run.segments.size() == 1;
        const auto n = std::int64_t(4 * run.segments.size());
        if (validRun(walls, run.previous)) {
            const walllight::Run& before = walls.runs[std::size_t(run.previous)];
            // Only the lit side is faded, and only `lamplit` and the angle of the neighbour are
            // read, so the order of the runs doesn't matter.
            if (!before.lamplit && turnsAfter(before, run)) {
                blendColumn(run, 0, color, kNear);
                blendColumn(run, 1, color, kNear);
                blendColumn(run, 2, color, kFar);
                // A longer run leaves column 3 alone and takes column 4, the first of the next
                // segment; a single segment has no column 4.
                blendColumn(run, single ? 3 : 4, color, kFar);
            }
        }
        if (validRun(walls, run.next)) {
            const walllight::Run& after = walls.runs[std::size_t(run.next)];
            if (!after.lamplit && turnsAfter(run, after)) {
                blendColumn(run, n - 1, color, kNear);
                blendColumn(run, n - 2, color, kNear);
                blendColumn(run, n - 3, color, kFar);
                // Mirrors the start: with n = 8 the columns are 7, 6, 5 and 3. A single segment
                // between two unlit neighbours has all four columns blended twice.
                blendColumn(run, single ? n - 4 : n - 5, color, kFar);
            }
        }
    }
}

std::vector<Corner> corners(const walllight::Walls& walls, const std::vector<std::vector<Tile>>& tiles) {
    std::vector<Corner> out;
    // A turn can be found from either run, through `next` of the first or `previous` of the
    // second. These flags keep it from being listed twice: once run 0 has paired with run 1,
    // startUsed[1] stops run 1 from adding it again.
    std::vector<bool> startUsed(walls.runs.size(), false), endUsed(walls.runs.size(), false);
    const auto make = [&](std::size_t a, std::size_t b) {
        const walllight::Run& from = walls.runs[a];
        const walllight::Run& to = walls.runs[b];
        // Nothing is marked used when a run lacks faces or segments, as no corner was made.
        if (a >= tiles.size() || tiles[a].empty() || from.segments.empty() || to.segments.empty()) return;
        endUsed[a] = true;
        startUsed[b] = true;
        // Tiles are in run order, so the last one is the face that touches the corner.
        const Tile& last = tiles[a].back();
        out.push_back(
            {last.x, last.y, last.level, octantOf(from, to), from.segments.size() == 1 || to.segments.size() == 1});
    };
    for (std::size_t i = 0; i < walls.runs.size(); ++i) {
        const walllight::Run& run = walls.runs[i];
        if (validRun(walls, run.next)) {
            const auto j = std::size_t(run.next);
            const walllight::Run& next = walls.runs[j];
            // Two unlit runs also make a corner, since lamp light can still lie on the floor
            // before them; only a pair that is lamplit on both sides is left out.
            if (!endUsed[i] && !(run.lamplit && next.lamplit) && turnsAfter(run, next)) make(i, j);
        }
        if (validRun(walls, run.previous)) {
            const auto p = std::size_t(run.previous);
            const walllight::Run& previous = walls.runs[p];
            if (!startUsed[i] && !(previous.lamplit && run.lamplit) && turnsAfter(previous, run)) make(p, i);
        }
    }
    return out;
}

void blendFloor(floorlight::Grid& grid, const std::vector<Corner>& corners) {
    if (!grid.fits()) return;
    for (const Corner& corner : corners) {
        // Even octants have no pair of straight directions evenly on both sides, which
        // `blendCorner` needs for its steps.
        if (corner.level != grid.level || corner.octant % 2 == 0) continue;
        // Widened first because std::abs of the lowest int32 overflows; the limit also keeps the
        // doubled cell coordinates within int.
        if (std::abs(std::int64_t(corner.x)) > kFarthestCorner || std::abs(std::int64_t(corner.y)) > kFarthestCorner)
            continue;
        blendCorner(grid, corner);
    }
}

} // namespace wrn::scene::lightcorners
