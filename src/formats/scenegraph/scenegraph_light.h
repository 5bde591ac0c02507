#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace wrn::scenegraph {

// A light resource. Members the light's kind doesn't store stay 0.
struct LightResource {
    std::string kind{}; // "cPointLight", "cSpotLight", "cDirectionalLight" or "cAmbientLight"
    std::string name{};
    float intensity = 0;
    std::uint32_t secondValue = 0;
    std::array<float, 3> color{};
    float pointValue = 0; // point and spot lights
    float endValue = 0;   // point and spot lights
    std::array<float, 2> spotValues{};
};

// A material that replaces the one of a part of a model, named by the part's subset.
struct MaterialOverride {
    std::string material{};
    std::string subset{};
};

// The cObject record inside an object's data.
struct SceneObject {
    std::string name{};
    std::vector<std::pair<std::string, std::string>> materials{}; // stored order, across all nodes
};

LightResource parseLight(std::span<const std::uint8_t> bytes);
// Searches the whole span for the record.
SceneObject parseSceneObject(std::span<const std::uint8_t> bytes);

} // namespace wrn::scenegraph
