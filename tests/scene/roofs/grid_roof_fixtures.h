#pragma once

#include "scene/model/scene.h"
#include "scene/roofs/roof_look.h"
#include "scene/roofs/roof_pieces.h"
#include "scene/roofs/roof_shapes.h"
#include "support/scene_check.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace wrn::test {

// A look whose every place has its own material.
inline scene::RoofLook distinctLook() {
    return {.tile = 0, .under = 1, .trim = 2, .edges = 3, .ridgeStrip = 4, .valley = 5, .atlas = 6};
}

// The primitive map as the lot's roof stage places it: one mesh, one instance at the identity.
inline std::vector<WorldTriangle> placedTriangles(const scene::RoofPrimitives& primitives) {
    scene::Scene scene;
    scene::Mesh mesh;
    mesh.name = "roof";
    for (const auto& [material, primitive] : primitives) {
        mesh.primitives.push_back(primitive);
        while (int(scene.materials.size()) <= material)
            scene.materials.emplace_back();
    }
    scene.meshes.push_back(mesh);
    scene::Instance instance;
    instance.mesh = 0;
    instance.name = "roof";
    scene.instances.push_back(instance);
    EXPECT_EQ(checkScene(scene), std::vector<std::string>{});
    return worldTriangles(scene);
}

inline std::vector<WorldTriangle> trianglesIn(const scene::RoofPrimitives& primitives, int material) {
    std::vector<WorldTriangle> all = placedTriangles(primitives);
    std::erase_if(all, [&](const WorldTriangle& t) { return t.material != material; });
    return all;
}

// One vertex of a primitive as the mesher wrote it.
struct RoofVertex {
    std::array<float, 3> position{};
    std::array<float, 3> normal{};
    std::array<float, 2> uv{};
};

// The primitive's triangles, three vertices each.
inline std::vector<std::array<RoofVertex, 3>> roofTriangles(const scene::RoofPrimitives& primitives, int material) {
    std::vector<std::array<RoofVertex, 3>> out;
    auto found = primitives.find(material);
    if (found == primitives.end()) return out;
    const scene::Primitive& p = found->second;
    for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
        std::array<RoofVertex, 3> triangle{};
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t v = p.indices[t + k];
            triangle[k].position = {p.positions[3 * v], p.positions[3 * v + 1], p.positions[3 * v + 2]};
            triangle[k].normal = {p.normals[3 * v], p.normals[3 * v + 1], p.normals[3 * v + 2]};
            triangle[k].uv = {p.uvs[2 * v], p.uvs[2 * v + 1]};
        }
        out.push_back(triangle);
    }
    return out;
}

using RoofTriangle = std::array<RoofVertex, 3>;

inline std::array<float, 2> centroidOf(const std::array<RoofVertex, 3>& t) {
    return {(t[0].position[0] + t[1].position[0] + t[2].position[0]) / 3,
            (t[0].position[1] + t[1].position[1] + t[2].position[1]) / 3};
}

// The atlas cell a triangle's corners lie in, as the piece code of its upper-left corner.
inline int pieceOf(const std::array<RoofVertex, 3>& t) {
    float u = 1;
    float v = 1;
    for (const RoofVertex& corner : t) {
        u = std::min(u, corner.uv[0]);
        v = std::min(v, corner.uv[1]);
    }
    // Cell k starts at 51k texels.
    const int column = int(std::lround(u * 256 / 51));
    const int row = int(std::lround(v * 256 / 51));
    return 20 * row + 2 * column;
}

// The height of the triangles at (x, y), from the first one that holds the point in plan; NaN where none does.
inline float rasterHeight(const std::vector<WorldTriangle>& triangles, float x, float y) {
    for (const WorldTriangle& t : triangles) {
        const auto& a = t.corners[0];
        const auto& b = t.corners[1];
        const auto& c = t.corners[2];
        const double area =
            (double(b[0]) - a[0]) * (double(c[1]) - a[1]) - (double(c[0]) - a[0]) * (double(b[1]) - a[1]);
        if (area == 0) continue;
        const double wb =
            ((double(x) - a[0]) * (double(c[1]) - a[1]) - (double(c[0]) - a[0]) * (double(y) - a[1])) / area;
        const double wc =
            ((double(b[0]) - a[0]) * (double(y) - a[1]) - (double(x) - a[0]) * (double(b[1]) - a[1])) / area;
        const double wa = 1 - wb - wc;
        constexpr double kSlack = -1e-6;
        if (wa >= kSlack && wb >= kSlack && wc >= kSlack) return float(wa * a[2] + wb * b[2] + wc * c[2]);
    }
    return std::nanf("");
}

} // namespace wrn::test
