#pragma once

#include "content/install/installed_packs.h"
#include "formats/package/dbpf_package.h"

#include <cstdint>
#include <map>
#include <string>

// The object types that stand in a neighborhood outside the lots, from the packs' "Catalog"/"CANHObjects"
// packages: which model the neighborhood view draws for a placed object's GUID.
namespace wrn::content {

inline constexpr std::uint32_t kNeighborhoodObjectEntryType = 0x6D619378;

struct NeighborhoodObjectType {
    std::string modelName; // "modelname"; empty when the entry has none
    std::string sort;      // "sort"; empty when the entry has none
};

using NeighborhoodObjectTypes = std::map<std::uint32_t, NeighborhoodObjectType>;

// Every pack's types, packs by number, the last read of a GUID winning. Throws the package reader's error for a
// ".package" file of a catalog folder that can't be opened; a broken entry is left out with a warning.
NeighborhoodObjectTypes neighborhoodObjectTypes(const std::vector<Product>& products);

// Adds the package's entries in index order, each replacing an earlier one of its GUID.
void addNeighborhoodObjects(NeighborhoodObjectTypes& types, dbpf::Package& package);

} // namespace wrn::content
