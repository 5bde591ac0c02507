#pragma once

#include "scene/builder/model_fixture.h"
#include "scene/imposter/imposter_lots.h"
#include "scene/nhood/neighborhood_scene.h"
#include "support/neighborhood_package.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A neighborhood folder and an install of the textures and models its scene asks for, built by addNeighborhood.
namespace wrn::test {

inline constexpr const char* kSkyCube = "neighborhood-sky2-envcube";
inline constexpr const char* kWaterTexture = "neighborhood-water-1";
inline constexpr const char* kGradient = "neighborhood-underwater-gradient";
inline constexpr float kFlat = 0;

// Rules that give every vertex exactly one paint, chosen by its height: a vertex at height h (0 to 30, the sea at
// 0) takes the paint of row 31 - h, all of it (250). Paints spread no further than their own vertex.
inline nhood::PaintRules paintByHeight(const std::map<int, std::uint8_t>& paintAtHeight) {
    nhood::PaintRules rules;
    rules.heightRangeForTemperatureDistribution = 31; // one height band a unit
    nhood::TerrainTypeInfo& type = rules.terrainTypes["Temperate"];
    for (const auto& [height, paint] : paintAtHeight)
        type.paintMap[std::size_t(31 - height)].fill(paint);
    return rules;
}

// A paint info of that texture and variant count, reaching no further than its own vertex.
inline nhood::PaintInfo paintInfo(const std::string& texture, int variants = 1) {
    nhood::PaintInfo info;
    info.strength = 1;
    info.firstText = texture;
    info.level = variants;
    info.spread = {{1, 1}};
    return info;
}

// A lot package whose imposter is one wall square (page "A", its picture in the package) at height `z`.
inline ImposterPackage wallImposter(float x0 = 1, float y0 = 2, float x1 = 6, float y1 = 3, float z = 4) {
    ImposterPackage package =
        imposterOf({{squareGroup("walls", x0, y0, x1, y1, z), "wall", "ImposterWallMaterial", {{"page", "A"}}}});
    package.picture({.name = "Lot7!walls_A_txtr", .width = 4, .height = 4});
    return package;
}

// Plain 4 x 4 textures of these names.
inline SceneResources textures(const std::vector<std::string>& names) {
    SceneResources all;
    for (const std::string& name : names)
        append(all, texture(name));
    return all;
}

inline std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class NeighborhoodScene : public ModelScene {
protected:
    // The install: the water, gradient and sky textures, those of `more`, and these models.
    void openInstall(SceneResources more = {}, const std::vector<ModelSpec>& models = {}) {
        append(more, texture(kWaterTexture));
        append(more, texture(kGradient, 1, 8));
        append(more, texture(kSkyCube, 4, 4, 6));
        openModels(models, std::move(more));
    }

    // Writes the folder and builds it into the builder (opening the plain install when none is open).
    scene::NeighborhoodSceneStats build() {
        folder.write();
        if (!builder) openInstall();
        return scene::addNeighborhood(*builder, folder.folder, rules, light, roadNames, lift, types, seed, cacheFolder);
    }

    // The message the build throws, empty when it doesn't.
    std::string failure() {
        return messageOf([this] { build(); });
    }

    // The build's own messages, without the assets' notes on the textures it asked for.
    std::vector<std::string> neighborhoodProblems() const {
        std::vector<std::string> own;
        for (const std::string& problem : assets->problems)
            if (problem.starts_with("neighborhood ")) own.push_back(problem);
        return own;
    }

    const scene::PaintedTerrain& terrain() const { return *builder->scene.paintedTerrain; }

    std::vector<const scene::Instance*> instancesNamed(const std::string& name) const {
        std::vector<const scene::Instance*> found;
        for (const scene::Instance& instance : builder->scene.instances)
            if (instance.name == name) found.push_back(&instance);
        return found;
    }

    TempFolder temp{};
    NeighborhoodFolder folder{temp.path()};
    nhood::PaintRules rules = paintByHeight({});
    scene::NeighborhoodLight light{};
    std::map<std::string, std::string> roadNames{};
    float lift = 0;
    content::NeighborhoodObjectTypes types{};
    std::optional<std::uint32_t> seed = 7;
    std::filesystem::path cacheFolder{};
};

} // namespace wrn::test
