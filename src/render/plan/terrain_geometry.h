#pragma once

#include "scene/nhood/painted_terrain.h"

#include <array>
#include <cstdint>
#include <vector>

namespace wrn::render {

struct IndexedMesh {
    std::vector<float> vertices{};
    std::vector<std::uint32_t> indices{};
};

struct RoadMesh {
    // One run of consecutive quads of one road picture.
    struct Run {
        std::uint32_t texture = 0;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        bool operator==(const Run&) const = default;
    };
    std::vector<float> vertices{}; // x, y, z, u, v, picture layer
    std::vector<std::uint32_t> indices{};
    std::vector<Run> runs{};
};

struct ImposterMesh {
    struct Part {
        std::uint8_t kind = 0;
        std::uint32_t lot = 0;
        std::uint32_t image = 0;
        std::int32_t secondImage = -1; // -1: none, or past the shared images
        std::array<float, 2> secondScale{};
        float secondWeight = 0;
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        std::uint32_t firstVertex = 0;
        std::array<float, 3> boxLow{};
        std::array<float, 3> boxHigh{};
    };
    std::vector<float> vertices{};        // 7 a vertex, as the parts hold them
    std::vector<std::uint32_t> indices{}; // each part's own, relative to its first vertex
    std::vector<Part> parts{};
};

inline constexpr std::uint32_t kTerrainVertexFloats = 8;
inline constexpr std::uint32_t kWaterVertexFloats = 5;
inline constexpr std::uint32_t kRoadVertexFloats = 6;
inline constexpr std::uint32_t kImposterVertexFloats = 7;

// Position, normal and grid coordinates of every point; two triangles a cell not cut out. Heights or normals
// that don't cover the grid give an empty mesh.
IndexedMesh terrainGrid(const scene::PaintedTerrain& terrain);
// A quad at the water level for each wet cell not cut out: position and grid coordinates.
IndexedMesh waterSheet(const scene::PaintedTerrain& terrain);
RoadMesh roadQuads(const scene::PaintedTerrain& terrain);
// The parts whose picture is among the shared images, with their boxes and ranges.
ImposterMesh imposterParts(const scene::PaintedTerrain& terrain);

} // namespace wrn::render
