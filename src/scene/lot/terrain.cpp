/*
 * Computes the heights and normals of a lot's drawn ground and writes them over meshes that
 * already exist. moveLotGround asks Heights for a fresh grid, lowers it with keepUnderFloors,
 * turns it into vertices with groundVertices and copies those into the scene. The order matters,
 * because normals are taken from the lowered heights. Vertex order is the contract between the
 * steps: grid points first, x major, then the between vertices in list order, so an index names
 * the same vertex in each matching primitive.
 */
#include "scene/lot/terrain.h"

#include "scene/model/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace wrn::scene {

namespace {

constexpr std::uint32_t kFloorGrid = 0;
constexpr std::size_t kFloorCell = 8; // a signed 16-bit pattern a quarter
constexpr float kFlatTolerance = 0.0001f;
// Slightly below zero, so that rounding does not drop a point on the edge two quarters share.
constexpr float kInsideTolerance = -0.0001f;

using Point3 = std::array<float, 3>;

// One floored quarter of a tile as a triangle: the centre, then its side's two corners.
struct FloorQuarter {
    std::array<Point3, 3> corners{};
};

// Finds barycentric weights in plan view and blends the corner heights with them; none outside the
// triangle. For corners (0.5, 0.5), (0, 0) and (0, 1) at heights 2, 1 and 1, the point (0.25, 0.5)
// gets weights 0.5, 0.25 and 0.25, so height 1.5. Dividing by the signed det makes the winding
// irrelevant.
std::optional<float> planeHeight(const FloorQuarter& q, float x, float y) {
    const auto& [a, b, c] = q.corners;
    const float det = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1]);
    if (det == 0) return std::nullopt;
    const float wa = ((b[1] - c[1]) * (x - c[0]) + (c[0] - b[0]) * (y - c[1])) / det;
    const float wb = ((c[1] - a[1]) * (x - c[0]) + (a[0] - c[0]) * (y - c[1])) / det;
    const float wc = 1 - wa - wb;
    if (wa < kInsideTolerance || wb < kInsideTolerance || wc < kInsideTolerance) return std::nullopt;
    return wa * a[2] + wb * b[2] + wc * c[2];
}

// The lowest floor plane holding the point; none where no floored quarter does.
std::optional<float> floorAt(const std::vector<FloorQuarter>& quarters, float x, float y) {
    // A point on a shared edge or at the tile's centre lies in several quarters; the lowest plane
    // keeps the ground under all of them.
    std::optional<float> lowest;
    for (const FloorQuarter& q : quarters)
        if (std::optional<float> h = planeHeight(q, x, y); h && (!lowest || *h < *lowest)) lowest = h;
    return lowest;
}

// The tile's floored quarters, none for a tile without a floor.
std::vector<FloorQuarter> flooredQuarters(const array3d::Array3D& floors, const Heights& heights, int level, int i,
                                          int j) {
    std::span<const std::uint8_t> cell = floors.at(level, i, j);
    // A cell too short for four patterns counts as unfloored, which also keeps the byte reads
    // below in range.
    if (cell.size() < kFloorCell) return {};
    const float fi = float(i);
    const float fj = float(j);
    const std::array<std::array<float, 2>, 4> corners{{{fi, fj}, {fi, fj + 1}, {fi + 1, fj + 1}, {fi + 1, fj}}};
    const Point3 centre{fi + 0.5f, fj + 0.5f, heights.tile(level, fi, fj)};
    std::vector<FloorQuarter> quarters;
    for (std::size_t k = 0; k < 4; ++k) {
        // Low byte first: bytes 0x34 and 0x12 give 0x1234. Only zero means no floor, so a negative
        // pattern is a floor too.
        const auto pattern = std::int16_t(std::uint16_t(cell[2 * k]) | std::uint16_t(cell[2 * k + 1]) << 8);
        if (pattern == 0) continue;
        // Quarter k lies against the side from corner k to corner k + 1.
        const auto& p = corners[k];
        const auto& q = corners[(k + 1) % 4];
        quarters.push_back({{centre, Point3{p[0], p[1], heights.corner(level, p[0], p[1])},
                             Point3{q[0], q[1], heights.corner(level, q[0], q[1])}}});
    }
    return quarters;
}

// True when the four corners lie in one plane, which an evenly sloping tile satisfies too: with 1
// at both ends of one side and 2 at both ends of the opposite side, each diagonal sums to 3.
bool flatTile(const Heights& heights, int level, int i, int j) {
    const float fi = float(i);
    const float fj = float(j);
    const float across = heights.corner(level, fi, fj) + heights.corner(level, fi + 1, fj + 1);
    const float other = heights.corner(level, fi + 1, fj) + heights.corner(level, fi, fj + 1);
    return std::abs(across - other) <= kFlatTolerance;
}

