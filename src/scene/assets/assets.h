#pragma once

#include "content/build_scripts/build_scripts.h"
#include "content/install/resource_index.h"
#include "content/settings/lighting.h"
#include "content/settings/user_props.h"
#include "formats/code/objd.h"
#include "formats/scenegraph/scenegraph_container.h"
#include "scene/model/image.h"
#include "scene/water/terrain_water.h"
#include "scene/zora/outfit_catalog.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace wrn::scene {

// Resource types the assets read while opening.
namespace assettype {
inline constexpr std::uint32_t kTxmt = 0x49596978;
inline constexpr std::uint32_t kNameMap = 0x4E6D6150;
inline constexpr std::uint32_t kRoofEntry = 0xACA8EA06;
inline constexpr std::uint32_t kFenceEntry = 0x2CB230B8;
inline constexpr std::uint32_t kCoveringEntry = 0xCCA8E925;
} // namespace assettype

// The group of scene-graph names without a group prefix.
inline constexpr std::uint32_t kPlainNameGroup = 0x1C0532FA;

// Larger material resources and settings files are not read.
inline constexpr std::size_t kMaxAssetFileBytes = 1024 * 1024;

// The game install opened for one task. Every task that builds scenes opens its own; apart from `realisticSky`
// and the outfit catalog's one reading it is used by one thread at a time. Members are declared in the order they
// are made and the order others rely on; the lazy ones are filled on first use.
struct Assets {
    struct Fence {
        std::string rail{}; // model names, empty when the entry has none
        std::string diagRail{};
        std::string post{};
        bool mayWalkOver = false;
        bool isHalfWall = false;
        bool bearsLoad = false;
        bool isGreenhouse = false;
        std::uint32_t postTileSpacing = 0;

        friend bool operator==(const Fence&, const Fence&) = default;
    };

    struct RoofPattern {
        std::string textureTop{};
        std::string textureUnder{};
        std::string textureEdges{};
        std::string textureTrim{};

        friend bool operator==(const RoofPattern&, const RoofPattern&) = default;
    };

    struct ObjectType {
        std::uint32_t group = 0; // of the object definition's resource
        objd::ObjectDefinition definition{};
    };

    struct DesignSubset {
        std::string name{};
        std::string materialsModel{};
    };

    // Opens the install: throws what finding its packs throws, and the package reader's error for an object,
    // scene or pattern package that is no package. Content that can't be read is left out and reported.
    explicit Assets(const std::filesystem::path& installFolder);
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    // The names of a catalog bundle's materials.
    void readBundleMaterialNames(const std::filesystem::path& path);
    // The names of a package's material name maps.
    void readMaterialNames(const std::filesystem::path& path);
    // Attaches the run's downloads to the object, catalog and scene indexes and reads their material names.
    void addDownloads();
    // The build catalog's roof patterns, coverings and fences.
    void readCatalog();

    using Bytes = std::vector<std::uint8_t>;
    using SkinVisit = std::function<void(const scenegraph::Link&, const Bytes&)>;
    using SkinBytesVisit = std::function<void(const Bytes&)>;

    // Lookups give nothing for a missing resource and pass on the index's read errors.
    // "##0xGROUP!name", "#0xGROUP!name" or a plain name in group 0x1C0532FA.
    std::optional<Bytes> byName(std::uint32_t type, const std::string& name);
    // The scene index, a reference without an instance-high taking the last one listed with one, then the
    // object index.
    std::optional<Bytes> byKey(const scenegraph::Link& link);

    // Makes the file's local group stand for group 0xFFFFFFFF, adding the file to the scene index once; an empty
    // path makes none current. A file that is no package throws, but only the first time.
    void useCharacterFile(const std::filesystem::path& file);
    // After a save rewrote the file.
    void refreshCharacterFile(const std::filesystem::path& file);
    // A character group whose skin resources are read through the scene index, with no file.
    void useCharacterGroup(std::uint32_t group);

    std::vector<std::filesystem::path> skinPackages() const;
    void readSkins();
    // Every skin resource of the type in the skin index's order; one that can't be read or visited is warned of
    // and left out.
    void forEachSkinResource(std::uint32_t type, const SkinVisit& visit);
    void forEachSkinResource(std::uint32_t type, const SkinBytesVisit& visit);
    // Resources of the local or the current character group live in the scene index, others in the skins.
    std::optional<Bytes> skinResource(const scenegraph::Link& link);
    // Read once however many threads ask at once; a reading that throws is tried again by the next call.
    const OutfitCatalog& outfitCatalog();

