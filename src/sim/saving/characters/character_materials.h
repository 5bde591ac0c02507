#pragma once

#include "formats/package/dbpf_package.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

// The character files of a neighbourhood's "Characters" folder, read by their indexes.
namespace wrn::sim {

struct CharacterFolderScan {
    std::function<void(const std::string& fileName)> entry;   // every entry, whatever its kind; may be empty
    std::function<void(dbpf::Package&)> package;              // each regular ".package" file, opened by its index
    std::function<void(const std::string& error)> unreadable; // each one that can't be opened or read
};

// Visits the folder's files in listing order, not entering sub-folders; a folder that can't be listed, or an error
// while listing, ends the scan quietly. Only regular files are opened: a FIFO of that name would block the save.
void scanCharacterFolder(const std::filesystem::path& folder, const CharacterFolderScan& scan);

// Instance-high × 2^32 + instance of every material definition in the own group of a character file of the folder.
// Never throws for a file; a damaged one is passed over with a warning.
std::set<std::uint64_t> characterMaterials(const std::filesystem::path& folder);

} // namespace wrn::sim
