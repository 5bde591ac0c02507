#pragma once

#include "formats/nhood/faceshape.h"
#include "formats/package/package_image.h"
#include "formats/scenegraph/scenegraph_container.h"
#include "sim/saving/characters/character_assets.h"
#include "sim/saving/characters/character_file.h"
#include "sim/saving/characters/look_records.h"

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

// The package image of one new character file: a baby born on the lot with its own face for every age of its
// life, or a Zora made on the lot with its face and face overlays for its one age.
namespace wrn::sim {

struct NewbornLookParts : BabyLook {
    faceshape::FaceShape firstParentFace;
    faceshape::FaceShape secondParentFace;
    FaceRegions faceRegions;
    std::string browFamily;
    std::uint32_t group = 0;
    std::uint32_t firstMaterialNumber = 0;  // the Zora's GUID
    std::set<std::uint64_t> takenMaterials; // "_txmt" keys other character files use
};

struct MadeLookParts {
    struct MeshOverlay {
        scenegraph::Link key;
        std::string family;
        std::uint32_t categories = 0;
    };

    std::map<std::string, std::string> properties;
    std::map<std::uint32_t, std::vector<dbpf::ResourceKey>> outfitParts;
    std::string face;
    std::string browFamily;
    std::vector<std::string> textureOverlays;
    std::vector<MeshOverlay> meshOverlays;
    std::uint32_t group = 0;
    std::uint32_t firstMaterialNumber = 0;
    std::set<std::uint64_t> takenMaterials;
};

// Throw std::runtime_error with a sentence when the catalogs or the look can't make the file, and the builders'
// and readers' own errors; nothing is returned then.
dbpf::PackageImage newbornCharacterPackage(CharacterAssets& assets, std::span<const TemplateResource> templates,
                                           const NewCharacter& character, std::span<const std::uint8_t> installedPacks,
                                           const NewbornLookParts& parts);
dbpf::PackageImage madeCharacterPackage(CharacterAssets& assets, std::span<const TemplateResource> templates,
                                        const NewCharacter& character, std::span<const std::uint8_t> installedPacks,
                                        const MadeLookParts& parts);

namespace character_detail {
// The made look's age data fields; throws for an age or gender the game doesn't know.
MadeAgeLook madeAgeLook(const MadeLookParts& parts);
} // namespace character_detail

} // namespace wrn::sim
