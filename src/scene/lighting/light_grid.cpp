/*
 * Turns one level of a lot into quarter-tile cells whose bits say in which of eight directions
 * light may step. fromLot gathers floors and wall bits per tile, and build makes cells of two
 * halves from them, the second used where a diagonal wall splits a tile. The order in build
 * matters: halves are marked present, closeTile applies walls and rooms, pairNeighbours links
 * halves across cell borders, and closeCutCorners uses those links to drop diagonal steps past a
 * corner. Input that can't be lit gives an empty result.
 */
#include "scene/lighting/light_grid.h"

#include "content/lot/storey_levels.h"
#include "diag/log.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace wrn::scene::lightgrid {
namespace {

using floorlight::Cell;
using floorlight::Grid;
using floorlight::Half;
using floorlight::kDirX;
using floorlight::kDirY;

constexpr int kMaxLevelSide = 256;
constexpr int kFirstUnlitLevel = 64;
constexpr std::size_t kFloorQuarters = 4;

bool hasFloor(const array3d::Array3D& grid, int storey, int x, int y) {
    if (!grid.contains(storey, x, y)) return false;
    for (std::size_t quarter = 0; quarter < kFloorQuarters; ++quarter)
        if (grid.i16(storey, x, y, quarter) != 0) return true;
    return false;
}

bool withinSide(std::int64_t side) { return side >= 1 && side <= kMaxLevelSide; }

// The steps i of a walk of n steps from `start` by `step` whose tile min(p, p + step), p = start + i step, lies
// in 0..size - 1: a wall reaching far off the lot costs only the steps that touch it.
std::pair<std::int64_t, std::int64_t> stepsInside(std::int64_t start, int step, std::int64_t n, std::int64_t size) {
    // Stepping down, the tile is the one below p. With start 5, step -1, size 4 and n 5 the result
    // is 1 up to but not including 5: i = 1 covers tile 3 and i = 4 tile 0. A wall wholly outside
    // gives first >= end, so the loop in add doesn't run.
    std::int64_t first = step > 0 ? -start : start - size;
    std::int64_t end = step > 0 ? size - start : start;
    return {std::max<std::int64_t>(first, 0), std::min(end, n)};
}

// Writes walls into the wallSides of an input that must outlive it and already have its sizes set.
// mark doesn't check its index, so inside has to be asked first.
class WallMarks {
public:
    explicit WallMarks(LevelInput& input) : input_(input) {}

    void add(const wallruns::Wall& wall);

private:
    void mark(std::int64_t x, std::int64_t y, std::uint8_t bit) {
        input_.wallSides[std::size_t(y) * std::size_t(input_.width) + std::size_t(x)] |= bit;
    }
    bool inside(std::int64_t x, std::int64_t y) const {
        return x >= 0 && y >= 0 && x < input_.width && y < input_.height;
    }

