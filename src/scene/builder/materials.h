#pragma once

#include "formats/scenegraph/scenegraph_shape.h"

#include <array>
#include <optional>
#include <string>

namespace wrn::scene {

// The reflection a material definition asks for.
struct EnvCubeSettings {
    std::string textureName{};
    std::array<float, 3> coef{}; // strength per colour channel
    bool lockedToCamera = false; // the cube turns with the camera
};

// The highlight a material definition asks for.
struct SpecularSettings {
    std::array<float, 3> coef{};
    float power = 0; // the definition's power x 0.4
};

// None when the definition names no cube or its strengths are too weak to see (summing below 0.003).
std::optional<EnvCubeSettings> envCubeSettings(const scenegraph::Material& definition);
// None for a power of 1 or less and for colours summing to 0.3 or less.
std::optional<SpecularSettings> specularSettings(const scenegraph::Material& definition);
// The game's wall-shadow model groups, which models leave out unless the builder keeps them.
bool isWallShadowGroup(const std::string& groupName);

} // namespace wrn::scene
