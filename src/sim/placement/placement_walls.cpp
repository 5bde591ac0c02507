#include "sim/placement/placement_walls.h"

#include "sim/placement/half_away.h"
#include "sim/placement/wall_layer_values.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kMaxSide = 256;
constexpr std::uint32_t kMaxLevels = 16;
constexpr float kNearestMark = -256.0f; // walls reaching past these mark nothing
constexpr float kFarthestMark = 512.0f;
constexpr std::uint32_t kPartitionValues = 0x10000; // layer values from here up are fence-like partitions
constexpr unsigned short kPartitionsCount = 0x1000; // wall flag: a partition may stand in for a needed wall

constexpr unsigned short kMissingWall = 7;
constexpr unsigned short kMissingBesideDiagonal = 59;
constexpr unsigned short kMissingPartition = 137;
constexpr unsigned short kMissingAsAsked = 1;
constexpr unsigned short kWallInTheWay = 8;

// Corners 1 = (x, y + 1), 3 = (x, y), 5 = (x + 1, y), 7 = (x + 1, y + 1); even numbers are never asked.
constexpr std::array<int, 8> kCornerX{0, 0, 0, 0, 0, 1, 0, 1};
constexpr std::array<int, 8> kCornerY{0, 1, 0, 0, 0, 0, 0, 1};

struct Side {
    unsigned short need;
    unsigned short block;
    int from;
    int to;
    bool diagonal;
};

// The tile's four edges, then its two diagonals, whose block bit works the other way round.
constexpr std::array<Side, 6> kSides{{
    {0x1, 0x100, 3, 1, false},
    {0x2, 0x200, 1, 7, false},
    {0x4, 0x400, 7, 5, false},
    {0x8, 0x800, 5, 3, false},
    {0x10, 0x20, 7, 3, true},
    {0x40, 0x80, 1, 5, true},
}};

// Odd facings act like the even facing below them toward zero; a negative facing still lands on a corner.
int turned(int corner, short facing) {
    int turn = 2 * (facing / 2) + 6;
    return ((corner + turn) % 8 + 8) % 8;
}

bool withinMarks(float value) { return value >= kNearestMark && value <= kFarthestMark; }

// Narrows the steps [first, end) to those at which start + step * i lies in 0 to size - 1, for a step of -1, 0 or 1.
void stepsOnGrid(std::int64_t start, std::int64_t step, std::int64_t size, std::int64_t& first, std::int64_t& end) {
    if (step == 0) {
        if (start < 0 || start >= size) end = first;
    } else if (step > 0) {
        first = std::max(first, -start);
        end = std::min(end, size - start);
    } else {
        first = std::max(first, start - size + 1);
        end = std::min(end, start + 1);
    }
}

bool onGrid(std::int64_t value, std::int64_t size) {
    return static_cast<std::uint64_t>(value) < static_cast<std::uint64_t>(size);
}

int clampedInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)); }

// The tiles whose bits hold a tile's sides: the tile itself, the one beyond x and the one beyond y.
enum SideTile { kThisTile, kBeyondX, kBeyondY };

// One side of a tile at one turn: the tile and bit of its wall, and its middle from the tile's corner.
struct TurnedSide {
    unsigned short need = 0;
    unsigned short block = 0;
    bool diagonal = false;
    SideTile tile = kThisTile;
    unsigned char bit = 0;
    float middleX = 0;
    float middleY = 0;
};

constexpr TurnedSide turnedSide(const Side& side, int turn) {
    int from = (side.from + turn) % 8, to = (side.to + turn) % 8;
    int fromX = kCornerX[from], fromY = kCornerY[from], toX = kCornerX[to], toY = kCornerY[to];
    TurnedSide turned{
        side.need, side.block, side.diagonal, kThisTile, 0, float(fromX + toX) / 2, float(fromY + toY) / 2};
    if (fromY == toY) {
        turned.tile = fromY == 1 ? kBeyondY : kThisTile;
        turned.bit = PlacementWalls::kRunInX;
    } else if (fromX == toX) {
        turned.tile = fromX == 1 ? kBeyondX : kThisTile;
        turned.bit = PlacementWalls::kRunInY;
    } else {
        turned.bit = fromX == fromY ? PlacementWalls::kRising : PlacementWalls::kFalling;
    }
    return turned;
}

