#pragma once

#include "content/install/installed_packs.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The order in which the install's sound packages are read. The bank keeps the first copy of every sound, so
// this order decides which copy the game hears: the packages that the packs' "tzaudiopacked" ini files list
// come first, then the rest, and within each group packs with higher game numbers come before lower ones.
namespace wrn::audio {

inline constexpr std::size_t kMaxSoundPackages = 4096;
inline constexpr std::size_t kMaxPackedSegments = 1024; // names one ini file gives
inline constexpr std::uintmax_t kMaxAudioIniBytes = 1048576;

// The pack's data folder: the first folder named "tzdata" (any letter case) met climbing from the folders of its
// package paths; empty when there is none.
std::filesystem::path packDataFolder(const content::Product& product);

// The install's packs, highest game number first.
std::vector<content::Product> packsHighestFirst(const std::filesystem::path& install);

// The sound package paths of the install, no path twice, at most 4096. Errors finding the packs, and folder
// listings that fail after they began, reach the caller; a missing folder gives nothing.
std::vector<std::filesystem::path> soundPackageOrder(const std::filesystem::path& install);

// The package names listed in the "[PackedDBSegments]" sections of an ini text, in order, as
// "res/sound/<file name lower-cased>"; at most 1024.
std::vector<std::string> packedSegments(std::string_view text);

} // namespace wrn::audio
