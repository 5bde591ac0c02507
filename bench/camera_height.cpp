/*
 * Measures the two halves of CameraHeight, collecting surfaces from a scene and answering height
 * queries, each beside a hand-written equivalent. All four benchmarks use one terrain scene, built
 * on first use. The collecting pair works through the whole mesh in every iteration. The query
 * pair gathers its triangles before the timing and then goes round the same 64 points, one per
 * iteration.
 */
#include "app/camera/camera_height.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

// A lot's terrain of 100,000 triangles over 64 x 64 units, gently rolling, placed turned in the world. Collecting
// its surfaces should cost at most three times a plain loop that transforms the same triangles' vertices into a
// flat list; a height query at most four times a plain barycentric test of the triangles of the query's cell.
namespace {

using wrn::scene::Scene;
using wrn::scene::Transform;

// Two triangles per quad make 250 * 200 * 2 = 100,000. A quad measures 0.256 by 0.32 units.
constexpr int kQuadsX = 250;
constexpr int kQuadsY = 200;
constexpr float kSide = 64;

const Transform kLot = Transform::at(300, 200, 5, 0.5f);

// Heights stay between -0.9 and 0.9.
float rolling(float x, float y) { return 0.5f * std::sin(x * 0.3f) + 0.4f * std::cos(y * 0.2f); }

Scene terrainScene() {
    wrn::scene::Primitive primitive;
    // Both loops include the far edge, so there are 251 * 201 vertices, stored row by row along x.
    // The corner indices below depend on this order.
    for (int j = 0; j <= kQuadsY; ++j)
        for (int i = 0; i <= kQuadsX; ++i) {
            const float x = kSide * static_cast<float>(i) / kQuadsX;
            const float y = kSide * static_cast<float>(j) / kQuadsY;
            primitive.positions.insert(primitive.positions.end(), {x, y, rolling(x, y)});
        }
    for (int j = 0; j < kQuadsY; ++j)
        for (int i = 0; i < kQuadsX; ++i) {
            // A row holds kQuadsX + 1 vertices, so corner(2, 1) is 1 * 251 + 2 = 253.
            const auto corner = [](int a, int b) { return static_cast<std::uint32_t>(b * (kQuadsX + 1) + a); };
            // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and wind
            // counterclockwise seen from above.
            primitive.indices.insert(primitive.indices.end(), {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1),
                                                               corner(i, j), corner(i + 1, j + 1), corner(i, j + 1)});
        }
    Scene scene;
    scene.meshes.emplace_back().primitives.push_back(std::move(primitive));
    wrn::scene::Instance instance;
    instance.mesh = 0;
    instance.name = "terrain";
    // The mesh is in the lot's own coordinates and the instance carries the lot's placement, so
    // removing kLot again gives back the original positions.
    instance.transform = kLot;
    scene.instances.push_back(std::move(instance));
    scene.lotSize = {kSide, kSide};
    return scene;
}

const Scene& scene() {
    static const Scene made = terrainScene();
    return made;
}

void collectSurfaces(benchmark::State& state) {
    app::CameraHeight height;
    for (auto _ : state) {
        height.collectSurfaces(scene(), kLot);
        benchmark::DoNotOptimize(height.triangles().data());
    }
    state.counters["triangles"] = static_cast<double>(height.triangles().size());
}

void plainTransform(benchmark::State& state) {
    const Scene& terrain = scene();
    const wrn::scene::Primitive& primitive = terrain.meshes[0].primitives[0];
    std::vector<float> flat;
    for (auto _ : state) {
        // clear keeps the capacity, so only the first iteration pays for growing the list.
        flat.clear();
        // Takes vertices from the mesh to the world and back into the lot. Here the two cancel up
        // to rounding, but each vertex is still transformed in full.
        const Transform place = kLot.rigidInverse() * terrain.instances[0].transform;
        for (const std::uint32_t index : primitive.indices) {
            std::array<float, 3> p{primitive.positions[3 * index], primitive.positions[3 * index + 1],
                                   primitive.positions[3 * index + 2]};
            place.apply(p.data(), true);
            flat.insert(flat.end(), p.begin(), p.end());
        }
        benchmark::DoNotOptimize(flat.data());
    }
    // Three vertices of three floats make nine values per triangle, so this should read 100,000,
    // like the other benchmark's counter.
    state.counters["triangles"] = static_cast<double>(flat.size() / 9);
}

