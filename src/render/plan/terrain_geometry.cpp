/*
 * Turns a painted terrain into vertex and index lists for its ground, water, roads and imposters.
 * Each builder reads the terrain and fills a mesh of its own, so they can run in any order. Ground
 * and water number their cells alike, row by row with width - 1 cells a row, and so share one
 * cut-out list. Ground, water and road indices count from the start of the mesh, while imposter
 * indices stay relative to their part's first vertex.
 */
#include "render/plan/terrain_geometry.h"

#include <algorithm>
#include <cstddef>

namespace wrn::render {

namespace {

// Cells past the cut-out list are not cut out.
bool cutOut(const scene::PaintedTerrain& terrain, std::size_t cell) {
    return cell < terrain.hiddenCells.size() && terrain.hiddenCells[cell] != 0;
}

} // namespace

IndexedMesh terrainGrid(const scene::PaintedTerrain& terrain) {
    IndexedMesh mesh;
    const std::size_t columns = terrain.width;
    const std::size_t rows = terrain.height;
    const std::size_t points = columns * rows;
    // The sizes must match exactly: a 3 by 2 grid needs 6 heights and 18 normal floats.
    if (points == 0 || terrain.heights.size() != points || terrain.normals.size() != points * 3) return mesh;
    mesh.vertices.reserve(points * kTerrainVertexFloats);
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < columns; ++j) {
            const std::size_t p = i * columns + j;
            const float* normal = &terrain.normals[p * 3];
            mesh.vertices.insert(mesh.vertices.end(),
                                 {terrain.cellSize * float(j), terrain.cellSize * float(i), terrain.heights[p],
                                  normal[0], normal[1], normal[2], float(j), float(i)});
        }
    // A grid one point wide or high keeps its vertices but has no cell to draw.
    if (columns < 2 || rows < 2) return mesh;
    mesh.indices.reserve((columns - 1) * (rows - 1) * 6);
    for (std::size_t i = 0; i + 1 < rows; ++i)
        for (std::size_t j = 0; j + 1 < columns; ++j) {
            // Only the triangles are dropped. The points stay, because the indices below rely on
            // point (i, j) being vertex i * columns + j.
            if (cutOut(terrain, i * (columns - 1) + j)) continue;
            const auto a = static_cast<std::uint32_t>(i * columns + j);
            const auto b = static_cast<std::uint32_t>((i + 1) * columns + j);
            // With 3 columns, the cell at row 0, column 1 has a = 1 and b = 4, which gives
            // triangles 1, 2, 5 and 1, 5, 4.
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    return mesh;
}

IndexedMesh waterSheet(const scene::PaintedTerrain& terrain) {
    IndexedMesh mesh;
    // A width of 0 or 1 gives 0 here, and the cells then lie in a single row instead of being
    // divided by 0.
    const std::size_t across = terrain.width > 0 ? terrain.width - 1 : 0;
    for (std::size_t cell = 0; cell < terrain.waterCells.size(); ++cell) {
        if (terrain.waterCells[cell] == 0 || cutOut(terrain, cell)) continue;
        // With 3 cells across, cell 7 lands at x = 1, y = 2.
        const std::size_t x = across ? cell % across : cell;
        const std::size_t y = across ? cell / across : 0;
        // Quads share no corners, so each starts at the number of vertices so far: 20 floats at 5
        // a vertex give 4.
        const auto n = static_cast<std::uint32_t>(mesh.vertices.size() / kWaterVertexFloats);
        for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
            const float cx = float(x + dx);
            const float cy = float(y + dy);
            mesh.vertices.insert(mesh.vertices.end(),
                                 {terrain.cellSize * cx, terrain.cellSize * cy, terrain.waterLevel, cx, cy});
        }
        mesh.indices.insert(mesh.indices.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
    }
    return mesh;
}

RoadMesh roadQuads(const scene::PaintedTerrain& terrain) {
    RoadMesh mesh;
    mesh.vertices.reserve(terrain.roadQuads.size() * 4 * kRoadVertexFloats);
    mesh.indices.reserve(terrain.roadQuads.size() * 6);
    for (const scene::PaintedTerrain::RoadQuad& quad : terrain.roadQuads) {
        const auto n = static_cast<std::uint32_t>(mesh.vertices.size() / kRoadVertexFloats);
        for (const std::array<float, 5>& corner : quad.corners) {
            mesh.vertices.insert(mesh.vertices.end(), corner.begin(), corner.end());
            mesh.vertices.push_back(float(quad.layer));
        }
        // Only neighbouring quads join a run, so layers 4, 4, 7, 4 make three runs. The run has to
        // open before the quad's indices go in, as firstIndex is the list's size at that moment.
        if (mesh.runs.empty() || mesh.runs.back().texture != quad.layer)
            mesh.runs.push_back({quad.layer, static_cast<std::uint32_t>(mesh.indices.size()), 0});
        // The opposite winding to the water quads, which go 0, 1, 2 and 0, 2, 3.
        mesh.indices.insert(mesh.indices.end(), {n, n + 2, n + 1, n, n + 3, n + 2});
        mesh.runs.back().indexCount += 6;
    }
    return mesh;
}

ImposterMesh imposterParts(const scene::PaintedTerrain& terrain) {
    ImposterMesh mesh;
    const std::size_t images = terrain.imposterImages.size();
    if (images == 0) return mesh;
    for (const scene::PaintedTerrain::ImposterPart& part : terrain.imposterParts) {
        // A part without a valid first picture is dropped, while a bad second picture only becomes
        // -1.
        if (part.image >= images) continue;
        ImposterMesh::Part made;
        made.kind = part.kind;
        made.lot = part.lot;
        made.image = part.image;
        made.secondImage =
            part.secondImage >= 0 && static_cast<std::size_t>(part.secondImage) < images ? part.secondImage : -1;
        made.secondScale = part.secondScale;
        made.secondWeight = part.secondWeight;
        made.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
        made.indexCount = static_cast<std::uint32_t>(part.indices.size());
        made.firstVertex = static_cast<std::uint32_t>(mesh.vertices.size() / kImposterVertexFloats);
        // Floats that don't fill a last vertex are left out, which keeps the next part's
        // firstVertex exact: 16 floats count as 2 vertices and 14 are copied.
        const std::size_t whole = part.vertices.size() / kImposterVertexFloats;
        for (std::size_t v = 0; v < whole; ++v)
            for (std::size_t axis = 0; axis < 3; ++axis) {
                const float at = part.vertices[v * kImposterVertexFloats + axis];
                // The first vertex seeds both corners, so the zeros they start with never stretch
                // the box. A part with no vertices keeps a zero box.
                made.boxLow[axis] = v == 0 ? at : std::min(made.boxLow[axis], at);
                made.boxHigh[axis] = v == 0 ? at : std::max(made.boxHigh[axis], at);
            }
        mesh.vertices.insert(mesh.vertices.end(), part.vertices.begin(),
                             part.vertices.begin() + static_cast<std::ptrdiff_t>(whole * kImposterVertexFloats));
        mesh.indices.insert(mesh.indices.end(), part.indices.begin(), part.indices.end());
        mesh.parts.push_back(made);
    }
    return mesh;
}

} // namespace wrn::render