    // Textures by the name materials give them, read from their "_txtr" resource; missing and damaged ones are
    // noted in `problems` and give nothing.
    // The largest level that has bytes, RGBA.
    std::optional<Image> texture(const std::string& name);
    // As `texture`, keeping a block-compressed chain down to 1 by 1 as stored.
    std::optional<Image> textureAsStored(const std::string& name);
    // The size of the level `texture` decodes, decoding nothing.
    std::optional<std::pair<unsigned, unsigned>> textureSize(const std::string& name);
    // Exactly width by height, shrunk with the triangle filter from a level that halves down to it.
    std::optional<Image> texture(const std::string& name, unsigned width, unsigned height);
    // Normals from a height texture, with their levels; another texture as it is.
    std::optional<Image> normalMap(const std::string& name);
    // Every face at full size; empty on failure.
    std::vector<Image> textureFaces(const std::string& name);

    // Object definitions are read once, on the first question that needs them.
    const objd::ObjectDefinition* objectDefinition(unsigned guid);
    std::optional<unsigned> objectGroup(unsigned guid);
    // The bone names of the object's container slots, kept per GUID, empty answers too.
    const std::vector<std::string>& slotBones(unsigned guid);
    std::string slotBone(unsigned guid, std::size_t slot);
    // English entries of an object string table.
    std::optional<std::string> objectString(unsigned group, unsigned instance, std::size_t index);
    std::vector<std::string> objectStrings(unsigned group, unsigned instance);
    // The material of a floor or wall covering by its pattern name, and its base picture.
    std::string patternMaterial(const std::string& name, bool wall) const;
    std::optional<Image> patternTexture(const std::string& name, bool wall);
    // The recolourable parts of a model: at most two.
    std::vector<DesignSubset> designSubsets(const std::string& model);
    const Fence* fence(unsigned guid) const;
    const RoofPattern* roofPattern(unsigned guid) const;
    void readObjectTypes();

    std::vector<std::string> problems{}; // appended as met, never cleared
    std::atomic<bool> realisticSky{false};
    content::ResourceIndex sceneIndex{};              // "3D" and "Zora3D" packages, character files, downloads
    content::ResourceIndex objectIndex{};             // object packages in load order, downloads
    content::ResourceIndex catalogIndex{};            // "Catalog"/"Patterns" packages, downloads
    content::ResourceIndex skinIndex{};               // skin packages and downloads, filled on first skin use
    std::vector<std::filesystem::path> skinFolders{}; // one "Catalog"/"Skins" folder per object package
    std::vector<std::filesystem::path> skinCatalogPackages{};
    std::vector<unsigned> skinCatalogProducts{}; // one pack number per skin catalog package
    std::once_flag outfitsOnce{};
    std::shared_ptr<const OutfitCatalog> outfits{};
    std::vector<std::filesystem::path> catalogBinPackages{};
    bool skinsRead = false;
    std::optional<std::uint32_t> characterGroup{}; // the group that keys of group 0xFFFFFFFF take
    std::optional<std::uint32_t> sceneCharacterGroup{};
    std::set<std::filesystem::path> scenePackages{}; // every path added to sceneIndex
    std::vector<std::string> materialNames{};        // in the order read
    content::BuildScripts buildScripts{};
    content::Lighting lighting{};
    content::PagodaTuning pagodaTuning{};
    terrainwater::AlphaCurve waterCurve{}; // empty when the install has none
    std::map<std::uint32_t, std::string> coveringMaterials{};
    std::map<std::uint32_t, Fence> fences{};
    std::map<std::uint32_t, RoofPattern> roofPatterns{};
    std::map<std::uint32_t, ObjectType> objectTypes{};
    std::map<std::uint32_t, std::vector<std::string>> slotBoneLists{};
    bool objectTypesRead = false;

    // The slot in sceneIndex.resources() of the last listed resource of each type, group and instance (keyed with
    // instance-high 0), for references without an instance-high. Made on first use, again after the index changed.
    struct LastOfInstance {
        content::KeyTable slots{};
        std::size_t packages = 0;
        std::size_t resources = 0;
        bool made = false;
    };
    LastOfInstance lastOfInstance{};
};

// The folder's ".package" files sorted by path, so that which package wins a key is the same on every machine.
std::vector<std::filesystem::path> sortedPackageFiles(const std::filesystem::path& folder);

} // namespace wrn::scene
