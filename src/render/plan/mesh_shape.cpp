/*
 * Derives two shape facts of a primitive in double precision: the plane it lies on and how fast
 * its normals turn at each vertex. The plane test sums the triangles' cross products into a normal
 * and an area-weighted centre, then holds every vertex against the result. The curvature measures
 * the normals along each triangle edge, averages at each vertex and pools vertices whose position
 * bits match. Input that can't be judged gives an empty result.
 */
#include "render/plan/mesh_packing.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

namespace wrn::render {

namespace {

using Vec = std::array<double, 3>;

Vec at(const std::vector<float>& list, std::size_t vertex) {
    return {list[vertex * 3], list[vertex * 3 + 1], list[vertex * 3 + 2]};
}
Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const Vec& a) { return std::sqrt(dot(a, a)); }

// A position as a map key: its bits, with -0 taken as 0 so that equal positions meet and a NaN can't upset the
// map's order.
std::array<std::uint32_t, 3> positionKey(const std::vector<float>& list, std::size_t vertex) {
    std::array<std::uint32_t, 3> key{};
    for (std::size_t k = 0; k < 3; ++k) {
        const float value = list[vertex * 3 + k] == 0.0f ? 0.0f : list[vertex * 3 + k];
        std::memcpy(&key[k], &value, 4);
    }
    return key;
}

Vec unitOrSame(const Vec& v) {
    const double l = length(v);
    return l > 1e-12 ? Vec{v[0] / l, v[1] / l, v[2] / l} : v;
}

} // namespace

// For a unit square at z = 2 the two cross products are (0, 0, 1) each, so area is 2, the centre
// sum has z = 4, d is 4 / 2 = 2 and the result is (0, 0, 1, -2).
std::optional<std::array<float, 4>> flatPlane(const scene::Primitive& p) {
    const std::size_t n = p.positions.size() / 3;
    Vec normal{}, centre{};
    double area = 0;
    for (std::size_t t = 0; t + 3 <= p.indices.size(); t += 3) {
        const std::uint32_t a = p.indices[t], b = p.indices[t + 1], c = p.indices[t + 2];
        if (a >= n || b >= n || c >= n) return std::nullopt;
        const Vec p0 = at(p.positions, a), p1 = at(p.positions, b), p2 = at(p.positions, c);
        const Vec face = cross(minus(p1, p0), minus(p2, p0));
        // This is twice the triangle's area; the factor cancels because centre is divided by a sum
        // of the same doubled areas.
        const double faceArea = length(face);
        area += faceArea;
        for (std::size_t k = 0; k < 3; ++k) {
            normal[k] += face[k];
            centre[k] += faceArea * (p0[k] + p1[k] + p2[k]) / 3;
        }
    }
    if (!(area > 1e-12)) return std::nullopt;
    const double size = length(normal);
    // Faces that point opposite ways cancel out, so a closed or two-sided shape ends with a normal
    // tiny beside its area and has no plane.
    if (!std::isfinite(size) || !(size > area * 1e-6)) return std::nullopt;
    const Vec unit{normal[0] / size, normal[1] / size, normal[2] / size};
    const double d = dot(unit, centre) / area;
    // Vertices that no triangle uses are tested too. The negated comparison also turns down a NaN
    // distance.
    for (std::size_t v = 0; v < n; ++v)
        if (!(std::abs(dot(unit, at(p.positions, v)) - d) <= 0.001)) return std::nullopt;
    return std::array<float, 4>{static_cast<float>(unit[0]), static_cast<float>(unit[1]), static_cast<float>(unit[2]),
                                static_cast<float>(-d)};
}

std::vector<float> vertexCurvature(const scene::Primitive& p) {
    const std::size_t n = p.positions.size() / 3;
    // The triangle loop reads three indices at a time without checking the end, so a count that is
    // not a multiple of three must stop here.
    if (n == 0 || p.normals.size() != p.positions.size() || p.indices.size() % 3 != 0) return {};
    std::vector<double> sums(n, 0.0);
    std::vector<std::size_t> counts(n, 0);
    const auto edge = [&](std::uint32_t a, std::uint32_t b) {
        if (a >= n || b >= n) return;
        const Vec na = unitOrSame(at(p.normals, a)), nb = unitOrSame(at(p.normals, b));
        const Vec span = minus(at(p.positions, a), at(p.positions, b));
        const double l2 = dot(span, span);
        if (!(l2 > 1e-8) || !std::isfinite(l2)) return;
        const Vec turn = minus(na, nb);
        // The length of the difference between the two unit normals, per unit of edge length:
        // normals 90 degrees apart over an edge 2 long give 1.414 / 2 = 0.707.
        const double k = std::sqrt(dot(turn, turn) / l2);
        sums[a] += k;
        sums[b] += k;
        ++counts[a];
        ++counts[b];
    };
    for (std::size_t t = 0; t < p.indices.size(); t += 3) {
        edge(p.indices[t], p.indices[t + 1]);
        edge(p.indices[t + 1], p.indices[t + 2]);
        edge(p.indices[t + 2], p.indices[t]);
    }
    // Vertices at one position (a seam) pool what their edges found.
    std::map<std::array<std::uint32_t, 3>, std::pair<double, std::size_t>> pooled;
    for (std::size_t v = 0; v < n; ++v) {
        auto& entry = pooled[positionKey(p.positions, v)];
        entry.first += sums[v];
        entry.second += counts[v];
    }
    std::vector<float> curvature(n, 0.0f);
    for (std::size_t v = 0; v < n; ++v) {
        const auto& entry = pooled[positionKey(p.positions, v)];
        // A vertex whose position gathered no usable edge gets 0 rather than a division by zero.
        curvature[v] = entry.second == 0 ? 0.0f : static_cast<float>(entry.first / static_cast<double>(entry.second));
    }
    return curvature;
}

} // namespace wrn::render
