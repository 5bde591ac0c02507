#pragma once

#include "content/lot/lot.h"
#include "formats/package/package_image.h"

#include <cstdint>

namespace wrn::content {

// Writes the lot's build records (wall graphs, wall layers, pattern maps, fence posts, grid cells) back into the
// image of its package and adds those build mode created. All or nothing: when any record can't be written, the
// warning "save: the lot's build data is kept as it was loaded: " + the reason is logged, the image is left byte
// for byte as it was and the result is 0. Otherwise the result counts the records rewritten and added.
std::uint32_t putBuildRecords(dbpf::PackageImage& image, const Lot& lot);

} // namespace wrn::content
