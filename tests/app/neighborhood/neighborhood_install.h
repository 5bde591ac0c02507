#pragma once

#include "app/neighborhood/neighborhood_build.h"
#include "content/catalog/nhood_catalog.h"
#include "content/install/installed_packs.h"
#include "scene/builder/model_fixture.h"
#include "support/captured_warnings.h"
#include "support/catalog_package.h"
#include "support/neighborhood_package.h"
#include "support/raw_package.h"
#include "support/rcol_builder.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// An install the neighborhood build reads: its packs' lighting text and light-map pictures, terrain rules,
// settings, neighborhood object types and scene package, with the effects given in code.
namespace app::test {

using namespace wrn::test;

inline constexpr std::uint32_t kPictureType = 0x856DDBAC;
inline constexpr const char* kPack = "The Zora 2";

// A 2 x 2 TGA picture whose every pixel is the grey level; TGA keeps blue, green, red.
inline std::vector<std::uint8_t> greyPicture(std::uint8_t level, std::uint16_t side = 2) {
    return tgaFile({.width = side, .height = side, .depth = 24},
                   std::vector<std::uint8_t>(std::size_t(side) * side * 3, level));
}

inline void addEffect(wrn::effects::File& file, const std::string& name,
                      std::vector<wrn::effects::Component> components) {
    file.names[wrn::effects::lower(name)].push_back(static_cast<std::uint32_t>(file.effects.size()));
    file.effects.push_back({.flags = 3, .level = 1, .components = std::move(components)});
}

inline wrn::effects::Component component(std::uint8_t kind, std::int32_t block, const std::string& name = "part") {
    wrn::effects::Component c{.name = name, .kind = kind, .block = block, .scale = 1};
    c.orientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return c;
}

// A decoration model whose root at (10, 0, 0), a quarter turn about z, holds the named slots, each a node one unit
// along the root's x.
inline SceneResource slotModel(const std::string& name, const std::vector<std::string>& effects) {
    const float s = std::sqrt(0.5f);
    std::vector<std::uint32_t> children;
    std::vector<DataSpec> items;
    std::vector<BlockSpec> slots;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        children.push_back(std::uint32_t(2 + i));
        const std::string slot = "slot" + std::to_string(i);
        slots.push_back(transformBlock({.name = slot, .position = {1, 0, 0}}));
        items.push_back({.type = 6, .name = slot, .text = effects[i]});
    }
    std::vector<BlockSpec> blocks{
        resourceNodeBlock({.resourceName = name, .children = {1}}),
        transformBlock({.name = "root", .children = children, .position = {10, 0, 0}, .rotation = {0, 0, s, s}})};
    blocks.insert(blocks.end(), slots.begin(), slots.end());
    blocks.push_back(dataListBlock({.type = 7, .name = "EffectsList", .children = std::move(items)}));
    return {sceneKey(scenetype::kCres, name + "_cres"), rcolResource(blocks)};
}

class NeighborhoodInstall : public ModelScene {
protected:
    std::filesystem::path res() { return install.addRes(kPack); }
    std::filesystem::path data() { return res().parent_path(); }

    void writeLighting(const std::string& text) { writeFile(res() / "Lights" / "Lighting.txt", text); }

    // Light-map pictures by instance.
    void writePictures(const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& pictures) {
        RawPackageBuilder package;
        for (const auto& [instance, bytes] : pictures)
            package.add(kPictureType, 0, instance, bytes);
        writeFile(res() / "Lighting" / "lighting.package", package.build());
    }

    void writeTerrainRules(const std::string& text = "") {
        writeFile(data() / "Sys" / "NeighborhoodTerrain.ini", text);
    }
    void writeNeighborhoodIni(const std::string& text) { writeFile(data() / "Sys" / "Neighborhood.ini", text); }

    // Neighborhood object types: GUID, model and sort.
    void writeObjectTypes(const std::vector<std::array<std::string, 3>>& types) {
        std::vector<CatalogEntry> entries;
        for (const auto& [guid, model, sort] : types)
            entries.push_back({wrn::content::kNeighborhoodObjectEntryType,
                               std::uint32_t(entries.size() + 1),
                               {{"guid", guid}, {"modelname", model}, {"sort", sort}}});
        writeFile(res() / "Catalog" / "CANHObjects" / "a.package", catalogPackage(entries));
    }

    std::vector<wrn::content::Product> products() const { return wrn::content::findProducts(install.install()); }

    // Effects as the build's caller hands them over, already read.
    wrn::content::EffectsFiles& effectsOf(wrn::effects::File file) {
        effects = std::make_unique<wrn::content::EffectsFiles>(install.install());
        effects->merged = std::move(file);
        effects->read = true;
        return *effects;
    }

    // What a call wrote to the standard error stream.
    static std::string warned(const std::function<void()>& call) { return wrn::test::warned(call); }
    static std::size_t occurrences(const std::string& text, const std::string& part) {
        return wrn::test::occurrences(text, part);
    }

    std::unique_ptr<wrn::content::EffectsFiles> effects{};
};

} // namespace app::test
