#pragma once

#include "formats/scenegraph/scenegraph_light.h"
#include "scene/rig/rig.h"
#include "scene/zora/mesh_edit.h"
#include "scene/zora/outfit_catalog.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What one Zora wears, made from its age data: the worn parts with their models, material overrides and joint
// adjustments, the skin materials under the clothes, the skeleton and the stretch. A look never fails as a
// whole; what can't be read is kept in `problems`.
namespace wrn::scene {

struct Assets;

// Outfit categories with a meaning of their own.
namespace outfitcategory {
inline constexpr std::uint32_t kSkin = 0x80;     // parts carrying the Zora's skin materials
inline constexpr std::uint32_t kAnyPart = 0x400; // a part reader asked for it passes every part
inline constexpr std::uint32_t kOverlay = 0x800; // hair and body parts giving overlay materials only
} // namespace outfitcategory

struct ZoraPart {
    std::uint32_t kind = 0;                     // the part type of the list it was read for
    std::string model{};                        // the model's first node name without "_cres"
    std::optional<scenegraph::Link> modelKey{}; // none for a resource of the character file itself
    std::vector<scenegraph::MaterialOverride> overrides{};
    std::shared_ptr<const MeshEdit> meshEdit{};
    std::vector<JointAdjust> jointAdjusts{};
};

struct ZoraLook {
    std::uint32_t category = 0;
    std::uint32_t age = 0;
    std::uint32_t gender = 0;
    std::uint32_t species = 1;
    std::string skinTone{};
    std::string scalpSkin{};
    std::string topSkin{};
    std::string bottomSkin{};
    std::string bodySkin{};
    std::vector<std::string> faceOverlays{}; // filled by the live lot
    std::string hairOverlay{};
    std::string bodyOverlay{};
    std::map<std::uint32_t, std::vector<scenegraph::MaterialOverride>> skinOverrides{}; // by part type
    std::vector<std::vector<scenegraph::MaterialOverride>> bodyOverlayOverrides{};
    std::string skeleton{}; // empty when none was found
    float stretch = 1.0f;
    std::vector<ZoraPart> parts{};
    std::vector<std::string> problems{};
};

// The character file or group is made current in the assets. Nothing when either resource is missing; the
// readers' errors pass through.
std::optional<AgeData> characterAgeData(Assets& assets, const std::filesystem::path& characterFile);
std::optional<AgeData> characterGroupAgeData(Assets& assets, std::uint32_t group);

// A file without age data gives an empty look whose one problem is "no age data".
ZoraLook zoraLook(Assets& assets, const std::filesystem::path& characterFile,
                  std::optional<std::uint32_t> category = std::nullopt);
// The category, when given, replaces "activecat".
ZoraLook zoraLook(Assets& assets, const AgeData& data, std::optional<std::uint32_t> category = std::nullopt);

// One part of the type read from its property set, references, model and materials; none, with its problems
// added, when it can't be read. A category of 0 passes every part.
std::optional<ZoraPart> readZoraPart(Assets& assets, const scenegraph::Link& key, std::uint32_t partType,
                                     std::vector<std::string>& problems, std::uint32_t category);
// The skeleton the data's keys name, else the one of the age and species; empty, with a problem, when none reads.
std::string zoraSkeletonName(Assets& assets, const AgeData& data, std::uint32_t age, std::uint32_t species,
                             std::vector<std::string>& problems);

bool wearsLastEntryOnly(std::uint32_t partType);
// The skin material a hair (scalp), top, body or bottom skin part gives; other types set nothing.
void setSkinMaterial(ZoraLook& look, std::uint32_t partType, const std::string& material);
// The bottom skin for a bottom; else the body skin, or the top skin when that is empty.
std::string skinUnderClothes(const ZoraLook& look, bool bottom);
bool alienSkin(const std::string& tone);

const CatalogPart* defaultSkinPart(const OutfitCatalog& catalog, std::uint32_t age, std::uint32_t gender,
                                   std::uint32_t species);
// Never throws: a part that can't be read is warned of once and gives an empty list.
std::vector<scenegraph::MaterialOverride> defaultSkinSet(Assets& assets, const OutfitCatalog& catalog,
                                                         std::uint32_t age, std::uint32_t gender,
                                                         std::uint32_t species);

} // namespace wrn::scene
