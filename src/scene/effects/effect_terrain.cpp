/*
 * Turns the painted terrain into the two lookups effects use, ground height and ground normal at a
 * point. effectTerrain checks the terrain's arrays and copies them into a Grid; the returned
 * functions share that grid and blend the four vertices around the point through cellAt. The
 * result keeps no reference to the painted terrain, so later changes to it don't show until
 * effectTerrain is called again.
 */
#include "scene/effects/effect_models.h"

#include "scene/nhood/painted_terrain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace wrn::scene {
namespace {

struct Grid {
    std::size_t width = 0;
    std::size_t depth = 0;
    float cellSize = 0;
    std::vector<float> heights{};
    std::vector<float> normals{};
};

// The cell a point falls in and its bilinear weights, points outside clamped to the edge.
struct Cell {
    std::size_t corners[4]{}; // (i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1)
    float weights[4]{};
};

// The world position counted in cells. Infinite and NaN quotients read 0, since clamp would let a
// NaN through to the index casts.
float gridCoordinate(float world, float cellSize, std::size_t vertices) {
    const float u = world / cellSize;
    return std::clamp(std::isfinite(u) ? u : 0.0f, 0.0f, static_cast<float>(vertices - 1));
}

Cell cellAt(const Grid& grid, float x, float y) {
    const float u = gridCoordinate(x, grid.cellSize, grid.width);
    const float v = gridCoordinate(y, grid.cellSize, grid.depth);
    // The far edge belongs to the last cell, so i + 1 stays a valid vertex: with 5 vertices 10
    // apart, x = 40 gives u = 4, i = 3 and fu = 1. Both sides need at least 2 vertices, or the
    // unsigned subtraction wraps.
    const std::size_t i = std::min(grid.width - 2, static_cast<std::size_t>(u));
    const std::size_t j = std::min(grid.depth - 2, static_cast<std::size_t>(v));
    const float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
    const std::size_t at = i + grid.width * j;
    return {{at, at + 1, at + grid.width, at + grid.width + 1},
            {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv}};
}

float heightAt(const Grid& grid, float x, float y) {
    const Cell cell = cellAt(grid, x, y);
    float height = 0;
    for (std::size_t k = 0; k < 4; ++k)
        height += cell.weights[k] * grid.heights[cell.corners[k]];
    return height;
}

std::array<float, 3> normalAt(const Grid& grid, float x, float y) {
    const Cell cell = cellAt(grid, x, y);
    std::array<float, 3> normal{};
    for (std::size_t k = 0; k < 4; ++k)
        for (std::size_t c = 0; c < 3; ++c)
            normal[c] += cell.weights[k] * grid.normals[3 * cell.corners[k] + c];
    const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // Normals that cancel out have no direction, so the ground reads as level.
    if (!(length > 0) || !std::isfinite(length)) return {0, 0, 1};
    return {normal[0] / length, normal[1] / length, normal[2] / length};
}

} // namespace

EffectTerrain effectTerrain(const PaintedTerrain& terrain) {
    const std::size_t width = terrain.width, depth = terrain.height;
    // An empty result has neither lookup, which the metaparticle emitter takes as no terrain.
    if (width < 2 || depth < 2 || !(terrain.cellSize > 0)) return {};
    const std::size_t vertices = width * depth; // two 32-bit sides fit a 64-bit count
    if (terrain.heights.size() < vertices || terrain.normals.size() / 3 < vertices) return {};
    auto grid = std::make_shared<Grid>();
    grid->width = width;
    grid->depth = depth;
    grid->cellSize = terrain.cellSize;
    grid->heights.assign(terrain.heights.begin(), terrain.heights.begin() + static_cast<std::ptrdiff_t>(vertices));
    grid->normals.assign(terrain.normals.begin(), terrain.normals.begin() + static_cast<std::ptrdiff_t>(3 * vertices));
    std::shared_ptr<const Grid> shared = std::move(grid);
    return {
        .extent = {static_cast<float>(width - 1) * terrain.cellSize, static_cast<float>(depth - 1) * terrain.cellSize},
        .seaLevel = terrain.waterLevel,
        .height = [shared](float x, float y) { return heightAt(*shared, x, y); },
        .normal = [shared](float x, float y) { return normalAt(*shared, x, y); }};
}

} // namespace wrn::scene
