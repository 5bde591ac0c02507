/*
 * Reads a lot's corner heights and turns them into answers for corners, for points between them
 * and for a finer drawn ground. Stored cells are read through storedHeight, which keeps a missing
 * corner apart from one at height 0; at adds the storey rule on top, and corner, blended and
 * drawnGrid build on it, while surface and tile average stored corners. setLotHeights copies the
 * lot's grids into shared pointers captured by the functions it puts into the scene, two of which
 * translate storeys to grid levels.
 */
#include "scene/lot/heights.h"

#include "content/lot/storey_levels.h"
#include "scene/lot/walls.h"
#include "scene/model/scene.h"
#include "scene/water/terrain_water.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kFloorGrid = 0;
constexpr std::uint32_t kHeightGrid = 1;
constexpr std::size_t kHeightCell = 4;
constexpr std::size_t kFloorCell = 8;
constexpr std::size_t kFloorValues = 4;
constexpr short kFloatsOnWater = 0x4000;
constexpr unsigned kSmoothingPasses = 24;
constexpr float kShoreRise = 0.6f;

// Far outside any grid, yet one more step along can't overflow.
constexpr double kIndexReach = double(1 << 30);

// The tests are negated so that NaN fails the first one and lands on the low limit; converting NaN
// or an out-of-range double to int would be undefined. Callers floor, round or truncate first, so
// the cast drops no fraction.
int cornerIndex(double value) {
    if (!(value > -kIndexReach)) return -(1 << 30);
    if (!(value < kIndexReach)) return 1 << 30;
    return static_cast<int>(value);
}

