#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A new character file's own face meshes: the catalog's meshes with the Zora's vertices put in.
namespace wrn::sim {

// The catalog face mesh of one age and detail level with the Zora's positions and normals (three floats a vertex,
// in the catalog's vertex order) in the first face group's link; everything else as the catalog has it.
// Throws std::runtime_error for a mesh of another shape or vertices that don't fit, and the codec's errors.
std::vector<std::uint8_t> newFaceMesh(std::span<const std::uint8_t> catalogMesh, int age, bool lowDetail,
                                      std::uint32_t group, std::span<const float> positions,
                                      std::span<const float> normals);

// The catalog mesh of mesh overlay `overlay` (1 and up) with the positions fitted onto the new face, shared out
// over its position elements in element order.
std::vector<std::uint8_t> newOverlayMesh(std::span<const std::uint8_t> catalogMesh, int age, int overlay,
                                         std::uint32_t group, std::span<const float> positions);

// "first::second" of every morph that has a name, in the mesh's order.
std::vector<std::string> meshMorphs(std::span<const std::uint8_t> mesh);

} // namespace wrn::sim