// The side table at each of the four turns (by 0, 2, 4 and 6 corners), made once.
constexpr auto kTurnedSides = [] {
    std::array<std::array<TurnedSide, kSides.size()>, 4> table{};
    for (int turn = 0; turn < 4; ++turn)
        for (std::size_t row = 0; row < kSides.size(); ++row)
            table[std::size_t(turn)][row] = turnedSide(kSides[row], 2 * turn);
    return table;
}();

const std::array<TurnedSide, kSides.size()>& sidesAt(short facing) {
    return kTurnedSides[std::size_t(turned(0, facing) / 2)];
}

} // namespace

PlacementWalls::PlacementWalls(const content::Lot& lot) {
    if (lot.worldBounds) {
        originX = lot.worldBounds->minX;
        originY = lot.worldBounds->minY;
    }
    if (!lot.wallGraph) return;
    const wallgraph::WallGraph& graph = *lot.wallGraph;
    std::uint32_t tilesX = graph.header[3], tilesY = graph.header[4], levels = graph.header[5];
    if (tilesX < 1 || tilesX > kMaxSide || tilesY < 1 || tilesY > kMaxSide || levels < 1 || levels > kMaxLevels) return;
    sizeX = static_cast<int>(tilesX);
    sizeY = static_cast<int>(tilesY);
    baseLevel = static_cast<std::int32_t>(graph.header[2]);
    levelCount = static_cast<int>(levels);
    allWalls.assign(std::size_t(levels) * tilesX * tilesY, 0);
    layeredWalls = allWalls;
    plainWalls = allWalls;

    WallLayerValues layers(lot.roomWallCoverings);
    wallgraph::PointIndex points(graph);
    for (const wallgraph::Wall& wall : graph.walls) {
        const wallgraph::Point* from = points(wall.from);
        const wallgraph::Point* to = points(wall.to);
        if (!from || !to || from->level != to->level) continue;
        if (!withinMarks(from->x) || !withinMarks(from->y) || !withinMarks(to->x) || !withinMarks(to->y)) continue;
        mark(*from, *to, layers(wall.id));
    }
}

void PlacementWalls::mark(const wallgraph::Point& from, const wallgraph::Point& to, const std::uint32_t* layerValue) {
    if (!cell(from.level, originX, originY)) return; // a storey the grids don't have
    std::int64_t x0 = roundHalfAwayInDouble(std::min(from.x, to.x)), y0 = roundHalfAwayInDouble(std::min(from.y, to.y));
    std::int64_t dx = roundHalfAwayInDouble(std::fabs(to.x - from.x)),
                 dy = roundHalfAwayInDouble(std::fabs(to.y - from.y));
    Run run{from.level, x0, y0, 1, 0, dx, kRunInX};
    if (dx == 0 && dy != 0) {
        run = {from.level, x0, y0, 0, 1, dy, kRunInY};
    } else if (dy != 0) {
        if (dx != dy) return; // only straight and diagonal walls take tiles
        bool rising = (to.x - from.x) * (to.y - from.y) > 0.0f;
        run =
            rising ? Run{from.level, x0, y0, 1, 1, dx, kRising} : Run{from.level, x0, y0 + dx - 1, 1, -1, dx, kFalling};
    }
    markRun(run, layerValue);
}

