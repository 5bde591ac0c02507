#pragma once

#include "formats/package/dbpf_package.h"
#include "formats/picture/pixels.h"

#include <cstdint>
#include <filesystem>
#include <optional>

// What the two picture caches of the save folder share: how a cache file is opened and how one picture of it
// is read.
namespace wrn::content::detail {

// The package when the path names a regular file that reads as one; nothing otherwise, and nothing is logged.
std::optional<dbpf::Package> openCache(const std::filesystem::path& path);

bool isRegularFile(const std::filesystem::path& path);

// The picture of one index entry, decoded at most at maxSide; nothing when it can't be read or decoded.
std::optional<tga::Pixels> readPicture(dbpf::Package& package, std::size_t entry, std::uint32_t maxSide);

// Appends one uncompressed picture resource to the cache file, after closing the package's file.
void appendPicture(const std::filesystem::path& path, std::optional<dbpf::Package>& package,
                   const dbpf::ResourceKey& key, std::vector<std::uint8_t> jpeg);

} // namespace wrn::content::detail
