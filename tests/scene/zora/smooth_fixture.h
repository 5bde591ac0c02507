#pragma once

#include "scene/model/mesh.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// Small triangle lists for the smoothing tests, and the double arithmetic their expectations are worked out in.
namespace wrn::scene::smoothtest {

using D3 = std::array<double, 3>;

inline D3 operator+(const D3& a, const D3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline D3 operator-(const D3& a, const D3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline D3 operator*(const D3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double dot3(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline D3 unit(const D3& a) { return a * (1.0 / std::sqrt(dot3(a, a))); }

inline D3 at(const std::vector<float>& stream, std::size_t vertex) {
    return {stream[vertex * 3], stream[vertex * 3 + 1], stream[vertex * 3 + 2]};
}

inline void push(std::vector<float>& stream, const D3& v) {
    for (double c : v)
        stream.push_back(static_cast<float>(c));
}

// Vertices with the given positions and normals; every stream but those left empty.
inline Primitive shape(const std::vector<D3>& positions, const std::vector<D3>& normals,
                       std::vector<std::uint32_t> indices) {
    Primitive p;
    for (const D3& v : positions)
        push(p.positions, v);
    for (const D3& n : normals)
        push(p.normals, n);
    p.indices = std::move(indices);
    return p;
}

// A closed mesh, normals pointing out from the origin: two apexes of valence 5 over a ring of five of valence 4.
inline Primitive bipyramid() {
    std::vector<D3> positions{{0, 0, 1.3}, {0, 0, -0.9}};
    for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * M_PI / 5 + 0.1;
        positions.push_back({std::cos(a) * (1 + 0.1 * k), std::sin(a), 0.05 * k});
    }
    std::vector<D3> normals;
    for (const D3& p : positions)
        normals.push_back(unit(p));
    std::vector<std::uint32_t> indices;
    for (std::uint32_t k = 0; k < 5; ++k) {
        const std::uint32_t r0 = 2 + k, r1 = 2 + (k + 1) % 5;
        indices.insert(indices.end(), {0, r0, r1, 1, r1, r0});
    }
    return shape(positions, normals, indices);
}

// A closed mesh of four vertices, each of valence 3.
inline Primitive tetrahedron() {
    const std::vector<D3> positions{{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1.2, -1, 1.1}};
    std::vector<D3> normals;
    for (const D3& p : positions)
        normals.push_back(unit(p));
    return shape(positions, normals, {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2});
}

// The octahedron, normals pointing out from the middle.
inline Primitive octahedron() {
    const std::vector<D3> corners{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    return shape(corners, corners, {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5});
}

// The same triangles, each on three vertices of its own (old corner c of triangle t becomes vertex 3 t + c);
// `flat` gives them the face's normal instead of the corner's.
inline Primitive facesApart(const Primitive& welded, bool flat) {
    std::vector<D3> positions, normals;
    std::vector<std::uint32_t> indices;
    for (std::size_t t = 0; t < welded.indices.size(); t += 3) {
        const D3 a = at(welded.positions, welded.indices[t]);
        const D3 b = at(welded.positions, welded.indices[t + 1]);
        const D3 c = at(welded.positions, welded.indices[t + 2]);
        const D3 u = b - a, w = c - a;
        const D3 face = unit({u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]});
        for (int k = 0; k < 3; ++k) {
            indices.push_back(static_cast<std::uint32_t>(positions.size()));
            positions.push_back(at(welded.positions, welded.indices[t + k]));
            normals.push_back(flat ? face : at(welded.normals, welded.indices[t + k]));
        }
    }
    return shape(positions, normals, indices);
}

} // namespace wrn::scene::smoothtest
