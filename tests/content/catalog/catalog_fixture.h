#pragma once

#include "content/install/installed_packs.h"
#include "support/catalog_package.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace wrn::test {

// A pack at root/name/TZData/Res with an objects package of `objectEntries` empty entries: among packs of one
// size the lower number loads first, and a larger objects package loads after smaller ones.
content::Product catalogPack(const std::filesystem::path& root, std::string_view name, std::int32_t number,
                             std::size_t objectEntries = 0);

// The pack's Res folder, above its first objects package.
std::filesystem::path resOf(const content::Product& pack);

// Writes a catalog package at Res/Catalog/<leaf>/<file>.
void writeCatalog(const content::Product& pack, std::string_view leaf, std::string_view file,
                  const std::vector<CatalogEntry>& entries);

} // namespace wrn::test
