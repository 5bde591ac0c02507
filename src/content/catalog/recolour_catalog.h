#pragma once

#include "content/install/installed_packs.h"
#include "formats/package/dbpf_package.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The recolours of the objects' design subsets, from the material-override property sets of the packs'
// "Catalog"/"Materials" packages, and the colour strips that the Design tool and the buy catalog show.
namespace wrn::content {

inline constexpr std::uint32_t kMaterialOverrideType = 0x4C697E5A;

// Models compare lower-cased and without a "_cres" ending (a name of just "_cres" keeps it).
std::string bareModelName(std::string_view model);

struct RecolourMaterial {
    std::string model;            // "modelName" as written
    std::string subset;           // "subsetName" as written; may be empty
    std::string name;             // "name", the material's name, as written
    std::string family;           // "family", lower-cased
    std::uint32_t instance = 0;   // of the property set in its package
    std::uint32_t stateFlags = 0; // "materialStateFlags"
    bool isDefault = false;       // "defaultMaterial"
    std::uint32_t objectGuid = 0; // "objectGUID"
};

// Read-only once loaded; the lookups' pointers stay valid while the catalog is unchanged.
struct RecolourCatalog {
    std::vector<RecolourMaterial> entries;                              // in the order added
    std::unordered_map<std::string, std::vector<std::size_t>> byModel;  // bare model → entries
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> byGuid; // objectGuid → entries, 0 included

    const RecolourMaterial& add(RecolourMaterial material);

    // The bare model's first material whose subset and name match ignoring ASCII case.
    const RecolourMaterial* find(std::string_view model, std::string_view subset, std::string_view name) const;
    // The model's materials of the family (lower-cased before comparing).
    std::vector<const RecolourMaterial*> family(std::string_view model, std::string_view family) const;
    std::vector<const RecolourMaterial*> materials(std::string_view model) const;
    // Guid 0 gives every material of the catalog.
    std::vector<const RecolourMaterial*> materialsOf(std::uint32_t guid) const;
};

// Every pack's material catalogs; a package that can't be read is dropped from where it failed, with a warning.
RecolourCatalog loadRecolourCatalog(const std::vector<Product>& products);

// Adds the materials of one material catalog package in index order, leaving out incomplete entries and ones
// already taken. Throws the package's or the property set's error at the first entry it can't read, keeping
// what it added before.
void addMaterialCatalog(RecolourCatalog& catalog, dbpf::Package& package);

// One recolourable part of an object, as the caller gives it.
struct DesignSubset {
    std::string subset;
    std::string materialsModel; // whose recolours apply to the subset; empty to go by the GUID
    std::string model;
    std::uint32_t guid = 0;
};

struct RecolourChoice {
    std::string model;
    std::string subset;
    std::string name;
    std::string family;
};

struct RecolourStrip {
    std::string subset;                  // lower-cased
    std::vector<RecolourChoice> choices; // one per family
    std::size_t selected = 0;            // the choice a default material names; 0 when none does
};

// One strip per subset that has recolours, in the subsets' order.
std::vector<RecolourStrip> recolourStrips(const RecolourCatalog& catalog, std::span<const DesignSubset> subsets);

} // namespace wrn::content
