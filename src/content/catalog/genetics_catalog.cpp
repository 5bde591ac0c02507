/*
 * Gathers the genetic values of skin, hair and eye colours from the packs' skin packages into
 * three lists. loadGeneticsCatalog passes one catalog through all packages, and addColour uses
 * findColour to keep a family from being listed twice, so package order decides which value stays.
 */
#include "content/catalog/genetics_catalog.h"

#include "content/catalog/catalog_folders.h"
#include "diag/log.h"
#include "formats/code/propset.h"
#include "formats/leading_number.h"
#include "paths/path_text.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace wrn::content {

namespace fs = std::filesystem;

namespace {

// Null means the entry type holds no colour, and the caller then skips the entry without parsing
// it.
std::vector<GeneticColour>* listOf(GeneticsCatalog& catalog, std::uint32_t type) {
    switch (type) {
    case kSkinToneType:
        return &catalog.skins;
    case kHairColourType:
        return &catalog.hairs;
    case kTextureOverlayType:
        return &catalog.eyes;
    default:
        return nullptr;
    }
}

void addColour(std::vector<GeneticColour>& list, std::uint32_t type, const propset::Map& values) {
    auto genetic = values.find("genetic");
    if (genetic == values.end()) return;
    // The subtype is compared as text, so "03" would not pass.
    if (type == kTextureOverlayType) {
        auto subtype = values.find("subtype");
        if (subtype == values.end() || subtype->second != "3") return;
    }
    auto family = values.find("family");
    // A missing family becomes the empty name, which is still listed, once.
    GeneticColour colour{paths::lowerAscii(family == values.end() ? std::string() : family->second),
                         detail::strtofC(genetic->second)};
    // NaN compares false with everything, so it could not be ranked. This test comes before the
    // duplicate check, so a rejected entry doesn't take its family's place.
    if (!std::isfinite(colour.genetic)) return;
    if (findColour(list, colour.family)) return;
    list.push_back(std::move(colour));
}

} // namespace

void addSkinCatalog(GeneticsCatalog& catalog, dbpf::Package& package) {
    for (const dbpf::IndexEntry& entry : package.entries) {
        std::vector<GeneticColour>* list = listOf(catalog, entry.key.type);
        if (!list) continue;
        addColour(*list, entry.key.type, propset::parse(package.read(entry)));
    }
}

GeneticsCatalog loadGeneticsCatalog(const std::vector<Product>& products) {
    GeneticsCatalog catalog;
    for (const fs::path& path : catalogPackages(products, "Skins")) {
        // The try sits inside the loop, so an error ends one package only. Colours it added before
        // the error stay and still block later ones of the same family.
        try {
            dbpf::Package package(path);
            addSkinCatalog(catalog, package);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("genetics: a skin catalog that can't be read is left out: ") + error.what());
        }
    }
    return catalog;
}

// The result points into the given vector, so adding to that vector can leave it dangling.
const GeneticColour* findColour(const std::vector<GeneticColour>& colours, std::string_view name) {
    std::string family = paths::lowerAscii(std::string(name));
    auto found = std::find_if(colours.begin(), colours.end(),
                              [&](const GeneticColour& colour) { return colour.family == family; });
    return found == colours.end() ? nullptr : &*found;
}

} // namespace wrn::content
