#pragma once

#include "formats/package/package_image.h"

#include <cstdint>
#include <span>
#include <vector>

// What the neighborhood package's writers share: a stored record's plain bytes and a record added to the image.
namespace wrn::sim::hoodsave {

// Decompressed when stored compressed; the decompressor's errors pass out.
std::vector<std::uint8_t> bodyOf(const dbpf::StoredResource& resource);

// At the end of the resources and of the data order, stored as storeResource decides. The caller makes sure the
// key is new: nothing here looks for it.
void append(dbpf::PackageImage& image, const dbpf::ResourceKey& key, std::span<const std::uint8_t> bytes);

} // namespace wrn::sim::hoodsave
