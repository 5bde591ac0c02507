#pragma once

#include "formats/lot/roofs.h"
#include "scene/model/mesh.h"
#include "scene/roofs/roof_meshes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Cone (kind 7), dome (kind 8) and octagonal spire (kind 9) roofs, drawn as rings of vertices.
namespace wrn::scene {

inline constexpr std::size_t kMaxRoundRoofVertices = 1048576;

// The shared lists of a ring roof, built first and then turned into triangles by index.
struct RingMesh {
    std::vector<float> positions{}; // 3 a vertex
    std::vector<float> normals{};   // 3 each
    std::vector<float> corners{};   // texture corners, 2 each

    std::uint32_t addPosition(float x, float y, float z);
    std::uint32_t addNormal(float x, float y, float z);
    std::uint32_t addCorner(float u, float v);

    // The fan (0, k, k + 1) over the first `count` corners (at most 4), each an unshared vertex of the primitive; a
    // triangle two of whose position indices are equal is left out, and so is everything below 3 corners.
    void face(Primitive& primitive, const std::array<std::uint32_t, 4>& positionIndices,
              const std::array<std::uint32_t, 4>& normalIndices, const std::array<std::uint32_t, 4>& cornerIndices,
              int count) const;
};

// What drawing a kind 7, 8 or 9 roof may make, in vertices; 0 for any other kind and for one too large to draw.
std::uint64_t roundRoofCost(const roofs::Roof& roof, float baseHeight, float lotSizeX, float lotSizeY);

// Draws a kind 7, 8 or 9 roof and returns true, also when it is too large to draw; false, with nothing drawn, for
// any other kind. `look.tile` colours the sloped bands (the lot roof stage puts the atlas there when it has one).
// A spire's grown footprint is kept within the lot's size in tiles.
bool addRoundRoof(RoofPrimitives& primitives, const roofs::Roof& roof, float baseHeight, const RoofLook& look,
                  float lotSizeX, float lotSizeY);

namespace roundroofs {

// What every round roof starts from.
struct Setup {
    float minX = 0, minY = 0, maxX = 0, maxY = 0; // the footprint box; a spire's grown and held to the lot
    float centreX = 0, centreY = 0;
    float radius = 0;
    float slope = 0;
    float height = 0;
    int segments = 0;
    float eave = 0; // the height the mesh starts at, below the base
};

// The eave band: rings 0 and 1 hang this far below the mesh's start.
float eaveDrop(int ring);
// The ring heights of cones and spires: 0 up to ring 2, then 0.2 more a ring, at most `height`.
float ringRise(int ring, float height);
// The atlas row of a ring and the width and height of a band's piece.
float ringRow(int ring);
inline constexpr float kPieceWidth = 102.0f / 511.0f;
inline constexpr float kPieceHeight = 34.0f / 511.0f;
// The material of band m: the trim, the upper edge strip, then the tile.
int bandMaterial(const RoofLook& look, int band);

void addSpire(RoofPrimitives& primitives, const Setup& setup, const RoofLook& look);

} // namespace roundroofs

} // namespace wrn::scene