void PlacementWalls::markRun(const Run& run, const std::uint32_t* value) {
    const std::int64_t level = std::int64_t(run.level) - baseLevel, width = sizeX, depth = sizeY;
    const std::int64_t firstX = run.x - originX, firstY = run.y - originY, stepX = run.stepX, stepY = run.stepY;
    std::int64_t first = 0, end = run.count;
    // Runs mostly lie on the grid from end to end, and need no clipping.
    const std::int64_t lastX = firstX + (end - 1) * stepX, lastY = firstY + (end - 1) * stepY;
    if (!(end > 0 && onGrid(firstX, width) && onGrid(lastX, width) && onGrid(firstY, depth) && onGrid(lastY, depth))) {
        stepsOnGrid(firstX, stepX, width, first, end);
        stepsOnGrid(firstY, stepY, depth, first, end);
        if (first >= end) return;
    }
    // The run's tiles on the grid lie a fixed distance apart in the cells.
    const auto start =
        static_cast<std::ptrdiff_t>((level * width + firstX + first * stepX) * depth + firstY + first * stepY);
    const auto stride = static_cast<std::ptrdiff_t>(stepX * depth + stepY);
    const unsigned char bit = run.bit;
    if (value && *value >= kPartitionValues) {
        for (std::int64_t i = first; i < end; ++i) {
            auto index = static_cast<std::size_t>(start + (i - first) * stride);
            allWalls[index] |= bit;
            layeredWalls[index] |= bit;
            layerValues[{run.level, static_cast<int>(firstX + i * stepX + originX),
                         static_cast<int>(firstY + i * stepY + originY), bit}] = *value;
        }
        return;
    }
    // One loop for the three grids, a wall without a layer entry setting no bit in the other two.
    const unsigned char layeredBit = value ? bit : 0;
    unsigned char *all = allWalls.data() + start, *layers = layeredWalls.data() + start,
                  *plains = plainWalls.data() + start;
    // Counted, not ended by offset: one tile deep, a falling run's stride is 0.
    for (std::ptrdiff_t i = 0, count = end - first, at = 0; i < count; ++i, at += stride) {
        all[at] |= bit;
        layers[at] |= layeredBit;
        plains[at] |= layeredBit;
    }
}

unsigned char PlacementWalls::at(const std::vector<unsigned char>& grid, int level, int x, int y) const {
    std::optional<std::size_t> index = cell(level, x, y);
    return index && *index < grid.size() ? grid[*index] : 0;
}

std::optional<PlacementWalls::Refusal>
PlacementWalls::sides(unsigned short wallFlags, int x, int y, int level, short facing, bool missingReadsOne,
                      bool onlyPlainWalls, const std::function<bool(unsigned)>& partitionCounts) const {
    if (wallFlags == 0 || allWalls.empty()) return std::nullopt;
    const std::int64_t tileX[3] = {x, std::int64_t(x) + 1, x}, tileY[3] = {y, y, std::int64_t(y) + 1};
    std::array<unsigned char, 3> plain{}, layered{};
    for (int tile : {kThisTile, kBeyondX, kBeyondY})
        if (std::optional<std::size_t> index = cell(level, tileX[tile], tileY[tile])) {
            plain[std::size_t(tile)] = plainWalls[*index];
            layered[std::size_t(tile)] = layeredWalls[*index];
        }
    unsigned short missing = layered[kThisTile] & (kRising | kFalling) ? kMissingBesideDiagonal : kMissingWall;
    if (missingReadsOne)
        missing = kMissingAsAsked;
    else if (wallFlags & kPartitionsCount)
        missing = kMissingPartition;

    // One bit per row of the side table, so that the first refusing row is found without walking them all.
    const std::array<TurnedSide, kSides.size()>& turnedSides = sidesAt(facing);
    unsigned plainRows = 0, layeredRows = 0, neededRows = 0, blockedRows = 0, diagonalRows = 0;
    for (std::size_t row = 0; row < turnedSides.size(); ++row) {
        const TurnedSide& side = turnedSides[row];
        plainRows |= unsigned((plain[side.tile] & side.bit) != 0) << row;
        layeredRows |= unsigned((layered[side.tile] & side.bit) != 0) << row;
        neededRows |= unsigned((wallFlags & side.need) != 0) << row;
        blockedRows |= unsigned((wallFlags & side.block) != 0) << row;
        diagonalRows |= unsigned(side.diagonal) << row;
    }
    // An edge refuses a wall where it's blocked, a diagonal where it isn't.
    unsigned inTheWayRows = (onlyPlainWalls ? plainRows : layeredRows) & (blockedRows ^ diagonalRows);
    unsigned refusingRows = inTheWayRows | (neededRows & ~plainRows);
    while (refusingRows) {
        auto row = static_cast<std::size_t>(std::countr_zero(refusingRows));
        refusingRows &= refusingRows - 1;
        const TurnedSide& side = turnedSides[row];
        bool inTheWay = inTheWayRows >> row & 1;
        if (!inTheWay && (wallFlags & kPartitionsCount) && (layeredRows >> row & 1)) {
            WallKey key{level, static_cast<int>(tileX[side.tile]), static_cast<int>(tileY[side.tile]), side.bit};
            auto value = layerValues.find(key);
            if (value != layerValues.end() && partitionCounts && partitionCounts(value->second)) continue;
        }
        return Refusal{inTheWay ? kWallInTheWay : missing, static_cast<float>(x) + side.middleX,
                       static_cast<float>(y) + side.middleY};
    }
    return std::nullopt;
}

