#pragma once

#include "content/install/installed_packs.h"

#include <filesystem>
#include <vector>

// The packs' catalog bin packages, which sort the parts of the appearance screens into collections.
namespace wrn::scene {

// The regular ".package" files of each pack's "Catalog"/"Bins" folder, packs in game order, each folder's files
// sorted by path.
std::vector<std::filesystem::path> catalogBinPackages(const std::vector<content::Product>& products);

} // namespace wrn::scene
