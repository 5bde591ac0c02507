#pragma once

#include "scene/model/material.h"
#include "scene/model/mesh.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace wrn::render {

// A scene's meshes packed into shared streams, appended to mesh by mesh. The limits are members so tests can
// lower them; a primitive that would pass one is left out and `tooLarge` set.
struct MeshData {
    static constexpr std::size_t kVertexFloats = 17;
    static constexpr std::size_t kSkinBytes = 32;
    static constexpr std::size_t kMorphFloats = 64;
    static constexpr std::uint32_t kNoMorph = 0xFFFFFFFFu;

    std::vector<float> vertices{};        // kVertexFloats a vertex
    std::vector<std::uint32_t> indices{}; // relative to each primitive's first vertex
    std::vector<std::uint8_t> skin{};     // kSkinBytes a vertex of each skinned primitive
    std::vector<float> morphs{};          // kMorphFloats a morphed vertex
    bool tooLarge = false;

    std::size_t maxVertexFloats = std::size_t{1} << 29;
    std::size_t maxIndices = std::size_t{1} << 29;
    std::size_t maxSkinBytes = std::size_t{1} << 31;
    std::size_t maxMorphBytes = std::size_t{1} << 31;
};

// One packed primitive: its ranges in the streams and what drawing it needs to know.
struct GpuPrimitive {
    std::uint32_t mesh = 0;        // the mesh buffer slot
    std::uint32_t firstVertex = 0; // in vertices
    std::uint32_t firstIndex = 0;
    std::uint32_t skinOffset = 0; // in bytes; 0 when not skinned
    bool skinned = false;
    std::uint32_t indexCount = 0;
    std::uint32_t vertexCount = 0;
    std::int32_t materialIndex = -1;
    bool hasSecondCoordinates = false;
    bool hasTangents = false; // tangents and texture coordinates
    std::uint64_t primitiveIndex = 0;
    bool shadowGroup = false;
    std::int32_t sortKey = -1;
    std::int32_t sortSubKey = -1;
    std::array<float, 3> boxLow{};
    std::array<float, 3> boxHigh{};
    bool boxValid = false;
    bool cullable = false;
    bool hasPlane = false;
    std::array<float, 4> plane{}; // unit normal and d, n . p + d = 0 in the mesh's frame
    bool hasNormals = false;
    bool hasCoordinates = false;
};

struct GpuMesh {
    std::vector<GpuPrimitive> primitives{};
    std::array<float, 3> boxLow{};
    std::array<float, 3> boxHigh{};
    bool hasBox = false; // over the cullable primitives
};

// Appends the mesh's primitives to the streams.
GpuMesh packMesh(const scene::Mesh& mesh, std::span<const scene::Material> materials, unsigned meshSlot,
                 MeshData& data);
// The 17 floats of one vertex; the vertex must be below the primitive's vertex count.
void packVertex(const scene::Primitive& primitive, std::size_t vertex, float* out);
// The plane every vertex lies on, when the triangles make one flat face.
std::optional<std::array<float, 4>> flatPlane(const scene::Primitive& primitive);
// How sharply the normals turn at each vertex, pooled over vertices at one position; empty when it can't tell.
std::vector<float> vertexCurvature(const scene::Primitive& primitive);

} // namespace wrn::render
