/*
 * Answers how high the ground is in and around an entered lot, in world units. The constructor
 * settles which lot data is usable, samples the lot's drawn ground and caches corner heights.
 * skirtTriangles interpolates those corners, lotGround the drawn samples, and tileGround bends the
 * first onto the second in the ring of tiles touching the lot's sides. Heights are looked up in
 * lot space through toLot and carried back through the footprint's placement.
 */
#include "scene/skirt/skirt_ground.h"

#include <algorithm>
#include <cmath>

namespace wrn::scene::skirt {
namespace {

constexpr unsigned kDrawnPerTile = 4;

std::array<float, 3> carried(const Transform& transform, float x, float y, float z) {
    std::array<float, 3> p{x, y, z};
    transform.apply(p.data(), true);
    return p;
}

} // namespace

// A quotient of 2.5 becomes 3 and -2.5 becomes -3.
std::int32_t roundedCorner(float worldUnits, float cellSize) {
    return static_cast<std::int32_t>(std::lround(worldUnits / cellSize));
}

SkirtGround::SkirtGround(const PaintedTerrain& terrain, const LotFootprint& footprint, const SkirtArea& area,
                         const Heights* heights, int level, bool smooth)
    : terrain(terrain), footprint(footprint), area(area), cellSize(terrain.cellSize),
      lotX0(roundedCorner(footprint.fromX, terrain.cellSize)), lotY0(roundedCorner(footprint.fromY, terrain.cellSize)),
      lotX1(roundedCorner(footprint.toX, terrain.cellSize)), lotY1(roundedCorner(footprint.toY, terrain.cellSize)),
      toLot(footprint.placement.rigidInverse()), heights(heights), level(level) {
    const array3d::Array3D* grid = heights ? heights->grid() : nullptr;
    hasLotHeights = grid && grid->sizeX >= 2 && grid->sizeY >= 2;
    smoothEdges = hasLotHeights && smooth;
    if (!hasLotHeights) return;
    std::optional<float> water;
    // The level is world height, while the drawn grid is in lot space, so it is carried over
    // first.
    if (smooth) water = carried(toLot, 0, 0, terrain.waterLevel)[2];
    drawn = heights->drawnGrid(level, kDrawnPerTile, water);
    // Four steps a tile plus the closing sample: 4 * (size - 1) + 1, so 11 corners give 41.
    drawnColumns = int(kDrawnPerTile * grid->sizeX) - 3;
    drawnRows = int(kDrawnPerTile * grid->sizeY) - 3;
    // lotGround indexes by these dimensions, so a grid of another size turns off the lot's heights
    // altogether.
    if (drawn.size() != std::size_t(drawnColumns) * std::size_t(drawnRows)) hasLotHeights = smoothEdges = false;
    // Every sample of the skirt asks for its tile's corners; asking the lot each time would dominate.
    if (area.x1 < area.x0 || area.y1 < area.y0) return;
    // Runs after the flags are settled, because cornerHeight reads hasLotHeights. Without lot
    // heights the cache stays empty and corner() computes each height directly.
    for (int y = area.y0; y <= area.y1; ++y)
        for (int x = area.x0; x <= area.x1; ++x)
            cornerCache_.push_back(cornerHeight(x, y));
}

std::array<float, 3> SkirtGround::corner(int x, int y) const {
    const float wx = float(x) * cellSize;
    const float wy = float(y) * cellSize;
    if (!cornerCache_.empty() && x >= area.x0 && x <= area.x1 && y >= area.y0 && y <= area.y1)
        return {wx, wy,
                cornerCache_[std::size_t(y - area.y0) * std::size_t(area.x1 - area.x0 + 1) + std::size_t(x - area.x0)]};
    return {wx, wy, cornerHeight(x, y)};
}

float SkirtGround::cornerHeight(int x, int y) const {
    const float wx = float(x) * cellSize;
    const float wy = float(y) * cellSize;
    // Only corners on the lot's outline take its heights; those within it keep the terrain's.
    const bool onBorder = x == lotX0 || x == lotX1 || y == lotY0 || y == lotY1;
    if (hasLotHeights && onBorder && x >= lotX0 && x <= lotX1 && y >= lotY0 && y <= lotY1) {
        const std::array<float, 3> l = carried(toLot, wx, wy, 0);
        const float h = heights->corner(level, l[0], l[1]);
        return carried(footprint.placement, l[0], l[1], h)[2];
    }
    // A negative coordinate wraps here, but the checks below reject it before the index is used.
    // Corners off the terrain have height 0.
    const std::size_t index = std::size_t(y) * terrain.width + std::size_t(x);
    const bool inside = x >= 0 && y >= 0 && std::uint32_t(x) < terrain.width && index < terrain.heights.size();
    return inside ? terrain.heights[index] : 0.0f;
}

float SkirtGround::skirtTriangles(int tx, int ty, float x, float y) const {
    const float u = std::clamp(x / cellSize - float(tx), 0.0f, 1.0f);
    const float v = std::clamp(y / cellSize - float(ty), 0.0f, 1.0f);
    const float h00 = corner(tx, ty)[2];
    const float h10 = corner(tx + 1, ty)[2];
    const float h11 = corner(tx + 1, ty + 1)[2];
    const float h01 = corner(tx, ty + 1)[2];
    // The split runs from (0, 0) to (1, 1), the same diagonal as tileQuads, so a tile drawn as one
    // quad matches this height. With h00 = 0, h10 = 2 and h11 = 4, the point u = 0.5, v = 0.25
    // gives 0 + 1 + 0.5 = 1.5.
    if (u >= v) return h00 + u * (h10 - h00) + v * (h11 - h10);
    return h00 + v * (h01 - h00) + u * (h11 - h01);
}

float SkirtGround::lotGround(float x, float y) const {
    if (drawn.empty()) return 0;
    const std::array<float, 3> l = carried(toLot, x, y, 0);
    const float c = std::clamp(4 * l[0], 0.0f, float(drawnColumns - 1));
    const float r = std::clamp(4 * l[1], 0.0f, float(drawnRows - 1));
    // Stops one short of the last sample so that i + 1 exists. With 41 columns, c = 40 gives i =
    // 39 and fc = 1, which is the last sample itself.
    const int i = std::min(int(std::floor(c)), drawnColumns - 2);
    const int j = std::min(int(std::floor(r)), drawnRows - 2);
    const float fc = c - float(i);
    const float fr = r - float(j);
    auto at = [&](int a, int b) { return drawn[std::size_t(a) * std::size_t(drawnRows) + std::size_t(b)]; };
    const float h =
        (1 - fr) * ((1 - fc) * at(i, j) + fc * at(i + 1, j)) + fr * ((1 - fc) * at(i, j + 1) + fc * at(i + 1, j + 1));
    return carried(footprint.placement, l[0], l[1], h)[2];
}

std::optional<SkirtGround::Edge> SkirtGround::edge(int tx, int ty) const {
    if (!smoothEdges) return std::nullopt;
    // With the lot on tiles 4..5 across, lotX0 = 4 and lotX1 = 6, so tile 3 meets the line at 4
    // cells and tile 6 the line at 6. Tiles that touch the lot only at a corner have no edge.
    if (ty >= lotY0 && ty < lotY1 && (tx == lotX1 || tx + 1 == lotX0))
        return Edge{true, float(tx == lotX1 ? tx : lotX0) * cellSize};
    if (tx >= lotX0 && tx < lotX1 && (ty == lotY1 || ty + 1 == lotY0))
        return Edge{false, float(ty == lotY1 ? ty : lotY0) * cellSize};
    return std::nullopt;
}

float SkirtGround::tileGround(int tx, int ty, float x, float y) const {
    const float s = skirtTriangles(tx, ty, x, y);
    const std::optional<Edge> e = edge(tx, ty);
    if (!e) return s;
    const float px = e->side ? e->line : x;
    const float py = e->side ? y : e->line;
    const float d = e->side ? std::fabs(x - e->line) : std::fabs(y - e->line);
    // Adds the gap between the two grounds at the nearest point of the line, fading to nothing one
    // cell away. On the line the result is the lot's ground; a gap of 2 at d = 2.5 with 10-unit
    // cells adds 1.5.
    return s + (lotGround(px, py) - skirtTriangles(tx, ty, px, py)) * std::max(1 - d / cellSize, 0.0f);
}

void SkirtGround::tileQuads(Primitive& primitive, int tx, int ty,
                            const std::function<void(float u, float v)>& emit) const {
    const int n = quadsAlong(tx, ty);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            // Taken before the four calls, so each emit must append exactly one position to this
            // primitive or the indices will point at the wrong vertices.
            const auto k = std::uint32_t(primitive.positions.size() / 3);
            emit(quadFraction(a, n), quadFraction(b, n));
            emit(quadFraction(a + 1, n), quadFraction(b, n));
            emit(quadFraction(a + 1, n), quadFraction(b + 1, n));
            emit(quadFraction(a, n), quadFraction(b + 1, n));
            primitive.indices.insert(primitive.indices.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
        }
}

float SkirtGround::groundHeight(float x, float y) const {
    if (hasLotHeights && x >= footprint.fromX && x <= footprint.toX && y >= footprint.fromY && y <= footprint.toY)
        return lotGround(x, y);
    // The last tile starts at width - 2. Points off the terrain use the nearest tile, where
    // skirtTriangles clamps them to its rim.
    const int tx = std::clamp(int(std::floor(x / cellSize)), 0, std::max(int(terrain.width) - 2, 0));
    const int ty = std::clamp(int(std::floor(y / cellSize)), 0, std::max(int(terrain.height) - 2, 0));
    return tileGround(tx, ty, x, y);
}

float SkirtGround::borderAlpha(int x, int y) const {
    // Tested before the inner ring, so 0 wins in an area so narrow that a corner meets both
    // conditions.
    if (x == area.x0 || x == area.x1 || y == area.y0 || y == area.y1) return 0;
    if (x == area.x0 + 1 || x == area.x1 - 1 || y == area.y0 + 1 || y == area.y1 - 1) return 0.5f;
    return 1;
}

} // namespace wrn::scene::skirt
