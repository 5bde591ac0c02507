#pragma once

#include "scene/assets/open_assets.h"
#include "scene/builder/scene_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {

using Properties = std::vector<std::pair<std::string, std::string>>;

// The definition the builder finds under `name`.
inline SceneResource definition(const std::string& name, const std::string& type, Properties properties = {}) {
    return materialResource({.name = name + "_txmt", .type = type, .properties = std::move(properties)});
}

// A plain 4 x 4 texture, or a cube when `faces` is 6.
inline SceneResources texture(const std::string& name, std::uint32_t width = 4, std::uint32_t height = 4,
                              std::uint32_t faces = 1) {
    return textureResources({.name = name + "_txtr", .width = width, .height = height, .faces = faces});
}

inline void append(SceneResources& to, SceneResources more) {
    for (SceneResource& resource : more)
        to.push_back(std::move(resource));
}

// A builder over an install whose one scene package holds the resources.
class MaterialScene : public testing::Test {
protected:
    scene::SceneBuilder& open(const SceneResources& resources) {
        install.scenePackage("The Zora 2", "materials.package", resources);
        assets = openAssets(install);
        builder = std::make_unique<scene::SceneBuilder>(scene::SceneBuilder{.assets = *assets});
        return *builder;
    }

    // The material the definition alone makes, read under the name "m".
    const scene::Material& made(const std::string& type, Properties properties, SceneResources more = {}) {
        more.push_back(definition("m", type, std::move(properties)));
        scene::SceneBuilder& built = open(more);
        const int index = built.material("m", false);
        EXPECT_GE(index, 0);
        return built.scene.materials.at(static_cast<std::size_t>(std::max(index, 0)));
    }

    std::size_t problemsWith(const std::string& text) const {
        return static_cast<std::size_t>(std::count(assets->problems.begin(), assets->problems.end(), text));
    }

    SceneInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<scene::SceneBuilder> builder;
};

} // namespace wrn::test