std::optional<PlacementWalls::Point> PlacementWalls::crossing(const GameRect& rect, int level,
                                                              bool onlyPlainWalls) const {
    if (allWalls.empty() || !(rect.minX < rect.maxX) || !(rect.minY < rect.maxY)) return std::nullopt;
    std::int64_t gridLevel = std::int64_t(level) - baseLevel;
    if (gridLevel < 0 || gridLevel >= levelCount) return std::nullopt;

    constexpr float kInset = 0.001f;
    auto lowX = static_cast<float>(originX), highX = static_cast<float>(std::int64_t(originX) + sizeX - 1);
    auto lowY = static_cast<float>(originY), highY = static_cast<float>(std::int64_t(originY) + sizeY - 1);
    float x0 = std::clamp(rect.minX + kInset, lowX, highX), x1 = std::clamp(rect.maxX - kInset, lowX, highX);
    float y0 = std::clamp(rect.minY + kInset, lowY, highY), y1 = std::clamp(rect.maxY - kInset, lowY, highY);
    // The clamp keeps the tiles on the grid; a far origin's rounding as a float can't move them off.
    auto tileOf = [](float value, std::int64_t origin, int size) {
        return std::clamp(static_cast<std::int64_t>(std::floor(value)), origin, origin + size - 1);
    };
    std::int64_t ix0 = tileOf(x0, originX, sizeX), ix1 = tileOf(x1, originX, sizeX);
    std::int64_t iy0 = tileOf(y0, originY, sizeY), iy1 = tileOf(y1, originY, sizeY);
    float fx0 = x0 - std::floor(x0), fx1 = x1 - std::floor(x1);
    float fy0 = y0 - std::floor(y0), fy1 = y1 - std::floor(y1);

    for (std::int64_t x = ix0; x <= ix1; ++x) {
        std::int64_t column = (gridLevel * sizeX + (x - originX)) * sizeY;
        for (std::int64_t y = iy0; y <= iy1; ++y) {
            unsigned char mask = 15;
            if (x == ix0) mask &= ~kRunInY;
            if (y == iy0) mask &= ~kRunInX;
            // A diagonal counts in a corner tile only where it passes through the covered part.
            if (x == ix0 && y == iy0 && fx0 > 0.5f && fy0 > 0.5f) mask &= kRising;
            if (x == ix1 && y == iy1 && fx1 < 0.5f && fy1 < 0.5f) mask &= ~kFalling;
            if (x == ix0 && y == iy1 && fx0 > 0.5f && fy1 < 0.5f) mask &= ~kRising;
            if (x == ix1 && y == iy0 && fx1 < 0.5f && fy0 > 0.5f) mask &= ~kRising;
            auto index = static_cast<std::size_t>(column + (y - originY));
            unsigned char bits = allWalls[index] & mask;
            if (onlyPlainWalls) bits &= plainWalls[index] | ~layeredWalls[index];
            if (bits == 0) continue;
            auto px = static_cast<float>(x), py = static_cast<float>(y);
            if (bits & kRunInY) return Point{px, py + 0.5f};
            if (bits & kRunInX) return Point{px + 0.5f, py};
            return Point{px + 0.5f, py + 0.5f};
        }
    }
    return std::nullopt;
}

std::vector<PlacementWalls::Edge> PlacementWalls::neededEdges(unsigned short wallFlags, int x, int y, short facing) {
    std::vector<Edge> edges;
    for (const Side& side : kSides) {
        if (!(wallFlags & side.need)) continue;
        int from = turned(side.from, facing), to = turned(side.to, facing);
        edges.push_back({clampedInt(std::int64_t(x) + kCornerX[from]), clampedInt(std::int64_t(y) + kCornerY[from]),
                         clampedInt(std::int64_t(x) + kCornerX[to]), clampedInt(std::int64_t(y) + kCornerY[to])});
    }
    return edges;
}

} // namespace wrn::sim
