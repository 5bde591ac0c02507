#pragma once

#include "formats/package/dbpf_package.h"
#include "formats/package/package_writer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wrn::dbpf {

// A whole package in memory for rewriting. Writing it back keeps what the save did not change in the same
// order and places: index order, the order of the bytes, the directory's places and record order, and the
// header bytes this system does not interpret (12 to 31 and 64 to 95).
struct PackageImage {
    std::array<std::uint8_t, kHeaderSize> header{};
    std::vector<StoredResource> resources;  // index order; the compression directory is not among them
    std::vector<std::size_t> dataOrder;     // indexes into `resources`, in the order their bytes lie
    std::size_t directoryIndexPlace = 0;    // resources whose index entries come before the directory's
    std::size_t directoryDataPlace = 0;     // resources whose bytes come before the directory's
    std::vector<ResourceKey> directoryKeys; // the directory's keys, in its order
};

PackageImage readImage(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> writeImage(const PackageImage& image);
// Returns normally only when `bytes` hold exactly what `image` says.
void verifyImage(std::span<const std::uint8_t> bytes, const PackageImage& image);
void checkImage(const PackageImage& image);
// Returns normally only when `bytes` read as an image that they hold exactly and that writes back as them, so
// that nothing the image does not carry (a gap, a region covering another) can hide in a package.
void verifyPackage(std::span<const std::uint8_t> bytes);

} // namespace wrn::dbpf
