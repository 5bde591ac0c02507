#pragma once

#include "formats/nhood/faceshape.h"
#include "formats/scenegraph/scenegraph_mesh.h"
#include "scene/zora/face_blend.h"
#include "scene/zora/mesh_edit.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The mesh edit that gives a newborn on the lot its face blended from its parents', and the readers it needs: the
// face regions of an age from the skin packages, the mesh behind a shape and the face shape in a character file.
namespace wrn::scene {

struct Assets;

inline constexpr std::uint32_t kFaceRegionType = 0x8C93BF6C;
inline constexpr std::uint32_t kBabyAgeFlags = 32;

// Read by the first edit that blends and kept from then on; edits that share one must not run at once.
struct NewbornFaceData {
    std::optional<RegionMasks> regionMasks{}; // present once loaded
    std::vector<FacePair> pairs{};
};

// Reads nothing until it runs; `data` may be empty (then the edit has its own). The assets must outlive the edit.
MeshEdit newbornFaceEdit(Assets& assets, std::shared_ptr<NewbornFaceData> data, std::string key,
                         std::optional<faceshape::FaceShape> first, std::optional<faceshape::FaceShape> second,
                         FaceChoices choices);
// Every face region whose "age" shares a bit with the flags; the first region of a name wins. Regions that
// can't be read are warned of once and left out.
RegionMasks faceRegionMasks(Assets& assets, std::uint32_t ageFlags);
// The first geometry mesh the shape's items reach; the readers' errors pass to the caller.
std::optional<scenegraph::Mesh> shapeMesh(Assets& assets, const scenegraph::Link& shape);
// The face shape of instance 1 in a character package; none, warned of once, when it can't be read.
std::optional<faceshape::FaceShape> faceShapeOf(const std::filesystem::path& characterFile);

} // namespace wrn::scene
