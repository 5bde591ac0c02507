#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

// What an install folder holds before the game is started on it, its edition, the scan for damaged packages, and
// the folders the system would find by itself. Nothing here throws for file-system reasons.
namespace wrn::paths {

using std::filesystem::path;

enum class Edition : std::int32_t {
    GrandCollection = 0,
    HeritageCollection = 1,
    Generic = 2, // also every install the player adds by hand
};

// The edition's name; any value but the two collections is named "The Zora 2".
std::string_view editionName(Edition edition);

// A small value, without heap data: what checkInstall found.
struct InstallCheck {
    bool hasObjectsPackage = false;        // the base game's objects package, a regular file (links followed)
    bool objectsPackageBrokenLink = false; // at such a place, a link that leads to no regular file
    std::uint32_t packCount = 0;           // folders named TZData met, links and too-deep folders excluded
    bool downloading = false;              // a file named "..._DiP_Staged": a download still runs
    bool tooManyFiles = false;             // the walk stopped after kMaxInstallEntries entries
    bool partUnreadable = false;           // the walk stopped on an error after at least one entry
};

// One install as the launcher lists it.
struct GameInstall {
    Edition edition = Edition::Generic;
    path folder;
    std::vector<path> saveFolders;
    InstallCheck check;
};

struct DamagedPackages {
    std::uint32_t count = 0;
    std::vector<path> examples; // the first kDamagedExamples damaged packages in walk order
};

// Both walks look at no more entries than this and enter no folder met this deep (0: directly inside the install).
inline constexpr std::size_t kMaxInstallEntries = 200000;
inline constexpr std::size_t kNoEntryDepth = 10;
inline constexpr std::size_t kDamagedExamples = 5;
// What the damaged-package test reads of each package.
inline constexpr std::size_t kPackageHeadBytes = 96;

// A cheap look at the install: objects package, packs, a download under way, size and readability.
InstallCheck checkInstall(const path& install);

// Whether a file named like a package, of which `head` holds the first bytes (at most kPackageHeadBytes, fewer
// when the file is shorter or the read came up short) and whose size is `size`, is a sound package, or an
// AppleDouble metadata file, which is no package at all.
bool packageHeaderSound(std::span<const std::uint8_t> head, std::uint64_t size);

// Walks the install for packages that are damaged or incomplete; slower than checkInstall.
DamagedPackages findDamagedPackages(const path& install);

// The system's own answers; on this platform all three are empty.
std::vector<GameInstall> findInstalls();
path eaGamesFolder(); // the user's "Halcyon Games" documents folder
path systemFontsFolder();

} // namespace wrn::paths
