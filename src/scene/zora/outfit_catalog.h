#pragma once

#include "content/install/installed_packs.h"

#include <filesystem>
#include <vector>

namespace wrn::scene {

// The catalog parts of the skin catalog packages. Still empty: the outfit catalog reader fills it in.
struct OutfitCatalog {};

// The products' skin catalog packages, and one pack number per package in the same order. No package is listed
// yet: the outfit catalog reader fills these in.
inline std::vector<std::filesystem::path> skinCatalogPackages(const std::vector<content::Product>&) { return {}; }
inline std::vector<unsigned> skinCatalogProducts(const std::vector<content::Product>&) { return {}; }

} // namespace wrn::scene
