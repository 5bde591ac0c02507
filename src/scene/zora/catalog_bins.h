#pragma once

#include "content/install/installed_packs.h"

#include <filesystem>
#include <vector>

namespace wrn::scene {

// The products' catalog bin packages, in the order they are read. None is listed yet: the catalog bins reader
// fills this in.
inline std::vector<std::filesystem::path> catalogBinPackages(const std::vector<content::Product>&) { return {}; }

} // namespace wrn::scene