void lowerTile(const std::vector<FloorQuarter>& quarters, unsigned n, unsigned pointsY, int i, int j,
               std::vector<float>& grid) {
    const std::size_t firstK = std::size_t(i) * n;
    const std::size_t firstL = std::size_t(j) * n;
    for (std::size_t k = firstK; k <= firstK + n; ++k)
        for (std::size_t l = firstL; l <= firstL + n; ++l)
            if (std::optional<float> floor = floorAt(quarters, float(k) / float(n), float(l) / float(n)))
                grid[k * pointsY + l] = *floor;
    // The drawn triangles split a sub-cell from (k, l) to (k + 1, l + 1), so at its centre the
    // ground stands at the mean of those two points. That can rise above a floor that folds inside
    // the sub-cell, even with the points themselves on the floor.
    for (std::size_t k = firstK; k < firstK + n; ++k)
        for (std::size_t l = firstL; l < firstL + n; ++l) {
            const std::optional<float> floor =
                floorAt(quarters, (float(k) + 0.5f) / float(n), (float(l) + 0.5f) / float(n));
            if (!floor) continue;
            float& low = grid[k * pointsY + l];
            float& high = grid[(k + 1) * pointsY + l + 1];
            // Taking the excess off both ends lowers their mean by as much: ends 1.0 and 1.4 over
            // a floor of 1.1 become 0.9 and 1.3. Points only go down in this pass, so a later
            // sub-cell cannot lift an earlier one.
            const float excess = (low + high) / 2 - *floor;
            if (!(excess > 0)) continue;
            low -= excess;
            high -= excess;
        }
}

Point3 normalised(Point3 v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0)) return {0, 0, 1};
    return {v[0] / length, v[1] / length, v[2] / length};
}

std::vector<std::size_t> validMeshes(const Scene& scene, const LotGround& ground) {
    std::vector<std::size_t> meshes;
    for (int mesh : ground.meshes)
        if (mesh >= 0 && std::size_t(mesh) < scene.meshes.size()) meshes.push_back(std::size_t(mesh));
    return meshes;
}

bool matches(const Primitive& primitive, std::size_t vertices) {
    return primitive.positions.size() == 3 * vertices && primitive.normals.size() == 3 * vertices;
}

// Gathers vertices whose height or normal differs, compared exactly, into runs: changes at 4, 5, 6
// and 9 give (4, 3) and (9, 1). The old primitive must have passed matches, or the indexing runs
// past its arrays.
void recordChanges(const Primitive& old, const GroundVertices& made, VertexRuns& runs) {
    runs.clear();
    for (std::size_t v = 0; v < made.heights.size(); ++v) {
        bool changed = old.positions[3 * v + 2] != made.heights[v];
        for (std::size_t c = 0; c < 3; ++c)
            changed = changed || old.normals[3 * v + c] != made.normals[3 * v + c];
        if (!changed) continue;
        if (!runs.empty() && runs.back().first + runs.back().second == v) {
            ++runs.back().second;
        } else {
            runs.emplace_back(unsigned(v), 1u);
        }
    }
}

} // namespace

float blendStrided(const std::vector<float>& values, std::size_t stride, std::size_t offset, unsigned pointsY,
                   const LotGround::Between& at) {
    // The cell's low corner; pointsY further on is one step in x, the next value one step in y.
    // Values 0 here, 4 along x, 8 along y and 12 opposite blend to 5 at fractions 0.25 and 0.5.
    // The cell may not start in the last row or column.
    const std::size_t v = std::size_t(at.cellX) * pointsY + at.cellY;
    auto value = [&](std::size_t point) { return values[point * stride + offset]; };
    const float a = at.fractionX;
    const float b = at.fractionY;
    return (1 - b) * ((1 - a) * value(v) + a * value(v + pointsY)) +
           b * ((1 - a) * value(v + 1) + a * value(v + pointsY + 1));
}

int floorTurnSteps(int code) {
    switch (code) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 8:
        return 1;
    default:
        return 0;
    }
}

std::array<float, 2> turnedFloorPoint(std::array<float, 2> point, std::array<float, 2> centre, int steps) {
    float dx = point[0] - centre[0];
    float dy = point[1] - centre[1];
    for (int step = 0; step < steps % 4; ++step) {
        const float turned = dy;
        dy = -dx;
        dx = turned;
    }
    return {centre[0] + dx, centre[1] + dy};
}

