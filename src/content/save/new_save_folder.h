#pragma once

#include "paths/save_folder_lock.h"

#include <cstdint>
#include <filesystem>
#include <string>

// Fills a new save folder from what the installed packs ship, and gives a save folder without neighborhoods
// the install's own. Both build their result in a marked sibling folder and move it in with one rename, so a
// failure or a crash never leaves a half-filled save folder.
namespace wrn::content {

struct FillResult {
    bool done = false;       // the staging folder was put in place
    std::int32_t files = 0;  // files written into the staging folder
    std::uint64_t bytes = 0; // bytes written into the staging folder
    std::string error;       // the first failure's text; empty when there was none
};

// Sanity limits of the copy; reaching one is reported in the result. Tests pass smaller ones.
struct FillLimits {
    std::int32_t maxFiles = 50'000;
    std::uint64_t maxBytes = 8'589'934'592; // 8 GiB
    int maxDepth = 16;                      // folder levels below a copied folder
    std::int32_t maxListed = 50'000;        // entries of the packs' Thumbnails (or LotCatalog) folders together
};

// Fills the locked save folder from the packs when it is missing or empty; otherwise does nothing.
FillResult fillNewSaveFolder(const std::filesystem::path& install, const paths::SaveFolderLock& lock,
                             const FillLimits& limits = {});

// Gives the locked save folder the install's neighborhoods when it has content but no neighborhoods.
FillResult addShippedNeighborhoods(const std::filesystem::path& install, const paths::SaveFolderLock& lock,
                                   const FillLimits& limits = {});

} // namespace wrn::content