    LevelInput& input_;
};

void WallMarks::add(const wallruns::Wall& wall) {
    std::int64_t dx = std::int64_t(wall.x1) - wall.x0;
    std::int64_t dy = std::int64_t(wall.y1) - wall.y0;
    std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    // Only straight and exact 45 degree walls map onto tile sides or diagonals; a point or another
    // slope is dropped.
    if (n == 0 || (dx != 0 && dy != 0 && std::llabs(dx) != std::llabs(dy))) return;
    int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0;
    int sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    std::int64_t first = 0;
    std::int64_t end = n;
    // Each running axis is clipped and the ranges intersected. A straight wall's fixed coordinate
    // isn't clipped here, so inside still tests it below.
    if (sx != 0) std::tie(first, end) = stepsInside(wall.x0, sx, end, input_.width);
    if (sy != 0) {
        auto [firstY, endY] = stepsInside(wall.y0, sy, n, input_.height);
        first = std::max(first, firstY);
        end = std::min(end, endY);
    }
    for (std::int64_t i = first; i < end; ++i) {
        std::int64_t px = wall.x0 + i * sx;
        std::int64_t py = wall.y0 + i * sy;
        std::int64_t column = std::min(px, px + sx);
        std::int64_t row = std::min(py, py + sy);
        // A straight wall lies between two tiles and marks both. One from (2, 3) to (5, 3) sets
        // kHighYEdge on tiles (2..4, 2) and kLowYEdge on tiles (2..4, 3); on the rim only the tile
        // within the level gets its bit.
        if (sy == 0) {
            if (inside(column, py - 1)) mark(column, py - 1, kHighYEdge);
            if (inside(column, py)) mark(column, py, kLowYEdge);
        } else if (sx == 0) {
            if (inside(px - 1, row)) mark(px - 1, row, kHighXEdge);
            if (inside(px, row)) mark(px, row, kLowXEdge);
        } else if (inside(column, row)) {
            mark(column, row, sx == sy ? kRisingDiagonal : kFallingDiagonal);
        }
    }
}

// The four cells of a tile: c00, c10, c01, c11.
std::array<Cell*, 4> tileCells(Grid& grid, int x, int y) {
    return {grid.at(2 * x, 2 * y), grid.at(2 * x + 1, 2 * y), grid.at(2 * x, 2 * y + 1), grid.at(2 * x + 1, 2 * y + 1)};
}

// Keeps only these directions of half `side` of each cell, in c00, c10, c01, c11 order; 255 keeps all.
void keepDirs(const std::array<Cell*, 4>& cells, int side, const std::array<std::uint8_t, 4>& masks) {
    for (std::size_t i = 0; i < 4; ++i)
        cells[i]->halves[std::size_t(side)].dirs &= masks[i];
}

// Copies present along with the directions, so half 0 must have its side walls applied before the
// split.
void splitHalves(const std::array<Cell*, 4>& cells) {
    for (Cell* cell : cells)
        cell->halves[1] = cell->halves[0];
}

void setRoom(const std::array<Cell*, 4>& cells, int side, std::int16_t room) {
    for (Cell* cell : cells) {
        Half& half = cell->halves[std::size_t(side)];
        half.room = room;
        half.outdoor = room == 0;
    }
}

// The side walls close the straight directions out of the tile, then a diagonal wall splits its cells in two.
void closeTile(Grid& grid, const LevelInput& input, int x, int y) {
    std::array<Cell*, 4> cells = tileCells(grid, x, y);
    std::uint8_t walls = input.wallSides[std::size_t(y) * std::size_t(input.width) + std::size_t(x)];
    // Bit k is direction k: 0 leads to lower y, 2 to lower x, 4 to higher y, 6 to higher x, with
    // the diagonals between. 124 clears bits 0, 1 and 7, the steps toward lower y, and only in c00
    // and c10, the cells on that side.
    if (walls & kLowYEdge) keepDirs(cells, 0, {124, 124, 255, 255});
    if (walls & kLowXEdge) keepDirs(cells, 0, {241, 255, 241, 255});
    if (walls & kHighYEdge) keepDirs(cells, 0, {255, 255, 199, 199});
    if (walls & kHighXEdge) keepDirs(cells, 0, {255, 31, 255, 31});
    floorlight::Tile& tile = grid.tiles[std::size_t(y) * std::size_t(input.width) + std::size_t(x)];
    // Half 0 is the side toward (x, y), half 1 the side toward (x + 1, y + 1). In half 0, c00
    // keeps everything and c11 only bits 0 to 2, the steps back toward (x, y).
    if (walls & kFallingDiagonal) {
        splitHalves(cells);
        keepDirs(cells, 0, {255, 159, 207, 7});
        keepDirs(cells, 1, {112, 252, 249, 255});
        tile.diagonal = 1;
    }
    // Half 0 is now the side toward (x + 1, y). The texel code's splitFor and the room points
    // below use the same numbering, so all three must change together.
    if (walls & kRisingDiagonal) {
        splitHalves(cells);
        keepDirs(cells, 0, {243, 255, 193, 231});
        keepDirs(cells, 1, {126, 28, 255, 63});
        tile.diagonal = 2;
    }
    auto room = [&](float px, float py) { return input.roomAt ? input.roomAt(px, py) : std::int16_t(0); };
    float fx = float(x);
    float fy = float(y);
    if (tile.diagonal == 0) {
        setRoom(cells, 0, room(fx + 0.5f, fy + 0.5f));
    } else if (tile.diagonal == 1) {
        setRoom(cells, 0, room(fx + 0.25f, fy + 0.25f));
        setRoom(cells, 1, room(fx + 0.75f, fy + 0.75f));
    } else {
        setRoom(cells, 0, room(fx + 0.75f, fy + 0.25f));
        setRoom(cells, 1, room(fx + 0.25f, fy + 0.75f));
    }
}

bool opens(const Half& half, int k) { return half.present && (half.dirs >> k & 1); }
void close(Half& half, int k) { half.dirs = std::uint8_t(half.dirs & ~(1u << k)); }
void setBit(std::uint8_t& bits, int k, int value) { bits = std::uint8_t(value ? bits | 1u << k : bits & ~(1u << k)); }

// Half a of p leads toward k to half b of q, and half b of q back to half a.
void join(Cell& p, int a, int k, Cell& q, int b) {
    setBit(p.halves[std::size_t(a)].otherHalf, k, b);
    setBit(q.halves[std::size_t(b)].otherHalf, k ^ 4, a);
}

// Links the halves of p and q that are open to each other across k. Only p's bits are closed here;
// pairNeighbours comes back from q with k ^ 4, the opposite direction, and closes q's surplus half
// then. If p has only half 1 open and q has both, a first visit from p joins 1 to 0, then the
// visit from q closes q's half 0 and joins 1 to 1.
void pairToward(Cell& p, Cell& q, int k) {
    Half& p0 = p.halves[0];
    Half& p1 = p.halves[1];
    bool a0 = opens(p0, k);
    bool a1 = opens(p1, k);
    bool b0 = opens(q.halves[0], k ^ 4);
    bool b1 = opens(q.halves[1], k ^ 4);
    if (a0) {
        if (a1 && b0 && b1) {
            join(p, 0, k, q, 0);
            join(p, 1, k, q, 1);
            return;
        }
        // Comes before the single-half cases so that q's lone half 1 goes to p's half 1 and not to
        // half 0.
        if (a1 && b1 && !b0) {
            close(p0, k);
            join(p, 1, k, q, 1);
            return;
        }
        if (b0)
            join(p, 0, k, q, 0);
        else if (b1)
            join(p, 0, k, q, 1);
        else
            close(p0, k);
        close(p1, k);
        return;
    }
    close(p0, k);
    if (a1 && b0)
        join(p, 1, k, q, 0);
    else if (a1 && b1)
        join(p, 1, k, q, 1);
    else
        close(p1, k);
}

// Afterwards a direction bit is left only on a present half with an open, present partner. A null
// neighbour, past the grid's rim, closes the direction for both halves.
void pairNeighbours(Grid& grid) {
    for (int cy = 0; cy < 2 * grid.height; ++cy) {
        for (int cx = 0; cx < 2 * grid.width; ++cx) {
            Cell& p = *grid.at(cx, cy);
            for (int k = 0; k < 8; ++k) {
                Cell* q = grid.at(cx + kDirX[std::size_t(k)], cy + kDirY[std::size_t(k)]);
                if (q) {
                    pairToward(p, *q, k);
                    continue;
                }
                close(p.halves[0], k);
                close(p.halves[1], k);
            }
        }
    }
}

// Whether the half reaches half `target` of its diagonal neighbour by stepping toward `first`, then `second`.
bool reachesAround(const Grid& grid, int cx, int cy, const Half& half, int first, int second, int target) {
    if (!(half.dirs >> first & 1)) return false;
    const Cell* side = grid.at(cx + kDirX[std::size_t(first)], cy + kDirY[std::size_t(first)]);
    if (!side) return false;
    const Half& next = side->halves[half.otherHalf >> first & 1];
    return opens(next, second) && (next.otherHalf >> second & 1) == target;
}

// A diagonal step stays open only where light could also go round the corner to the same half.
void closeCutCorners(Grid& grid) {
    for (int cy = 0; cy < 2 * grid.height; ++cy) {
        for (int cx = 0; cx < 2 * grid.width; ++cx) {
            // The diagonal d lies between the straight directions l and m; l = 6 gives 7 and 0.
            // Only odd bits are closed while the paths around the corner read even ones, so the
            // scan order doesn't change the result.
            for (int l = 0; l < 8; l += 2) {
                int d = l + 1;
                int m = (l + 2) % 8;
                for (Half& half : grid.at(cx, cy)->halves) {
                    if (!opens(half, d)) continue;
                    int target = half.otherHalf >> d & 1;
                    if (reachesAround(grid, cx, cy, half, l, m, target) ||
                        reachesAround(grid, cx, cy, half, m, l, target))
                        continue;
                    close(half, d);
                    Cell* diagonal = grid.at(cx + kDirX[std::size_t(d)], cy + kDirY[std::size_t(d)]);
                    // The far end closes too, keeping each step open from both sides or from
                    // neither.
                    if (diagonal) close(diagonal->halves[std::size_t(target)], d ^ 4);
                }
            }
        }
    }
}

} // namespace

