/*
 * Drapes a rectangular picture over the terrain by copying out the terrain triangles beneath it.
 * `groundDecal` turns down unusable input, builds the rectangle's axes, narrows the grid to the
 * cells within reach and clips each cell's two triangles against the rectangle, as seen from
 * above. A cell with enough overlap in either triangle goes out whole, so vertices at the rim can
 * get picture coordinates outside 0 to 1.
 */
#include "scene/nhood/ground_decal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace wrn::scene {

namespace {

struct Point {
    float x = 0, y = 0, z = 0;
};

// The rectangle in world units: its centre, its unit axes and half sides.
struct Rectangle {
    float cx = 0, cy = 0;
    float ux = 1, uy = 0;
    float vx = 0, vy = 1;
    float hu = 0, hv = 0;

    float alongU(const Point& p) const { return (p.x - cx) * ux + (p.y - cy) * uy; }
    float alongV(const Point& p) const { return (p.x - cx) * vx + (p.y - cy) * vy; }
};

// A triangle clipped by four sides never has more than seven corners.
struct Polygon {
    std::array<Point, 8> points{};
    std::size_t count = 0;
};

bool usable(const PaintedTerrain& terrain, std::array<float, 2> centre, float size, float turn, float aspect) {
    if (terrain.width <= 1 || terrain.height <= 1) return false;
    if (terrain.heights.size() < std::size_t{terrain.width} * terrain.height) return false;
    // The tests are written as negated passes so that NaN, which fails a comparison, is turned
    // down too.
    if (!(terrain.cellSize > 0)) return false;
    if (!(size >= 0.01f && size <= 1280)) return false;
    const float extent = terrain.cellSize * static_cast<float>(std::max(terrain.width, terrain.height));
    if (!std::isfinite(extent) || !std::isfinite(turn)) return false;
    if (!(aspect >= 0.01f && aspect <= 100)) return false;
    // The second side needs its own limit: a size of 1000 and an aspect of 2 both pass alone but
    // make a side of 2000.
    const float side = size * aspect;
    if (!(side >= 0.01f && side <= 1280)) return false;
    return std::fabs(centre[0]) < 2 * extent && std::fabs(centre[1]) < 2 * extent;
}

// Keeps the part of `in` where `distance` (signed, inside when <= limit) holds.
template <typename Distance> Polygon clipped(const Polygon& in, float limit, Distance distance) {
    Polygon out{};
    for (std::size_t i = 0; i < in.count; ++i) {
        const Point& a = in.points[i];
        const Point& b = in.points[(i + 1) % in.count];
        const float da = distance(a) - limit;
        const float db = distance(b) - limit;
        if (da <= 0 && out.count < out.points.size()) out.points[out.count++] = a;
        // An edge that crosses the limit adds its crossing point. One distance is above zero and
        // the other isn't, so the divisor can't be zero: -1 and 3 give t = 0.25, a quarter of the
        // way from a to b.
        if ((da <= 0) != (db <= 0) && out.count < out.points.size()) {
            const float t = da / (da - db);
            out.points[out.count++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
        }
    }
    return out;
}

bool overlaps(const Rectangle& r, const Point& a, const Point& b, const Point& c, float minimumArea) {
    Polygon polygon{};
    polygon.points[0] = a;
    polygon.points[1] = b;
    polygon.points[2] = c;
    polygon.count = 3;
    polygon = clipped(polygon, r.hu, [&](const Point& p) { return r.alongU(p); });
    polygon = clipped(polygon, r.hu, [&](const Point& p) { return -r.alongU(p); });
    polygon = clipped(polygon, r.hv, [&](const Point& p) { return r.alongV(p); });
    polygon = clipped(polygon, r.hv, [&](const Point& p) { return -r.alongV(p); });
    if (polygon.count < 3) return false;
    float twiceArea = 0;
    for (std::size_t i = 0; i < polygon.count; ++i) {
        const Point& p = polygon.points[i];
        const Point& q = polygon.points[(i + 1) % polygon.count];
        twiceArea += p.x * q.y - q.x * p.y;
    }
    // Twice the area is compared, so with cells of 10 the limit of 0.0001 lets through overlaps
    // above 0.00005.
    return std::fabs(twiceArea) > minimumArea;
}

struct CellRange {
    long first = 0, last = -1;
};

CellRange cellRange(double centre, double reach, double cellSize, long limit, long upper) {
    const auto bounded = [&](double value) {
        // Clamped while still a double, because converting an out-of-range value to long is
        // undefined. The lower bound of -1 leaves a range wholly below the grid empty, with last
        // before first.
        return static_cast<long>(std::clamp(std::floor(value), -1.0, static_cast<double>(limit)));
    };
    // Centre 25, reach 15 and cells of 10 give columns 1 to 4; a terrain 5 points wide cuts that
    // to 1 to 3.
    return {std::max(bounded((centre - reach) / cellSize), 0L), std::min(bounded((centre + reach) / cellSize), upper)};
}

void addVertex(Primitive& out, const Rectangle& r, const Point& p) {
    // Taken before the position is appended, so it's the new vertex's own index; vertices aren't
    // shared between triangles.
    out.indices.push_back(static_cast<std::uint32_t>(out.positions.size() / 3));
    out.positions.insert(out.positions.end(), {p.x, p.y, p.z});
    out.normals.insert(out.normals.end(), {0.0f, 0.0f, 1.0f});
    out.uvs.push_back(r.alongU(p) / (2 * r.hu) + 0.5f);
    out.uvs.push_back(r.alongV(p) / (2 * r.hv) + 0.5f);
}

} // namespace

Primitive groundDecal(const PaintedTerrain& terrain, std::array<float, 2> centre, float size, float turn, int material,
                      float aspect) {
    Primitive out{};
    out.material = material;
    if (!usable(terrain, centre, size, turn, aspect)) return out;

    Rectangle r{};
    r.cx = centre[0];
    r.cy = centre[1];
    r.hu = size * 0.5f;
    r.hv = r.hu * aspect;
    const float angle = turn * 6.2831855f;
    const float c = std::cos(angle), s = std::sin(angle);
    r.ux = c;
    r.uy = s;
    r.vx = -s;
    r.vy = c;

    // A corner lies at most about 1.414 times the longer half side from the centre, so 1.5 covers
    // it at any turn.
    const double reach = 1.5 * std::max(r.hu, r.hv);
    const long limit = static_cast<long>(terrain.width) + static_cast<long>(terrain.height);
    // The last cell is the point count less 2, since a cell also reads the heights at x + 1 and y
    // + 1.
    const CellRange columns = cellRange(r.cx, reach, terrain.cellSize, limit, static_cast<long>(terrain.width) - 2);
    const CellRange rows = cellRange(r.cy, reach, terrain.cellSize, limit, static_cast<long>(terrain.height) - 2);
    const float minimumArea = terrain.cellSize * terrain.cellSize * 1e-6f;

    const auto corner = [&](long x, long y) {
        const std::size_t at = static_cast<std::size_t>(y) * terrain.width + static_cast<std::size_t>(x);
        return Point{terrain.cellSize * static_cast<float>(x), terrain.cellSize * static_cast<float>(y),
                     terrain.heights[at]};
    };
    for (long y = rows.first; y <= rows.last; ++y)
        for (long x = columns.first; x <= columns.last; ++x) {
            const Point p0 = corner(x, y), p1 = corner(x + 1, y), p2 = corner(x + 1, y + 1), p3 = corner(x, y + 1);
            if (!overlaps(r, p0, p1, p2, minimumArea) && !overlaps(r, p0, p2, p3, minimumArea)) continue;
            for (const Point& p : {p0, p1, p2, p0, p2, p3})
                addVertex(out, r, p);
        }
    return out;
}

} // namespace wrn::scene
