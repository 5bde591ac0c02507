#pragma once

#include "formats/nhood/nhood_paint_rules.h"
#include "formats/nhood/nhood_terrain.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace wrn::scene {

// The paints covering one terrain vertex. Slots fill from the first; paint 0 marks an empty slot.
struct VertexPaints {
    std::array<std::uint8_t, 3> paints{};
    std::array<std::uint16_t, 3> weights{};

    // Takes `paint` (not 0) at `weight`: into the slot holding it (keeping the larger weight) or the first empty one;
    // with all three slots taken by others, it replaces the weakest (the lower slot on ties) only when stronger.
    void receive(std::uint8_t paint, std::uint16_t weight);
    // Scales the used slots' weights to add up to 250, rounding each down.
    void normalise();
};

struct TerrainPaints {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<VertexPaints> paints{}; // one a vertex, row-major
    std::vector<float> normals{};       // three a vertex
};

// Which paints cover each vertex: cliffs on steep slopes, beach near the water, elsewhere the terrain type's table
// paint by height and road distance, each spread by its paint's curve. `roadCells` (a byte a cell, non-zero on
// roads) counts only with exactly one byte a cell, `normals` only with exactly three floats a vertex; other
// normals are worked out here.
TerrainPaints paintTerrain(const nhood::Terrain& terrain, const nhood::PaintRules& rules, float cellSize,
                           std::span<const std::uint8_t> roadCells, std::span<const float> normals);

// Unit vertex normals, three a vertex: the normalised sum of the unit normals of the triangles touching it.
// Heights that don't number width x height count as flat ground.
std::vector<float> terrainNormals(const nhood::Terrain& terrain, float cellSize);

// Turns a grid of sources (the smallest value) into 4-neighbour step distances from them, each vertex keeping the
// smaller of its own value and that distance, capped below `cap`. Used by `paintTerrain`; exposed for its tests.
void spreadDistances(std::vector<std::uint8_t>& grid, std::uint32_t width, std::uint32_t height, std::uint32_t cap);

} // namespace wrn::scene
