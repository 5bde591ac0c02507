/*
 * Re-meshes a terrain part on whole lot tiles so that its heights come from the lot's own grids.
 * The work runs one way: gridRange decides whether and where a grid fits, sampleGrid takes a
 * sample for each grid point through interpolated, and followLotGround turns the samples into
 * shared vertices and two triangles a tile. The part is replaced only in the last two statements,
 * so an early return leaves it exactly as it was.
 */
#include "scene/imposter/imposter_ground.h"

#include "content/lot/storey_levels.h"
#include "scene/water/terrain_water.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kCornerHeights = 1;
constexpr std::uint32_t kWaterHeights = 15222;
constexpr std::size_t kMaxTriangles = 4096;
constexpr float kLowestCoordinate = -64;
constexpr float kHighestCoordinate = 128;
constexpr float kLargestSpan = 64;
constexpr float kSkippedDeterminant = 1e-6f;
// Slightly negative, so that rounding can't make a point on an edge shared by two triangles miss
// both of them.
constexpr float kInsideTolerance = -0.0001f;
constexpr float kBelowWater = 0.1f;
constexpr std::size_t kStride = kFloatsPerImposterVertex;

struct Bounds {
    float minX = std::numeric_limits<float>::infinity();
    float minY = std::numeric_limits<float>::infinity();
    float maxX = -std::numeric_limits<float>::infinity();
    float maxY = -std::numeric_limits<float>::infinity();
};

// The whole-tile rectangle the grid covers, or nothing when the part can't be refitted.
std::optional<std::array<int, 4>> gridRange(const LotImposter::Part& part) {
    const std::size_t vertexCount = part.vertices.size() / kStride;
    const std::size_t triangles = part.indices.size() / 3;
    // Each grid point may scan the whole triangle list, so the cap bounds the work: a span of 64
    // gives at most 65 x 65 points, each testing up to 4096 triangles.
    if (vertexCount < 3 || triangles < 1 || triangles > kMaxTriangles) return std::nullopt;
    if (!std::all_of(part.vertices.begin(), part.vertices.end(), [](float v) { return std::isfinite(v); }))
        return std::nullopt;
    Bounds b;
    for (std::size_t i = 0; i < vertexCount; ++i) {
        b.minX = std::min(b.minX, part.vertices[i * kStride]);
        b.maxX = std::max(b.maxX, part.vertices[i * kStride]);
        b.minY = std::min(b.minY, part.vertices[i * kStride + 1]);
        b.maxY = std::max(b.maxY, part.vertices[i * kStride + 1]);
    }
    // This test has to come before the casts to int below, which are undefined for values an int
    // can't hold.
    for (float v : {b.minX, b.minY, b.maxX, b.maxY})
        if (v < kLowestCoordinate || v > kHighestCoordinate) return std::nullopt;
    if (b.maxX - b.minX > kLargestSpan || b.maxY - b.minY > kLargestSpan) return std::nullopt;
    // Rounding inward keeps whole tiles only: x from 0.2 to 5.7 gives 1 to 5, which is five
    // columns of points and four tiles.
    const std::array<int, 4> range{int(std::ceil(b.minX)), int(std::ceil(b.minY)), int(std::floor(b.maxX)),
                                   int(std::floor(b.maxY))};
    if (range[2] - range[0] < 1 || range[3] - range[1] < 1) return std::nullopt;
    return range;
}

// A grid point: its height and four texture values.
using Sample = std::array<float, 5>;

// The first triangle holding (x, y) gives the point's texture values and, off the height grid, its height.
std::optional<Sample> interpolated(const LotImposter::Part& part, float x, float y) {
    const float* v = part.vertices.data();
    const std::size_t vertexCount = part.vertices.size() / kStride;
    for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const std::uint32_t ia = part.indices[t], ib = part.indices[t + 1], ic = part.indices[t + 2];
        if (ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) continue;
        const float* a = v + ia * kStride;
        const float* b = v + ib * kStride;
        const float* c = v + ic * kStride;
        const float det = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1]);
        // The determinant is twice the triangle's signed area seen from above. Near zero the
        // triangle has no usable area, a vertical one for example, and the divisions below would
        // blow up.
        if (std::fabs(det) < kSkippedDeterminant) continue;
        // Barycentric weights; dividing by the signed determinant makes them independent of the
        // winding. For a (0, 0), b (1, 0), c (0, 1) and the point (0.25, 0.25) they come to 0.5,
        // 0.25 and 0.25.
        const float wa = ((b[1] - c[1]) * (x - c[0]) + (c[0] - b[0]) * (y - c[1])) / det;
        const float wb = ((y - c[1]) * (a[0] - c[0]) + (x - c[0]) * (c[1] - a[1])) / det;
        const float wc = 1 - wa - wb;
        if (wa < kInsideTolerance || wb < kInsideTolerance || wc < kInsideTolerance) continue;
        Sample sample;
        for (std::size_t k = 0; k < 5; ++k)
            sample[k] = wa * a[2 + k] + wb * b[2 + k] + wc * c[2 + k];
        return sample;
    }
    return std::nullopt;
}