void keepUnderFloors(const content::Lot& lot, const Heights& heights, int level, unsigned subdivisions,
                     unsigned pointsX, unsigned pointsY, std::vector<float>& grid) {
    if (lot.grids.empty() || lot.grids.begin()->first != kFloorGrid) return;
    const array3d::Array3D& floors = lot.grids.begin()->second;
    if (floors.cellSize != kFloorCell || subdivisions == 0) return;
    if (grid.size() != std::size_t(pointsX) * pointsY || pointsX == 0 || pointsY == 0) return;
    // The closing point belongs to no further tile: 41 points at 4 subdivisions make 10 tiles.
    const unsigned tilesX = (pointsX - 1) / subdivisions;
    const unsigned tilesY = (pointsY - 1) / subdivisions;
    for (unsigned i = 0; i < tilesX; ++i)
        for (unsigned j = 0; j < tilesY; ++j) {
            const std::vector<FloorQuarter> quarters = flooredQuarters(floors, heights, level, int(i), int(j));
            if (quarters.empty() || flatTile(heights, level, int(i), int(j))) continue;
            lowerTile(quarters, subdivisions, pointsY, int(i), int(j), grid);
        }
}

float blendedAt(const std::vector<float>& values, unsigned pointsY, const LotGround::Between& at) {
    return blendStrided(values, 1, 0, pointsY, at);
}

GroundVertices groundVertices(const std::vector<float>& grid, unsigned subdivisions, unsigned pointsX, unsigned pointsY,
                              const std::vector<LotGround::Between>& between) {
    GroundVertices made;
    const std::size_t points = std::size_t(pointsX) * pointsY;
    if (grid.size() != points || points == 0) return made;
    made.heights.reserve(points + between.size());
    made.normals.reserve(3 * (points + between.size()));
    made.heights.resize(points);
    made.normals.resize(3 * points);
    // The distance in tiles between a point's two neighbours: 0.5 at 4 subdivisions, where a rise
    // of 0.1 is a slope of 0.2.
    const float s = 2.0f / float(subdivisions);
    auto h = [&](std::size_t i, std::size_t j) { return grid[i * pointsY + j]; };
    for (std::size_t i = 0; i < pointsX; ++i)
        for (std::size_t j = 0; j < pointsY; ++j) {
            const float dx = h(std::min<std::size_t>(i + 1, pointsX - 1), j) - h(i == 0 ? 0 : i - 1, j);
            const float dy = h(i, std::min<std::size_t>(j + 1, pointsY - 1)) - h(i, j == 0 ? 0 : j - 1);
            const Point3 n = normalised({-dx / s, -dy / s, 1});
            const std::size_t v = i * pointsY + j;
            made.heights[v] = h(i, j);
            std::copy(n.begin(), n.end(), made.normals.begin() + std::ptrdiff_t(3 * v));
        }
    // Runs after the grid loop because it blends the normals finished there. The blend reads grid
    // points alone, so appending does not disturb it.
    for (const LotGround::Between& at : between) {
        made.heights.push_back(blendedAt(grid, pointsY, at));
        Point3 n{};
        for (std::size_t c = 0; c < 3; ++c)
            n[c] = blendStrided(made.normals, 3, c, pointsY, at);
        n = normalised(n);
        made.normals.insert(made.normals.end(), n.begin(), n.end());
    }
    return made;
}

std::vector<std::size_t> moveLotGround(Scene& scene, const content::Lot& lot, VertexRuns* changedRuns) {
    if (!scene.lotGround) return {};
    const LotGround& ground = *scene.lotGround;
    const Heights heights(lot);
    // The recorded level, subdivisions and sea level make the new points line up with the vertices
    // already drawn.
    std::vector<float> grid = heights.drawnGrid(ground.level, ground.subdivisions, ground.seaLevel);
    if (grid.size() != std::size_t(ground.pointsX) * ground.pointsY || grid.empty()) return {};
    keepUnderFloors(lot, heights, ground.level, ground.subdivisions, ground.pointsX, ground.pointsY, grid);
    const GroundVertices made =
        groundVertices(grid, ground.subdivisions, ground.pointsX, ground.pointsY, ground.between);
    const std::size_t vertices = made.heights.size();
    const std::vector<std::size_t> meshes = validMeshes(scene, ground);
    // Must come before the meshes are overwritten below. One matching primitive is enough to
    // compare, as the same new values go to each of them.
    if (changedRuns) {
        changedRuns->clear();
        for (std::size_t mesh : meshes) {
            const std::vector<Primitive>& primitives = scene.meshes[mesh].primitives;
            if (primitives.empty() || !matches(primitives.front(), vertices)) continue;
            recordChanges(primitives.front(), made, *changedRuns);
            break;
        }
    }
    for (std::size_t mesh : meshes)
        for (Primitive& primitive : scene.meshes[mesh].primitives) {
            if (!matches(primitive, vertices)) continue;
            for (std::size_t v = 0; v < vertices; ++v)
                primitive.positions[3 * v + 2] = made.heights[v];
            primitive.normals = made.normals;
        }
    DrawnGround& drawn = scene.drawnGround;
    // The grid is moved out last, once nothing here reads it.
    if (drawn.pointsX == ground.pointsX && drawn.pointsY == ground.pointsY) drawn.heights = std::move(grid);
    return meshes;
}

} // namespace wrn::scene
