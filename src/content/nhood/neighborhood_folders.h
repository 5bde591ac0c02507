#pragma once

#include "content/install/resource_index.h"
#include "formats/nhood/nhoodid.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The save folder keeps each neighborhood in a folder of its own under "Neighborhoods": its package
// (name + "_Neighborhood.package"), the sub-neighborhood packages beside it (name + "_" ...), its picture
// (name + "_Neighborhood.png"), "Lots" with one package per lot and "Characters" with one file per Zora.
namespace wrn::content {

inline constexpr std::uint32_t kNeighborhoodNamesType = 0x43545353; // CTSS
// More would be no save folder the game made; the id records are gathered from the first ones only.
inline constexpr std::size_t kMaxIdRecordPackages = 1024;

struct NeighborhoodEntry {
    std::filesystem::path folder;
    std::string name;              // the first language-1 entry of the package's name table; empty when none
    std::string description;       // the second
    std::filesystem::path picture; // whether or not the file exists
};

std::filesystem::path neighborhoodPackage(const std::filesystem::path& folder);
// The parent of the lot's "Lots" folder.
std::filesystem::path neighborhoodOfLot(const std::filesystem::path& lotPackage);
// The 1 to 9 digits after the last "_Lot" of the stem; nothing for anything else.
std::optional<std::uint32_t> lotNumber(const std::filesystem::path& lotPackage);

// The regular ".package" files of folder/"Characters" in path order, AppleDouble metadata left out.
std::vector<std::filesystem::path> characterFiles(const std::filesystem::path& folder);
// The group that a character file's resources of group 0xFFFFFFFF are found under.
std::uint32_t localGroupFor(const std::filesystem::path& characterFile);
// Adds every character file under its own group and returns how many; the package reader's errors reach the
// caller.
std::size_t addCharacters(ResourceIndex& index, const std::filesystem::path& folder);

// The portrait picture instance for a Zora's age value.
std::optional<std::uint32_t> portraitImage(std::int16_t age);

// The folder's entries sorted by file name with A to Z upper-cased, byte by byte, a prefix first. Empty for a
// folder that can't be opened; throws std::filesystem::filesystem_error when the listing fails halfway.
std::vector<std::filesystem::path> listedInNameOrder(const std::filesystem::path& folder);

// The neighborhoods for the menu, sorted by folder name; never throws.
std::vector<NeighborhoodEntry> listNeighborhoods(const std::filesystem::path& neighborhoods);
// The id record of every neighborhood package, the last in name order first; never throws.
std::vector<nhoodid::NeighborhoodId> neighborhoodRecords(const std::filesystem::path& neighborhoods);
// The records by id, a package later in name order winning; never throws.
std::map<std::uint32_t, nhoodid::NeighborhoodId> neighborhoodIds(const std::filesystem::path& neighborhoods);

} // namespace wrn::content
