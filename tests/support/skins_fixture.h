#pragma once

#include "content/install/installed_packs.h"
#include "formats/nhood/faceshape.h"
#include "formats/scenegraph/scenegraph_container.h"
#include "scene/zora/face_blend.h"
#include "scene/zora/newborn_face.h"
#include "support/catalog_package.h"
#include "support/character_file.h"
#include "support/scene_install.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Skin catalogs, bin packages and character files for the Zora' tests, written into a scene install.
namespace wrn::test {

// A FaceInfo record (0x46414345): an unused word, the pair count and pairs (four texts of a u32 length each), the
// range count and ranges (age and gender u32, two texts, low and high floats).
std::vector<std::uint8_t> faceInfoBytes(const scene::FaceInfo& info);
// FaceInfo records as the skin packages hold them: none, pairs only, pairs and ranges (one low below zero).
std::vector<scene::FaceInfo> faceInfoSamples();

// A FaceInfo record in group 0 of a skin package.
SceneResource faceInfoResource(std::uint32_t instance, const scene::FaceInfo& info);

// A face region (0x8C93BF6C) in group 0 and its reference list, which links the named SHPEs in order; both go in
// a skin package.
SceneResources faceRegionResources(std::uint32_t instance, const TextValues& values,
                                   const std::vector<std::string>& shapes);
// One vertex of a face region's mask: its texture coordinate and its weight out of 255 (the fourth mask byte).
struct MaskVertex {
    float u = 0.0f;
    float v = 0.0f;
    std::uint8_t weight = 0;
};
// The SHPE `shape` (its one item naming the GMND shape + "_gmnd"), the node and its one GMDC, whose one vertex set
// holds the vertices' texture coordinates and mask; for a scene package.
SceneResources maskShapeResources(const std::string& shape, const std::vector<MaskVertex>& vertices);
// A face shape (0xCCCEF852) of the instance, for a character file.
SceneResource faceShapeResource(const faceshape::FaceShape& shape, std::uint32_t instance = 1);
// A texture overlay property set (0x2C1FD8A1) in group 0.
SceneResource overlayResource(std::uint32_t instance, const TextValues& values);

// A texture overlay (0x2C1FD8A1) in group 0 whose reference list's first link ("materialkeyidx" 0) is the material
// texture + "_txmt", which names the texture as its base: the overlay and its list for a skin package, the material
// for a scene package.
struct TextureOverlay {
    SceneResources skins{};
    SceneResource material{};
};
TextureOverlay textureOverlay(std::uint32_t instance, const TextValues& values, const std::string& texture);

class SkinsFixture : public SceneInstall {
public:
    // The pack's "Catalog"/"Skins"/"Skins.package" or "Jewelry.package".
    std::filesystem::path skins(std::string_view pack, const SceneResources& resources);
    std::filesystem::path jewelry(std::string_view pack, const SceneResources& resources);
    // A character file in neighborhood "N001" of `characterResources`.
    std::filesystem::path characterFile(std::string_view file, const TextValues& ageData,
                                        const std::vector<scenegraph::Link>& references,
                                        const SceneResources& ownParts = {});
    std::vector<content::Product> products() const { return content::findProducts(install()); }
};

} // namespace wrn::test
