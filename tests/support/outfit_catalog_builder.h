#pragma once

#include "scene/zora/outfit_catalog.h"

#include <cstdint>
#include <utility>

// Outfit catalogs made in code, for the tests of what queries them.
namespace wrn::test {

// A part property set's key in group 0.
inline scenegraph::Link catalogKey(std::uint32_t instance, std::uint32_t type = scene::catalogtype::kPart) {
    return {type, 0, instance, 0};
}

// Files each entry into the list its key's type belongs to (the parts for other types); build() puts every list
// in key order.
class CatalogBuilder {
public:
    CatalogBuilder& add(scene::CatalogPart part) {
        std::vector<scene::CatalogPart>* list = scene::catalogList(catalog, part.key.type);
        (list ? *list : catalog.parts).push_back(std::move(part));
        return *this;
    }

    scene::OutfitCatalog build() const {
        scene::OutfitCatalog sorted = catalog;
        scene::sortCatalog(sorted);
        return sorted;
    }

private:
    scene::OutfitCatalog catalog;
};

} // namespace wrn::test
