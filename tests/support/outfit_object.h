#pragma once

#include "sim/core/lot_simulation.h"
#include "support/catalog_package.h"
#include "support/character_file.h"
#include "support/scene_install.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// An outfit object for a running lot: a type of its own whose group holds age data sets and their reference lists,
// in a package added to the lot's resource index.
namespace wrn::test {

// One age data set of the outfit: its instance and values, and the links its reference list of the same instance
// holds (none: no list).
struct OutfitSet {
    std::uint32_t instance = 0;
    TextValues values{};
    std::vector<scenegraph::Link> references{};
};

inline SceneResources outfitResources(std::uint32_t group, const std::vector<OutfitSet>& sets) {
    SceneResources resources;
    for (const OutfitSet& set : sets) {
        resources.push_back(propertyResource({charactertype::kAgeData, group, set.instance, 0}, set.values));
        if (!set.references.empty())
            resources.push_back({{charactertype::kReferences, group, set.instance, 0}, referenceList(set.references)});
    }
    return resources;
}

// Writes the package and adds it to the lot's index, after those it has; the type is added the first time.
inline void addOutfitObject(sim::LotSimulation& simulation, const std::filesystem::path& package, std::uint32_t guid,
                            std::uint32_t group, const SceneResources& resources) {
    const std::vector<std::uint8_t> bytes = packageBytes(resources);
    std::ofstream(package, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!simulation.index().addPackage(package)) throw std::runtime_error("the outfit package wasn't added");
    if (simulation.code().objectType(guid)) return;
    sim::ObjectType type;
    type.group = group;
    type.definition.words.assign(16, 0);
    type.definition.words[14] = static_cast<std::uint16_t>(guid & 0xFFFF);
    type.definition.words[15] = static_cast<std::uint16_t>(guid >> 16);
    simulation.code().addMadeObjectType(std::move(type));
}

} // namespace wrn::test
