#pragma once

#include "content/install/resource_index.h"
#include "formats/package/dbpf_package.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// The save folder's downloaded packages: found once at start, their indexes read in parallel or taken from a
// per-user cache, and shared read-only by every resource index of the run.
namespace wrn::content {

// One found download package.
struct IndexedPackage {
    std::filesystem::path path;
    std::uint64_t size = 0;                // bytes
    std::int64_t writeTime = 0;            // nanoseconds since 1970-01-01 UTC; 0 when the size can't be read
    bool usable = false;                   // its index was read and it is a package, not AppleDouble metadata
    std::vector<dbpf::IndexEntry> entries; // with the package's own groups; empty when not usable
};

inline constexpr int kMaxDownloadDepth = 32; // folder levels below the save folder
inline constexpr std::size_t kMaxDownloadPackages = 500'000;
inline constexpr std::uint64_t kMaxDownloadIndexBytes = 1ull << 30;
inline constexpr std::uint32_t kMaxDownloadIndexPath = 65536; // bytes of one path in the cache

// Finds, indexes and chooses the run's downloads. `indexFile` is the cache; empty when there is no per-user
// folder, and then nothing is read or written. Never throws.
void loadDownloads(const std::filesystem::path& saveFolder, const std::filesystem::path& indexFile);

// Attaches the run's download set to the index, building it on first use; returns its number of packages.
std::size_t addDownloads(ResourceIndex& index);

// A download's local group: the group id of its folded file name up to the first dot.
std::uint32_t packageNameGroup(const std::filesystem::path& path);

// The "WDLI" cache file. Reading gives every record or, for data that is cut short or malformed, none.
std::vector<std::uint8_t> writeDownloadIndex(std::span<const IndexedPackage> packages);
std::vector<IndexedPackage> readDownloadIndex(std::span<const std::uint8_t> bytes);

} // namespace wrn::content
