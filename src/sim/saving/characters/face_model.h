#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The skeleton model a new character file draws each face and mesh overlay through.
namespace wrn::sim {

// Where one grip (glasses, the mouth grip) sits on this face.
struct GripAdjust {
    std::string boneTag;
    std::array<float, 3> translation{};
    std::array<float, 4> rotation{};
};

// The plain name of the catalog skeleton model of an age index; empty for an age that has none.
std::string skeletonModelName(int age);

// The catalog skeleton model of the age with the grips on its root, one shape reference carrying the morph names
// under its top joint, its bone data brought up to date, and its blocks renumbered in the order its tree reaches
// them. `overlay` 0 is the face, any other number that mesh overlay. Throws std::runtime_error for a catalog model
// that isn't a sound joint tree, and the codec's errors.
std::vector<std::uint8_t> newFaceModel(std::span<const std::uint8_t> catalogModel, int age, std::uint32_t group,
                                       std::span<const GripAdjust> grips, std::span<const std::string> morphNames,
                                       int overlay);

} // namespace wrn::sim
