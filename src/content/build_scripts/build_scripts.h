#pragma once

#include "content/install/installed_packs.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The build-mode scripts of every installed pack (the "Catalog"/"Scripts" folder beside each pack's objects):
// wall styles, patterns, fences and arches, platforms, fireplaces, staircases, tool proxies and sculpt brushes.
namespace wrn::content {

struct WallStyle {
    // One appearance of the style in the build catalog.
    struct CatalogClone {
        std::uint32_t thumbnailGroup = 0;
        std::uint32_t thumbnailInstance = 0;
        std::int32_t catalogTextIndex = -1; // entries 3n to 3n + 2 of the text table; -1 for none
        std::int32_t buildTipIndex = 0;     // entry t - 1 of the tip table; 0 for none
    };

    bool hasThickness = true;
    bool rendered = true;
    bool spansToBasedCeiling = false;
    bool spansToRoof = false;
    bool spansFloorToFloor = true;
    bool mayCutAway = true;
    bool mayChangeSurface = true;
    bool blocksLight = true;
    bool bearsLoad = true;
    bool blocksPlacement = true;
    bool requiresFlatBottom = true;
    bool requiresFlatTop = true;
    bool mayPlaceDiagonally = true;
    bool submersible = true;
    bool requiresSupportUnderneath = true;
    bool blocksLocomotion = true;
    std::uint8_t deleteTools = 15; // 1 partition, 2 roof, 4 levelroom, 8 modularstairs
    std::int32_t verticalSpan = 1; // 0 fixed height, 1 floor to floor, 2 to roof, 3 to stairs, 4 to based ceiling
    std::int32_t wallKind = 0;     // 0 ordinary, 1 invisible light blocking, 2 stage wall
    std::string defaultPattern;    // lower-case pattern name
    std::vector<CatalogClone> catalogClones; // at most 16
};

struct RoofPatternTextures {
    std::string topTexture;
    std::string underTexture;
    std::string edgeTexture;
    std::string trimTexture;
};

struct BuildScripts {
    // Out of line: every unit that made, copied or dropped the scripts would compile all of their tables' code.
    BuildScripts();
    BuildScripts(const BuildScripts&);
    BuildScripts(BuildScripts&&) noexcept;
    BuildScripts& operator=(const BuildScripts&);
    BuildScripts& operator=(BuildScripts&&) noexcept;
    ~BuildScripts();

    struct FenceArch {
        std::uint32_t id = 0;
        std::string centerModel;
        std::string eastModel;
        std::string westModel;
        std::string postModel;
        std::int32_t catalogTextIndex = -1;
        bool inCatalog = true;
    };

    struct ScriptFence {
        std::uint32_t id = 0;
        std::int32_t catalogTextIndex = -1;
        bool inCatalog = true;
    };

    struct Platform {
        std::int32_t kind = 0; // 0 foundation, 1 deck, 2 pool, 3 stage
        std::uint32_t wallStyle = 0;
        std::int32_t catalogTextIndex = -1;
        std::uint8_t supportLayout = 0; // 1 flood fill, 2 edge fill, 4 corners
        std::uint32_t supportObject = 0;
        std::uint32_t supportObjectUpperLevel = 0;
    };

    struct PlatformEntry {
        std::int32_t position = 0; // its own index in platformCatalog
        std::int32_t platformId = 0;
        std::int32_t kind = 0;
        std::int32_t variant = 0; // 0 or 1
        std::int32_t catalogTextIndex = -1;
        std::int32_t buildTipIndex = 0;
    };

    struct Fireplace {
        std::string mantleModel;
        std::string hearthModel;
        std::string chimneyTopModel;
        std::string chimneyTopFpModel;
        std::string chimneyFoundationModel;
        std::string catalogTextResource;
        std::uint32_t catalogTextInstance = 0;
        std::int32_t catalogTextIndex = -1;
        std::int32_t buildTipIndex = 0;
    };

    // The object GUIDs of a modular staircase's pieces.
    struct Staircase {
        std::uint32_t landingObject = 0;
        std::uint32_t placeholderObject = 0;
        std::uint32_t stepObject = 0;
        std::uint32_t topStepObject = 0;
        std::uint32_t bottomStepObject = 0;
        std::string catalogTextResource;
        std::uint32_t catalogTextInstance = 0;
        std::int32_t catalogTextIndex = -1;
        std::int32_t buildTipIndex = 0;
        bool inCatalog = true;
    };

    // The catalog face of a tool that is not an object.
    struct ToolProxy {
        std::uint32_t thumbnailGroup = 0;
        std::uint32_t thumbnailInstance = 0;
        std::string catalogTextResource;
        std::uint32_t catalogTextInstance = 0;
        std::int32_t catalogTextIndex = -1;
        std::int32_t buildTipIndex = 0;
    };

    struct SculptBrush {
        enum class Operation : std::int32_t { raise = 0, lower = 1, smooth = 2 };

        std::string name; // as written; brushes are told apart by it exactly
        Operation operation = Operation::raise;
        std::uint32_t profileTexture = 0;
        float strength = 0;
        std::uint32_t thumbnailGroup = 0;
        std::uint32_t thumbnailInstance = 0;
        std::string catalogTextResource;
        std::uint32_t catalogTextInstance = 0;
        std::int32_t catalogTextIndex = -1;
        std::int32_t buildTipIndex = 0;
        bool inCatalog = true;
    };

    std::map<std::string, std::string> floorPatterns; // lower-case pattern name to material
    std::map<std::string, std::string> wallPatterns;
    std::map<std::uint32_t, WallStyle> wallStyles;
    std::string wallTextResource;
    std::uint32_t wallTextInstance = 0;
    std::map<std::uint32_t, RoofPatternTextures> roofPatterns;
    std::set<std::uint32_t> fenceArchIds; // every arch id ever defined
    std::vector<FenceArch> fenceArches;   // in order of first definition
    std::string archTextResource;
    std::uint32_t archTextInstance = 0;
    std::vector<ScriptFence> fences; // in order of first definition
    std::string fenceTextResource;
    std::uint32_t fenceTextInstance = 0;
    std::map<std::int32_t, std::string> platformFloorPatterns; // lower-case pattern names
    std::map<std::int32_t, Platform> platforms;
    std::string platformTextResource;
    std::uint32_t platformTextInstance = 0;
    std::map<std::int32_t, Fireplace> fireplaces;
    std::map<std::int32_t, Staircase> staircases;
    std::vector<PlatformEntry> platformCatalog; // at most 512 entries
    std::map<std::uint32_t, ToolProxy> toolProxies;
    std::vector<SculptBrush> sculptBrushes; // in order of first definition

    // Each merges the whole text of one script file; bad content is skipped, never reported.
    void addPatterns(std::string_view text, bool wall);
    void addWallStyles(std::string_view text);
    void addRoofPatterns(std::string_view text);
    void addFenceArches(std::string_view text);
    void addFences(std::string_view text);
    void addPlatforms(std::string_view text);
    void addFireplaces(std::string_view text);
    void addStaircases(std::string_view text);
    void addPlatformCatalog(std::string_view text);
    void addToolProxies(std::string_view text);
    void addSculptBrushes(std::string_view text);

    // The first arch with that id, or null.
    const FenceArch* arch(std::uint32_t id) const;
};

// Reads every pack's scripts folder once, in the order the packs' object packages load. Missing folders and
// files add nothing; never throws and logs nothing.
BuildScripts loadBuildScripts(const std::vector<Product>& products);

} // namespace wrn::content
