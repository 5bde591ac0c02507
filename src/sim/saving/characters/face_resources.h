#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::rcol {
struct Link;
}

// The names of a new character file's own face resources, and the geometry nodes and shapes among them.
namespace wrn::sim {

// One part of an overlay's shape: a group of the overlay mesh and the material it is drawn with.
struct OverlaySubset {
    std::string subset;
    std::string material;
};

// The life-stage flag of the catalog base face an age index uses (the young adult wears the adult's); 0 for none.
std::uint32_t baseFaceAgeFlag(int age);
// "#0x%08x!" of the group, then the name.
std::string ownGroupName(std::uint32_t group, std::string_view name);
// "age<index>_<overlay>": the plain name of an age's face (overlay 0) or mesh overlay before its suffix.
std::string baseName(int age, int overlay);
// A link to a resource of this file, which stores it under the key of its plain name.
rcol::Link linkTo(std::uint32_t type, const std::string& plainName);
// "age<index>_0", "LOD15" at low detail, then the suffix.
std::string ageName(int age, bool lowDetail, std::string_view suffix);

// The catalog's geometry node renamed into the Zora's group, linked to its own mesh, its data lists reversed.
// Throws std::runtime_error for a node of another shape, and the scene-graph codec's errors.
std::vector<std::uint8_t> newFaceNode(std::span<const std::uint8_t> catalogNode, int age, bool lowDetail,
                                      std::uint32_t group);
std::vector<std::uint8_t> newOverlayNode(std::span<const std::uint8_t> catalogNode, int age, int overlay,
                                         std::uint32_t group);

// New shapes: the face's two levels of detail drawn with one material, or an overlay's one level with its parts.
std::vector<std::uint8_t> newFaceShape(int age, std::uint32_t group, std::string_view material);
std::vector<std::uint8_t> newOverlayShape(int age, int overlay, std::uint32_t group,
                                          std::span<const OverlaySubset> subsets);

} // namespace wrn::sim
