#pragma once

#include "formats/scenegraph/scenegraph_container.h"
#include "scene/assets/assets.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Everything about one mesh overlay of the skin catalog, as the resources' bytes.
namespace wrn::scene {

struct MeshOverlayCatalog {
    struct Subset {
        std::string name{};
        std::vector<std::uint8_t> material{}; // the material definition
    };

    std::vector<std::uint8_t> shape{};
    std::vector<std::uint8_t> node{}; // the geometry node the shape leads to
    std::vector<std::uint8_t> mesh{}; // the overlay's geometry data
    std::vector<std::uint8_t> mask{}; // the mask's geometry data; empty without one
    std::vector<Subset> subsets{};    // at most 16
};

// None when something is missing, with `problem` saying what; bytes that can't be parsed raise the reader's error.
std::optional<MeshOverlayCatalog> meshOverlayCatalog(Assets& assets, const scenegraph::Link& overlay,
                                                     std::string& problem);

} // namespace wrn::scene
