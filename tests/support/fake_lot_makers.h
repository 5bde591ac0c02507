#pragma once

#include "scene/lot/lot_scene.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace wrn::test {

// Stand-ins for the builder's generated materials and saved-pose models: the two materials made as their rows
// make them (a colour; a texture, untextured when it is missing, at a brightness), every model built unposed by
// `model`, and every question kept so tests can see what the lot scene asked.
struct FakeLotMakers {
    struct ColorAsk {
        std::string name;
        std::array<float, 3> rgb;
        bool bothSides;
    };
    struct TextureAsk {
        std::string textureName;
        float brightness;
        bool bothSides;
    };
    struct PoseAsk {
        std::string name;
        scene::SceneBuilder::Overrides overrides;
        std::vector<cobject::SavedJoint> joints;
    };
    struct Asked {
        std::vector<ColorAsk> colors;
        std::vector<TextureAsk> textures;
        std::vector<PoseAsk> poses;
    };

    std::shared_ptr<Asked> asked = std::make_shared<Asked>();

    scene::lotscene::Makers makers() const {
        scene::lotscene::Makers made;
        made.colorMaterial = [asked = asked](scene::SceneBuilder& builder, const std::string& name,
                                             const std::array<float, 3>& rgb, bool bothSides) {
            asked->colors.push_back({name, rgb, bothSides});
            scene::Material material;
            material.name = name;
            material.color = {rgb[0], rgb[1], rgb[2], 1};
            material.twoSided = bothSides;
            return builder.addMaterial(scene::lower(name), material);
        };
        made.textureMaterial = [asked = asked](scene::SceneBuilder& builder, const std::string& textureName,
                                               float brightness, bool bothSides) {
            asked->textures.push_back({textureName, brightness, bothSides});
            scene::Material material;
            material.name = textureName;
            material.texture = builder.image(textureName);
            material.color = {brightness, brightness, brightness, 1};
            material.twoSided = bothSides;
            return builder.addMaterial(scene::lower(textureName) + " texture", material);
        };
        made.savedPoseModel = [asked = asked](scene::SceneBuilder& builder, const std::string& name,
                                              const scene::SceneBuilder::Overrides& overrides,
                                              const std::vector<cobject::SavedJoint>& joints, std::string& keyOut) {
            asked->poses.push_back({name, overrides, joints});
            keyOut = name;
            return builder.model(name, overrides);
        };
        return made;
    }
};

} // namespace wrn::test
