#pragma once

#include "support/scene_resources.h"
#include "support/synthetic_install.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace wrn::test {

// A package holding the resources in the order given, uncompressed.
std::vector<std::uint8_t> packageBytes(const SceneResources& resources);

// A synthetic install with scene data: packages in each pack's scene, Zora, catalog and objects folders, its
// build scripts and settings files, and a save folder with downloads and character files. Packs are named by
// their folder as in SyntheticInstall; every writer returns the path it wrote.
class SceneInstall : public SyntheticInstall {
public:
    // Below the pack's TZData/Res folder.
    std::filesystem::path resPackage(std::string_view pack, const std::filesystem::path& relative,
                                     const SceneResources& resources);
    std::filesystem::path scenePackage(std::string_view pack, std::string_view file, const SceneResources& resources);
    std::filesystem::path zoraPackage(std::string_view pack, std::string_view file, const SceneResources& resources);
    std::filesystem::path patternsPackage(std::string_view pack, std::string_view file,
                                          const SceneResources& resources);
    std::filesystem::path skinsPackage(std::string_view pack, std::string_view file, const SceneResources& resources);
    // "Catalog"/"Bins"/stem + ".bundle.package".
    std::filesystem::path binPackage(std::string_view pack, std::string_view stem, const SceneResources& resources);
    // The pack's "Objects"/"objects.package", in place of the empty one every pack starts with.
    std::filesystem::path objectsPackage(std::string_view pack, const SceneResources& resources);

    // "Catalog"/"Scripts"/file.
    std::filesystem::path buildScript(std::string_view pack, std::string_view file, std::string_view text);
    // TZData/"Sys"/"Terrain.ini".
    std::filesystem::path terrainSettings(std::string_view pack, std::string_view text);
    // TZData/"Res"/"Config"/"globalProps.xml".
    std::filesystem::path globalProps(std::string_view pack, std::string_view text);

    // Below the save folder's "Downloads" folder.
    std::filesystem::path download(const std::filesystem::path& relative, const SceneResources& resources);
    // The save folder's "Neighborhoods"/neighborhood/"Characters"/file.
    std::filesystem::path character(std::string_view neighborhood, std::string_view file,
                                    const SceneResources& resources);
    // Makes the downloads written so far the run's download set, with no index cache.
    void loadDownloads() const;
};

} // namespace wrn::test
