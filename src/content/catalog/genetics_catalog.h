#pragma once

#include "content/install/installed_packs.h"
#include "formats/package/dbpf_package.h"

#include <string>
#include <string_view>
#include <vector>

// The genetic values of the skin tones, hair colours and eye colours in the packs' "Catalog"/"Skins" packages,
// by which the inheritance of a baby's colours is decided: the smaller value is dominant.
namespace wrn::content {

inline constexpr std::uint32_t kSkinToneType = 0x4C158081;
inline constexpr std::uint32_t kHairColourType = 0x8C1580B5;
inline constexpr std::uint32_t kTextureOverlayType = 0x2C1FD8A1; // eye colours are the overlays of subtype "3"

struct GeneticColour {
    std::string family; // lower-cased
    float genetic = 0;  // finite
};

// Each list holds a family once, the first read, in reading order.
struct GeneticsCatalog {
    std::vector<GeneticColour> skins;
    std::vector<GeneticColour> hairs;
    std::vector<GeneticColour> eyes;
};

// Every pack's skin catalogs; a package that can't be read is dropped from where it failed, with a warning.
GeneticsCatalog loadGeneticsCatalog(const std::vector<Product>& products);

// Adds the colours of one skin catalog package in index order. Throws the package's or the property set's error
// at the first entry it can't read, keeping what it added before.
void addSkinCatalog(GeneticsCatalog& catalog, dbpf::Package& package);

// The first colour whose family is `name` lower-cased, exactly; null when none.
const GeneticColour* findColour(const std::vector<GeneticColour>& colours, std::string_view name);

} // namespace wrn::content