// The range is first x, first y, last x, last y, both ends included, hence the + 1 in the counts.
struct Grid {
    std::array<int, 4> range;
    int columns() const { return range[2] - range[0] + 1; }
    int rows() const { return range[3] - range[1] + 1; }
    std::vector<std::optional<Sample>> points{}; // row by row
};

Grid sampleGrid(const LotImposter::Part& part, const content::Lot& lot, const array3d::Array3D& heights,
                const std::array<int, 4>& range) {
    const int level = content::groundGridLevel(lot);
    auto water = lot.flatGrids.find(kWaterHeights);
    Grid grid{range};
    grid.points.reserve(std::size_t(grid.columns()) * grid.rows());
    for (int y = range[1]; y <= range[3]; ++y) {
        for (int x = range[0]; x <= range[2]; ++x) {
            std::optional<Sample> sample = interpolated(part, float(x), float(y));
            if (sample && heights.contains(level, x, y)) {
                (*sample)[0] = heights.f32(level, x, y, 0);
                if (water != lot.flatGrids.end()) {
                    std::optional<float> surface = terrainwater::cornerHeight(water->second, x, y);
                    // Ground at 2 under water at 3 becomes 2.9; ground at or above the surface
                    // keeps its own height.
                    if (surface && *surface > (*sample)[0]) (*sample)[0] = *surface - kBelowWater;
                }
            }
            // A point outside the part is stored as an empty entry, because followLotGround finds
            // points by row times columns plus column.
            grid.points.push_back(sample);
        }
    }
    return grid;
}

} // namespace

void followLotGround(LotImposter::Part& part, const content::Lot& lot) {
    auto heights = lot.grids.find(kCornerHeights);
    // The heights are read as 32-bit floats, so a grid with cells of another size is refused.
    if (heights == lot.grids.end() || heights->second.cellSize != 4) return;
    std::optional<std::array<int, 4>> range = gridRange(part);
    if (!range) return;
    const Grid grid = sampleGrid(part, lot, heights->second, *range);
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    // The new vertex index of each grid point, or -1 until a tile first uses it; neighbouring
    // tiles thus share corners, and unused points make no vertex.
    std::vector<std::int64_t> made(grid.points.size(), -1);
    auto vertexAt = [&](int l, int k) {
        const std::size_t at = std::size_t(k) * grid.columns() + l;
        if (made[at] < 0) {
            made[at] = std::int64_t(vertices.size() / kStride);
            const Sample& s = *grid.points[at];
            vertices.insert(vertices.end(),
                            {float((*range)[0] + l), float((*range)[1] + k), s[0], s[1], s[2], s[3], s[4]});
        }
        return std::uint32_t(made[at]);
    };
    for (int k = 0; k + 1 < grid.rows(); ++k) {
        for (int l = 0; l + 1 < grid.columns(); ++l) {
            auto set = [&](int dl, int dk) {
                return grid.points[std::size_t(k + dk) * grid.columns() + l + dl].has_value();
            };
            // A tile needs all four corners, which also guarantees that vertexAt never
            // dereferences an empty sample.
            if (!set(0, 0) || !set(1, 0) || !set(1, 1) || !set(0, 1)) continue;
            const std::uint32_t c00 = vertexAt(l, k), c10 = vertexAt(l + 1, k), c11 = vertexAt(l + 1, k + 1),
                                c01 = vertexAt(l, k + 1);
            // Both triangles share the diagonal from c00 to c11 and run counterclockwise in x and
            // y.
            indices.insert(indices.end(), {c00, c10, c11, c00, c11, c01});
        }
    }
    // No tile may be complete even when points were found: a 3 x 3 grid lacking its centre point
    // has none.
    if (indices.empty()) return;
    part.vertices = std::move(vertices);
    part.indices = std::move(indices);
}

} // namespace wrn::scene
