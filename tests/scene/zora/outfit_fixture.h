#pragma once

#include "scene/zora/look_fixture.h"
#include "scene/zora/outfit_properties.h"

#include <cstdint>
#include <string>
#include <vector>

// Face parts with their models, shapes and materials, overlay descriptions and hair parts, for the outfit
// answer tests.
namespace wrn::test {

inline constexpr std::uint32_t kOverlayDescription = scene::catalogtype::kTextureOverlay;

class OutfitInstall : public LookInstall {
public:
    // A part whose model's shape draws its "face" subset with the material.
    void addFacePart(std::uint32_t instance, const std::string& material) {
        const std::string model = "face" + std::to_string(instance);
        skinResources.push_back(partResource(instance, {{"resourcekeyidx", "0"}}));
        references(instance, {modelLink(model)});
        const SceneResources resources =
            modelResources({.name = model,
                            .roots = {1},
                            .nodes = {{.name = "root"}},
                            .shapeLinks = {model + "_shpe"},
                            .shapes = {{.name = model + "_shpe", .parts = {{"body", "skin"}, {"face", material}}}}});
        sceneResources.insert(sceneResources.end(), resources.begin(), resources.end());
    }

    void addFaceMaterial(const std::string& name, const std::vector<std::pair<std::string, std::string>>& properties) {
        sceneResources.push_back(materialResource({.name = name + "_txmt", .properties = properties}));
    }

    void addOverlay(std::uint32_t instance, const std::string& family, std::uint32_t subtype, std::uint32_t bin,
                    std::uint32_t category) {
        skinResources.push_back(
            propertyResource({kOverlayDescription, 0, instance, 0}, {{"family", family},
                                                                     {"subtype", std::to_string(subtype)},
                                                                     {"bin", std::to_string(bin)},
                                                                     {"category", std::to_string(category)}}));
    }

    // A part whose "flags" are given; its model is not needed for the answers.
    void addHairPart(std::uint32_t instance, std::uint32_t flags) {
        skinResources.push_back(partResource(instance, {{"resourcekeyidx", "0"}, {"flags", std::to_string(flags)}}));
        references(instance, {modelLink("hair")});
    }
};

} // namespace wrn::test