// Storey 1 is base itself: with base 2, storey 3 is grid level 4 and storey 0 is grid level 1. The
// sum is made in 64 bits and clamped, so an extreme storey can't wrap round to a stored level.
int gridOf(int base, int level) {
    std::int64_t g = std::int64_t(base) + level - 1;
    return static_cast<int>(
        std::clamp<std::int64_t>(g, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The four corners around a point with their bilinear weights, (floor x, floor y) first, x before y.
struct Around {
    std::array<int, 2> xs{};
    std::array<int, 2> ys{};
    std::array<float, 4> weights{}; // (x0, y0), (x1, y0), (x0, y1), (x1, y1)
};

Around around(float x, float y) {
    float floorX = std::floor(x);
    float floorY = std::floor(y);
    float fx = x - floorX;
    float fy = y - floorY;
    int x0 = cornerIndex(floorX);
    int y0 = cornerIndex(floorY);
    return {.xs = {x0, x0 + 1},
            .ys = {y0, y0 + 1},
            .weights = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy}};
}

float bilinear(const std::array<float, 4>& h, float x, float y) {
    float fx = x - std::floor(x);
    float fy = y - std::floor(y);
    return (1 - fy) * ((1 - fx) * h[0] + fx * h[1]) + fy * ((1 - fx) * h[2] + fx * h[3]);
}

// Whether the level stores the corner, and if so its height, the cell found once. A cell too small for a float
// reads as 0, as the grid's own reader answers.
bool storedHeight(const array3d::Array3D* grid, int g, int x, int y, float& height) {
    if (!grid) return false;
    const std::span<const std::uint8_t> cell = grid->at(g, x, y);
    if (cell.empty()) return false;
    height = 0;
    if (cell.size() < sizeof(float)) return true;
    const std::uint32_t bits = std::uint32_t(cell[0]) | std::uint32_t(cell[1]) << 8 | std::uint32_t(cell[2]) << 16 |
                               std::uint32_t(cell[3]) << 24;
    std::memcpy(&height, &bits, sizeof height);
    return true;
}

std::shared_ptr<const array3d::Array3D> heightGridCopy(const content::Lot& lot) {
    auto grid = lot.grids.find(kHeightGrid);
    if (grid == lot.grids.end() || grid->second.cellSize != kHeightCell) return nullptr;
    return std::make_shared<const array3d::Array3D>(grid->second);
}

std::shared_ptr<const terrain::Array2D> pondCopy(const content::Lot& lot) {
    auto pond = lot.flatGrids.find(terrainwater::kPondGrid);
    if (pond == lot.flatGrids.end()) return nullptr;
    return std::make_shared<const terrain::Array2D>(pond->second);
}

// Only a lot whose lowest grid is the floor grid, 8 bytes a cell, has floor heights.
std::shared_ptr<const array3d::Array3D> floorGridCopy(const content::Lot& lot) {
    if (lot.grids.empty()) return nullptr;
    const auto& [instance, grid] = *lot.grids.begin();
    if (instance != kFloorGrid || grid.cellSize != kFloorCell) return nullptr;
    return std::make_shared<const array3d::Array3D>(grid);
}

// The values are x major, so a step of rows moves one point along x. Only inner points are marked,
// which keeps the 3 x 3 neighbourhood inside the grid, and the marks are taken once from the
// unsmoothed heights: with sea level 10, inner points below 10.6 are averaged in every pass and
// the others stay fixed.
void smoothShore(std::vector<float>& values, std::size_t columns, std::size_t rows, float seaLevel) {
    std::vector<std::size_t> marked;
    for (std::size_t i = 1; i + 1 < columns; ++i)
        for (std::size_t j = 1; j + 1 < rows; ++j)
            if (values[i * rows + j] < seaLevel + kShoreRise) marked.push_back(i * rows + j);
    if (marked.empty()) return;
    std::vector<float> before;
    for (unsigned pass = 0; pass < kSmoothingPasses; ++pass) {
        // Means are taken from a copy, so a point doesn't see neighbours already changed in the
        // same pass and the order of the marks doesn't matter.
        before = values;
        for (std::size_t at : marked) {
            float sum = 0;
            for (std::size_t row : {at - rows, at, at + rows})
                sum += before[row - 1] + before[row] + before[row + 1];
            values[at] = sum / 9;
        }
    }
}

} // namespace

Heights::Heights(const content::Lot& lot) {
    auto grid = lot.grids.find(kHeightGrid);
    if (grid != lot.grids.end() && grid->second.cellSize == kHeightCell) grid_ = &grid->second;
}

Heights::Heights(std::shared_ptr<const array3d::Array3D> grid) : owned_(std::move(grid)), grid_(owned_.get()) {}

bool Heights::holds(int g, int x, int y) const { return grid_ && !grid_->at(g, x, y).empty(); }

// With three stored levels and 7.5 stored at the corner on level 2, level 4 answers (4 - 2) * 3 +
// 7.5 = 13.5; a corner outside the grid answers 12 there. inGrid is false in both cases, so it
// tells a read height from a derived one.
float Heights::at(int g, int x, int y, bool& inGrid) const {
    float stored = 0;
    inGrid = storedHeight(grid_, g, x, y, stored);
    if (inGrid) return stored;
    if (grid_ && grid_->levels > 0 && std::int64_t(g) >= grid_->levels) {
        int top = int(grid_->levels) - 1;
        if (storedHeight(grid_, top, x, y, stored)) return float((std::int64_t(g) - top) * 3) + stored;
    }
    return kStoreyHeight * float(g);
}

float Heights::corner(int g, float x, float y) const {
    bool inGrid = false;
    return at(g, cornerIndex(std::round(x)), cornerIndex(std::round(y)), inGrid);
}

float Heights::blended(int g, float x, float y) const {
    Around corners = around(x, y);
    std::array<float, 4> h;
    bool inGrid = false;
    for (std::size_t k = 0; k < h.size(); ++k)
        h[k] = at(g, corners.xs[k % 2], corners.ys[k / 2], inGrid);
    return bilinear(h, x, y);
}

// Missing corners are left out and the rest reweighted: if only corners with weights 0.375 and
// 0.125 are stored, at 6 and 8, the answer is (2.25 + 1) / 0.5 = 6.5.
float Heights::surface(int g, float x, float y) const {
    Around corners = around(x, y);
    float weighted = 0;
    float weights = 0;
    for (std::size_t k = 0; k < corners.weights.size(); ++k) {
        int cx = corners.xs[k % 2];
        int cy = corners.ys[k / 2];
        float stored = 0;
        if (!storedHeight(grid_, g, cx, cy, stored)) continue;
        weighted += corners.weights[k] * stored;
        weights += corners.weights[k];
    }
    // The sum is 0 when no corner is stored, or when the stored ones weigh nothing, as for a point
    // exactly on a missing corner; dividing would then give NaN.
    if (weights > 0) return weighted / weights;
    return tile(g, x, y);
}

float Heights::tile(int g, float x, float y) const {
    int tx = cornerIndex(std::trunc(x));
    int ty = cornerIndex(std::trunc(y));
    float sum = 0;
    int count = 0;
    for (auto [cx, cy] : {std::array{tx, ty}, {tx, ty + 1}, {tx + 1, ty}, {tx + 1, ty + 1}}) {
        float stored = 0;
        if (!storedHeight(grid_, g, cx, cy, stored)) continue;
        sum += stored;
        ++count;
    }
    return count == 0 ? kStoreyHeight * float(g) : sum / float(count);
}

std::vector<float> Heights::drawnGrid(int g, unsigned n, std::optional<float> seaLevel) const {
    if (!grid_ || n == 0 || grid_->sizeX < 2 || grid_->sizeY < 2) return {};
    const std::size_t lastX = grid_->sizeX - 1;
    const std::size_t lastY = grid_->sizeY - 1;
    const std::size_t columns = n * lastX + 1;
    const std::size_t rows = n * lastY + 1;
    std::vector<float> values(columns * rows);
    bool inGrid = false;
    for (std::size_t i = 0; i < columns; ++i) {
        // With 3 corners and n 4 there are 9 columns: i 5 blends corners 1 and 2 at 0.25, while
        // the last, i 8, would ask for corner 3, so it is clamped to 2 with a fraction of 0.
        int x0 = int(std::min(i / n, lastX));
        int x1 = int(std::min(i / n + 1, lastX));
        float fx = float(i % n) / float(n);
        for (std::size_t j = 0; j < rows; ++j) {
            int y0 = int(std::min(j / n, lastY));
            int y1 = int(std::min(j / n + 1, lastY));
            float fy = float(j % n) / float(n);
            float h00 = at(g, x0, y0, inGrid);
            float h10 = at(g, x1, y0, inGrid);
            float h01 = at(g, x0, y1, inGrid);
            float h11 = at(g, x1, y1, inGrid);
            values[i * rows + j] = (1 - fy) * ((1 - fx) * h00 + fx * h10) + fy * ((1 - fx) * h01 + fx * h11);
        }
    }
    if (seaLevel && columns > 2 && rows > 2) smoothShore(values, columns, rows, *seaLevel);
    return values;
}

void setLotHeights(Scene& scene, const content::Lot& lot) {
    auto heights = std::make_shared<const Heights>(heightGridCopy(lot));
    const int base = content::gridLevel(lot, 1);
    scene.heightAt = [heights, base](int level, float x, float y) {
        return heights->surface(gridOf(base, level), x, y);
    };
    scene.standHeight = [heights, pond = pondCopy(lot), base](int level, float x, float y, int direction, short flags,
                                                              short objectFlags) {
        // The ground is read at the point floorPoint gives, the water further down at the original
        // x and y. Water can only raise the answer, and only on storey 1.
        auto [px, py] = floorPoint(x, y, direction, flags);
        float height = heights->blended(gridOf(base, level), px, py);
        if (pond && level == 1 && (objectFlags & kFloatsOnWater) != 0) {
            std::optional<float> water = terrainwater::heightAt(*pond, x, y);
            if (water && *water > height) height = *water;
        }
        return height;
    };
    scene.groundLevel = base;
    scene.topLevel = content::topGridLevel(lot);
    scene.floorHeight = {};
    if (std::shared_ptr<const array3d::Array3D> floor = floorGridCopy(lot)) {
        // Unlike the two functions above, this one takes a grid level, not a storey, so nothing is
        // translated. A tile whose four values are all 0 has no floor and gives no height.
        scene.floorHeight = [heights, floor](int g, int x, int y) -> std::optional<float> {
            if (!floor->contains(g, x, y)) return std::nullopt;
            bool laid = false;
            for (std::size_t k = 0; k < kFloorValues; ++k)
                laid = laid || floor->i16(g, x, y, k) != 0;
            if (!laid) return std::nullopt;
            bool inGrid = false;
            return heights->at(g, x, y, inGrid);
        };
    }
}

} // namespace wrn::scene
