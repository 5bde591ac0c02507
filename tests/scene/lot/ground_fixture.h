#pragma once

#include "scene/builder/model_fixture.h"
#include "scene/lot/lot_scene.h"
#include "support/fake_lot_makers.h"
#include "support/lot_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {

inline constexpr const char* kLotBase = "lotbase";
inline constexpr const char* kGrass = "lottexture-grass";
inline constexpr const char* kSand = "lottexture-sand";
inline constexpr const char* kPoolNormals = "poolShape-body-bump";
inline constexpr const char* kWaterCube = "reflectionoutdoorwater-envcube";

// The textures the ground and water stages ask for, and a "poolShapeWall" model of three parts: "wall" whose
// material is missing, "rim" made of "poolrim_top" and "trim" made of "pooltrim".
inline SceneResources groundResources(const std::vector<std::string>& leftOut = {}) {
    SceneResources resources;
    for (const char* name :
         {kLotBase, kGrass, kSand, "floor-grid", kPoolNormals, "causticsTiled", "water-1-bump", "water-2-bump"})
        if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end()) append(resources, texture(name));
    if (std::find(leftOut.begin(), leftOut.end(), kWaterCube) == leftOut.end())
        append(resources, texture(kWaterCube, 4, 4, 6));
    append(resources,
           modelResources(oneShapeModel("poolShapeWall", {triangle("wall"), triangle("rim"), triangle("trim")},
                                        {{"wall", "nosuchmaterial"}, {"rim", "poolrim_top"}, {"trim", "pooltrim"}})));
    for (const char* name : {"poolrim_top", "pooltrim", "tilewall"})
        resources.push_back(definition(name, "StandardMaterial"));
    return resources;
}

// A scene builder over an install of the ground resources, and the lot stages over a lot built in code.
struct GroundStages {
    // `curve` is the terrain settings' water curve line; empty for none.
    scene::SceneBuilder& open(const SceneResources& resources = groundResources(),
                              const std::string& curve = "AlphaVsDepthCurve = 0 0, 1 255") {
        install.scenePackage("The Zora 2", "ground.package", resources);
        if (!curve.empty()) install.terrainSettings("The Zora 2", curve + "\n");
        assets = openAssets(install);
        builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *assets});
        return *builder;
    }

    scene::lotscene::LotSceneBuilder& stages(const content::Lot& lot) {
        if (!builder) open();
        lotScene = std::make_unique<scene::lotscene::LotSceneBuilder>(*builder, lot, std::filesystem::path{}, false,
                                                                      fakes.makers());
        return *lotScene;
    }

    scene::Scene& scene() { return builder->scene; }

    const scene::Instance* instance(const std::string& name) const {
        for (const scene::Instance& i : builder->scene.instances)
            if (i.name == name) return &i;
        return nullptr;
    }
    const scene::Mesh* meshOf(const std::string& name) const {
        const scene::Instance* found = instance(name);
        return found ? &builder->scene.meshes.at(std::size_t(found->mesh)) : nullptr;
    }
    const std::string& materialName(int index) const { return builder->scene.materials.at(std::size_t(index)).name; }

    SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::SceneBuilder> builder;
    std::unique_ptr<scene::lotscene::LotSceneBuilder> lotScene;
    FakeLotMakers fakes;
};

class GroundScene : public testing::Test, public GroundStages {};

// The terrain's grid heights the Part's formula gives over a lot's corners at level g: bilinear, 4 a tile.
inline std::vector<float> bilinearGrid(const scene::Heights& heights, int g, int cornersX, int cornersY) {
    const int px = 4 * cornersX - 3;
    const int py = 4 * cornersY - 3;
    std::vector<float> grid;
    for (int i = 0; i < px; ++i)
        for (int j = 0; j < py; ++j)
            grid.push_back(heights.blended(g, float(i) / 4, float(j) / 4));
    return grid;
}

} // namespace wrn::test
