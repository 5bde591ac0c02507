#pragma once

#include "formats/scenegraph/scenegraph_container.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wrn::scenegraph {

// Which mesh group a part of the model is and which material it wears.
struct ShapePart {
    std::string subset{};
    std::string material{};
};

// A shape resource: the model of each level of detail and the material of each part.
struct Shape {
    std::vector<Link> links{};
    std::vector<std::uint32_t> blockTypes{};
    std::uint32_t version = 0;
    std::string name{};
    std::vector<std::string> modelNames{};                 // per item; empty for an item without a name
    std::vector<std::optional<std::uint32_t>> modelRefs{}; // per item; the number an unnamed item stores
    std::vector<std::uint32_t> levels{};                   // per item; 0 below version 6
    std::vector<ShapePart> parts{};
};

struct Material {
    std::uint32_t version = 0;
    std::string name{};
    std::string description{};
    std::string type{};
    std::map<std::string, std::string> properties{}; // a name met again keeps the later value
    std::vector<std::string> textures{};
};

Shape parseShape(std::span<const std::uint8_t> bytes);
Material parseMaterial(std::span<const std::uint8_t> bytes);

} // namespace wrn::scenegraph
