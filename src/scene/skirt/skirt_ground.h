#pragma once

#include "scene/lot/heights.h"
#include "scene/model/mesh.h"
#include "scene/model/transform.h"
#include "scene/nhood/painted_terrain.h"
#include "scene/skirt/lot_skirt.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace wrn::scene::skirt {

// Half away from zero, as the lot's edges are turned into terrain corners.
std::int32_t roundedCorner(float worldUnits, float cellSize);
// Step k of n across a tile, as `tileQuads` hands it out.
inline float quadFraction(int k, int n) { return float(k) * (1.0f / float(n)); }
inline constexpr int kEdgeQuads = 40; // quads a side of an edge-ring tile

// The skirt's height model: terrain corners, the lot's own heights on its border, and the ground bent onto the
// lot's drawn ground along its edges. Holds references to the terrain, footprint and heights.
class SkirtGround {
public:
    // Where a tile of the edge ring meets the lot: the line x = line (side tiles) or y = line.
    struct Edge {
        bool side = false;
        float line = 0; // world units
    };

    SkirtGround(const PaintedTerrain& terrain, const LotFootprint& footprint, const SkirtArea& area,
                const Heights* heights, int level, bool smooth);

    // World x, world y and height of terrain corner (x, y).
    std::array<float, 3> corner(int x, int y) const;
    float skirtTriangles(int tx, int ty, float x, float y) const;
    float lotGround(float x, float y) const;
    float tileGround(int tx, int ty, float x, float y) const;
    // Calls emit(u, v) for each corner of each of the tile's quads and appends their two triangles.
    void tileQuads(Primitive& primitive, int tx, int ty, const std::function<void(float u, float v)>& emit) const;
    int quadsAlong(int tx, int ty) const { return edge(tx, ty) ? kEdgeQuads : 1; }
    float groundHeight(float x, float y) const;

    std::optional<Edge> edge(int tx, int ty) const;
    bool insideLot(int tx, int ty) const { return tx >= lotX0 && tx < lotX1 && ty >= lotY0 && ty < lotY1; }
    // 0 on the skirt's outer border, 0.5 one corner in, else 1.
    float borderAlpha(int x, int y) const;

    const PaintedTerrain& terrain;
    const LotFootprint& footprint;
    SkirtArea area{};
    float cellSize = 10;
    std::int32_t lotX0 = 0;
    std::int32_t lotY0 = 0;
    std::int32_t lotX1 = 0;
    std::int32_t lotY1 = 0;
    Transform toLot{};
    const Heights* heights = nullptr;
    int level = 0;
    bool hasLotHeights = false;
    bool smoothEdges = false;
    std::vector<float> drawn{}; // sample (i, j) at i * drawnRows + j, four a tile, lot-space heights
    int drawnColumns = 0;
    int drawnRows = 0;

private:
    float cornerHeight(int x, int y) const;

    std::vector<float> cornerCache_{}; // the area's corner heights, row by row
};

} // namespace wrn::scene::skirt