LevelInput fromLot(const content::Lot& lot, int level, const std::vector<wallruns::Wall>& walls) {
    const array3d::Array3D* floors =
        !lot.grids.empty() && lot.grids.begin()->first == 0 ? &lot.grids.begin()->second : nullptr;
    std::int32_t ground = content::groundGridLevel(lot);
    if (level >= kFirstUnlitLevel) {
        WRN_WARN_ONCE("light grid: a level past 64 or a lot larger than 256 tiles is left unlit");
        return {};
    }
    // A level under -ground would make the storey index below negative.
    if (std::int64_t(level) < -std::int64_t(ground) || !floors) return {};
    if (!withinSide(floors->sizeX) || !withinSide(floors->sizeY)) {
        if (floors->sizeX > kMaxLevelSide || floors->sizeY > kMaxLevelSide)
            WRN_WARN_ONCE("light grid: a level past 64 or a lot larger than 256 tiles is left unlit");
        return {};
    }
    LevelInput input;
    input.level = level;
    input.width = std::int32_t(floors->sizeX);
    input.height = std::int32_t(floors->sizeY);
    std::size_t tiles = std::size_t(input.width) * std::size_t(input.height);
    input.floor.assign(tiles, 0);
    input.wallSides.assign(tiles, 0);
    int storey = level + ground;
    // On level 0 every tile counts as floored, whatever the array holds. hasFloor answers false
    // when storey + 1 is past the array.
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
            input.floor[std::size_t(y) * std::size_t(input.width) + std::size_t(x)] =
                level == 0 || hasFloor(*floors, storey, x, y) || hasFloor(*floors, storey + 1, x, y);
    WallMarks marks(input);
    for (const wallruns::Wall& wall : walls)
        if (wall.level == level) marks.add(wall);
    return input;
}

