#pragma once

#include "formats/package/package_image.h"
#include "formats/package/package_writer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Resources for package images, all of type 0x20 and group 0x30.
namespace wrn::test {

// Stored as the text's bytes, uncompressed.
dbpf::StoredResource plainResource(std::uint32_t instance, std::string_view text, std::uint32_t instanceHigh = 0);

// `size` bytes of 'p', stored QFS-compressed.
dbpf::StoredResource packedResource(std::uint32_t instance, std::size_t size);

// A packed resource (instance 1), the compression directory, then "four" (instance 2); the index lists the
// directory last. Narrow, as every image of these resources is.
dbpf::PackageImage directoryBetweenImage();

// Sets the offset or the size in the index entry of `type` of a narrow package.
enum class EntryField { offset = 12, size = 16 };
void setEntryField(std::vector<std::uint8_t>& package, std::uint32_t type, EntryField field, std::uint32_t value);

// The written `directoryBetweenImage` whose directory entry also covers "four" and the index: 16 + 4 + 3 * 20
// bytes, five whole records, so that only where it lies is wrong.
std::vector<std::uint8_t> packageWithOverlappingDirectory();

} // namespace wrn::test