// Points spread over the lot, off the grid lines.
std::vector<std::array<float, 2>> queryPoints() {
    std::vector<std::array<float, 2>> points;
    // Eight columns by eight rows, from about (3.3, 2.7) to (53, 53.8), all inside the lot's 64
    // units.
    for (int k = 0; k < 64; ++k)
        points.push_back({3.3f + static_cast<float>(k % 8) * 7.1f, 2.7f + static_cast<float>(k / 8) * 7.3f});
    return points;
}

void heightAt(benchmark::State& state) {
    app::CameraHeight height;
    // Collected before the timing, so that the loop measures queries on surfaces that are already
    // there.
    height.collectSurfaces(scene(), kLot);
    const std::vector<std::array<float, 2>> points = queryPoints();
    app::CameraHeight::Probes probes{-200, -200, -200, -200};
    std::size_t n = 0;
    for (auto _ : state) {
        const std::array<float, 2>& p = points[n++ % points.size()];
        benchmark::DoNotOptimize(height.heightAt(scene(), {}, kLot, 1, p[0], p[1], probes));
    }
}

// The triangles whose x/y box touches the point's cell, found once for each point.
std::vector<std::vector<app::CameraHeight::Triangle>> cellTriangles(const std::vector<std::array<float, 2>>& points) {
    app::CameraHeight height;
    height.collectSurfaces(scene(), kLot);
    std::vector<std::vector<app::CameraHeight::Triangle>> cells;
    for (const auto& p : points) {
        std::vector<app::CameraHeight::Triangle>& cell = cells.emplace_back();
        // Cells are one unit square and named by their lower corner: (10.4, 2.7) lies in cell (10,
        // 2).
        const float cx = std::floor(p[0]);
        const float cy = std::floor(p[1]);
        for (const app::CameraHeight::Triangle& t : height.triangles()) {
            const auto& v = t.v;
            // Compares the floored bounds of the triangle's box with the cell, both ends included.
            // A triangle from x = 2.8 to 3.1 spans columns 2 and 3 and is kept for points in
            // either. The box may touch a cell that the triangle itself misses, which only costs
            // an extra test later.
            if (std::floor(std::min({v[0], v[3], v[6]})) <= cx && std::floor(std::max({v[0], v[3], v[6]})) >= cx &&
                std::floor(std::min({v[1], v[4], v[7]})) <= cy && std::floor(std::max({v[1], v[4], v[7]})) >= cy)
                cell.push_back(t);
        }
    }
    return cells;
}

void plainBarycentric(benchmark::State& state) {
    const std::vector<std::array<float, 2>> points = queryPoints();
    const std::vector<std::vector<app::CameraHeight::Triangle>> cells = cellTriangles(points);
    std::size_t n = 0;
    for (auto _ : state) {
        const std::size_t at = n++ % points.size();
        const float x = points[at][0];
        const float y = points[at][1];
        float highest = -200;
        for (const app::CameraHeight::Triangle& t : cells[at]) {
            const auto& v = t.v;
            // Twice the triangle's signed area seen from above. It would be zero for an upright
            // triangle, but each triangle of this grid covers some area in x and y, so the
            // divisions hold.
            const float det = (v[4] - v[7]) * (v[0] - v[6]) + (v[6] - v[3]) * (v[1] - v[7]);
            const float u = ((v[4] - v[7]) * (x - v[6]) + (y - v[7]) * (v[6] - v[3])) / det;
            const float w = ((y - v[7]) * (v[0] - v[6]) + (x - v[6]) * (v[7] - v[1])) / det;
            // u, w and 1 - u - w weigh the three corners, and the point is inside when none is
            // negative. Weights 0.5, 0.25 and 0.25 on heights 1, 2 and 4 give 2. A point on a
            // shared edge matches both triangles at the same height, which the maximum absorbs.
            if (u >= 0 && w >= 0 && u + w <= 1) highest = std::max(highest, u * v[2] + w * v[5] + (1 - u - w) * v[8]);
        }
        benchmark::DoNotOptimize(highest);
    }
}

BENCHMARK(collectSurfaces)->Unit(benchmark::kMillisecond);
BENCHMARK(plainTransform)->Unit(benchmark::kMillisecond);
BENCHMARK(heightAt);
BENCHMARK(plainBarycentric);

} // namespace