floorlight::Grid build(const LevelInput& input) {
    Grid grid;
    if (input.width > kMaxLevelSide || input.height > kMaxLevelSide)
        WRN_WARN_ONCE("light grid: a level larger than 256 tiles is left unlit");
    if (!withinSide(input.width) || !withinSide(input.height)) return grid;
    std::size_t tiles = std::size_t(input.width) * std::size_t(input.height);
    // The loops below index both vectors by tile without checks, so an input with other sizes is
    // refused.
    if (input.floor.size() != tiles || input.wallSides.size() != tiles) return grid;
    grid.level = input.level;
    grid.width = input.width;
    grid.height = input.height;
    // Cells start with every direction open and later steps only close them. Only half 0 is marked
    // present below; half 1 becomes present when closeTile splits the tile, and otherwise
    // pairNeighbours closes all its bits.
    Half open;
    open.dirs = 255;
    grid.cells.assign(4 * tiles, Cell{{open, open}});
    grid.tiles.assign(tiles, floorlight::Tile{});
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            if (!input.floor[std::size_t(y) * std::size_t(grid.width) + std::size_t(x)]) continue;
            grid.tiles[std::size_t(y) * std::size_t(grid.width) + std::size_t(x)].floor = 1;
            for (Cell* cell : tileCells(grid, x, y))
                cell->halves[0].present = 1;
        }
    }
    // Finishes every tile before pairing, which reads the neighbours' masks as well.
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            if (grid.tiles[std::size_t(y) * std::size_t(grid.width) + std::size_t(x)].floor == 1)
                closeTile(grid, input, x, y);
    pairNeighbours(grid);
    closeCutCorners(grid);
    return grid;
}

} // namespace wrn::scene::lightgrid
