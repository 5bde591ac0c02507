#pragma once

#include "formats/package_writer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Resources for package images, all of type 0x20 and group 0x30.
namespace wrn::test {

// Stored as the text's bytes, uncompressed.
dbpf::StoredResource plainResource(std::uint32_t instance, std::string_view text, std::uint32_t instanceHigh = 0);

// `size` bytes of 'p', stored QFS-compressed.
dbpf::StoredResource packedResource(std::uint32_t instance, std::size_t size);

} // namespace wrn::test
