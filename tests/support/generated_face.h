#pragma once

#include "formats/nhood/faceshape.h"
#include "formats/scenegraph/scenegraph_mesh.h"
#include "scene/zora/face_blend.h"

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

// A generated face mesh and two parents' face shapes whose offsets differ per vertex, for the face edits' tests.
namespace wrn::test {

inline constexpr int kFaceSide = 4; // the face is kFaceSide x kFaceSide vertices; vertex y * kFaceSide + x
inline constexpr std::size_t kFaceVertices = kFaceSide * kFaceSide;

using FaceFloats = std::vector<float>;
using FacePoint = std::array<float, 3>;

inline std::vector<std::uint8_t> floatBytes(const FaceFloats& values) {
    std::vector<std::uint8_t> bytes;
    for (float value : values) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
    }
    return bytes;
}

inline scenegraph::Element floatElement(std::uint32_t kind, const FaceFloats& values, std::uint32_t format) {
    return {.kind = kind, .format = format, .data = floatBytes(values)};
}

inline std::array<float, 2> faceUv(std::size_t vertex) {
    const auto step = [](std::size_t n) { return static_cast<float>(n) / (kFaceSide - 1); };
    return {step(vertex % kFaceSide), step(vertex / kFaceSide)};
}

// A flat grid at z = 0 whose texture coordinates run 0 to 1 across it, its normals all (1, 0, 0) so that a
// recomputed normal shows.
inline scenegraph::Mesh generatedFace() {
    FaceFloats positions, normals, uvs;
    for (std::size_t i = 0; i < kFaceVertices; ++i) {
        positions.insert(positions.end(),
                         {static_cast<float>(i % kFaceSide) + 0.3f, static_cast<float>(i / kFaceSide), 0});
        normals.insert(normals.end(), {1, 0, 0});
        uvs.insert(uvs.end(), {faceUv(i)[0], faceUv(i)[1]});
    }
    scenegraph::Group group{.primitive = 2, .link = 0};
    for (std::uint16_t y = 0; y + 1 < kFaceSide; ++y)
        for (std::uint16_t x = 0; x + 1 < kFaceSide; ++x) {
            const auto a = static_cast<std::uint16_t>(y * kFaceSide + x);
            group.indices.insert(group.indices.end(),
                                 {a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + kFaceSide)});
        }
    scenegraph::Mesh mesh;
    mesh.elements = {floatElement(scenegraph::kElementPositions, positions, 2),
                     floatElement(scenegraph::kElementNormals, normals, 2),
                     floatElement(scenegraph::kElementTextureCoordinates, uvs, 1)};
    mesh.elementLinks = {{.elements = {0, 1, 2}}};
    mesh.groups = {group};
    return mesh;
}

// Every element's bytes, to show a mesh left as it was.
inline std::vector<std::vector<std::uint8_t>> elementBytes(const scenegraph::Mesh& mesh) {
    std::vector<std::vector<std::uint8_t>> data;
    for (const scenegraph::Element& e : mesh.elements)
        data.push_back(e.data);
    return data;
}

inline FacePoint pointOf(const FaceFloats& values, std::size_t vertex) {
    return {values[3 * vertex], values[3 * vertex + 1], values[3 * vertex + 2]};
}
// The generated face's positions are its first element, its normals its second.
inline FacePoint positionOf(const scenegraph::Mesh& mesh, std::size_t vertex) {
    return pointOf(scenegraph::floats(mesh.elements[0]), vertex);
}
inline FacePoint normalOf(const scenegraph::Mesh& mesh, std::size_t vertex) {
    return pointOf(scenegraph::floats(mesh.elements[1]), vertex);
}

// The first parent's offsets are (0.01 i, 0, 1), the second's (0, 0.02 i, -1).
inline FacePoint firstOffset(std::size_t i) { return {0.01f * static_cast<float>(i), 0, 1}; }
inline FacePoint secondOffset(std::size_t i) { return {0, 0.02f * static_cast<float>(i), -1}; }

inline faceshape::FaceShape parentShape(bool first, std::array<std::uint8_t, 3> key = {5, 0, 0}) {
    faceshape::FaceShape::Mesh entry{.key = key, .points = {}};
    for (std::size_t i = 0; i < kFaceVertices; ++i)
        entry.points.push_back({first ? firstOffset(i) : secondOffset(i), faceUv(i)});
    return {.meshes = {entry}};
}

inline FacePoint moved(const FacePoint& base, const FacePoint& offset) {
    return {base[0] + offset[0], base[1] + offset[1], base[2] + offset[2]};
}

inline std::vector<scene::MaskPoint> regionOf(std::initializer_list<std::size_t> vertices, float weight = 1.0f) {
    std::vector<scene::MaskPoint> points;
    for (std::size_t vertex : vertices)
        points.push_back({faceUv(vertex)[0], faceUv(vertex)[1], weight});
    return points;
}

} // namespace wrn::test
