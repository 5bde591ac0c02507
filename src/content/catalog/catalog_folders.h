#pragma once

#include "content/install/installed_packs.h"

#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

// Where the catalogs of the installed packs lie: each pack's "Res" folder, two levels above its object package,
// holds a "Catalog" folder with the build scripts and the catalog packages.
namespace wrn::content {

// The packs' object packages in the order a resource index adds them. A package whose header can't be read stops
// the ranked order, so the packs' own order stands in: a damaged package must not cost the other packs their
// catalogs.
std::vector<std::filesystem::path> objectPackagesInLoadOrder(const std::vector<Product>& products);

// "Catalog"/`leaf` beside the folder of each object package in load order, each folder once, where it first
// appears.
std::vector<std::filesystem::path> catalogFolders(const std::vector<Product>& products, std::string_view leaf);

// The same folders as a set, for an answer that doesn't depend on their order: reads no package's header.
std::set<std::filesystem::path> catalogFolderSet(const std::vector<Product>& products, std::string_view leaf);

// The folder's regular files (a link to one counts) whose extension is exactly ".package", in the file system's
// order. A missing or unreadable folder lists nothing; a listing error ends the list quietly.
std::vector<std::filesystem::path> packageFiles(const std::filesystem::path& folder);

// The ".package" files of every pack's "Catalog"/`leaf` folder: folders as catalogFolders gives them, each
// folder's packages sorted by path.
std::vector<std::filesystem::path> catalogPackages(const std::vector<Product>& products, std::string_view leaf);

} // namespace wrn::content
