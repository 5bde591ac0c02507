#pragma once

#include "formats/binary_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The frame the lot's build records share: a 64-byte prefix, a class id, a version and, for most, the class name.
namespace wrn::buildframe {

struct Head {
    std::uint32_t classId = 0;
    std::uint32_t version = 0;
};

enum class NameLength { OneByte, SevenBit };

// Passes over the prefix and reads the class id and version.
Head readHead(BinaryReader& reader);

// Reads the class name and throws "<expected>: unexpected class name" when it differs.
void readClassName(BinaryReader& reader, std::string_view expected, NameLength form = NameLength::OneByte);

// Reads a u32 count for a list whose elements take at least `elementSize` bytes each.
std::size_t readSignedCount(BinaryReader& reader, std::size_t elementSize);

// Reads a u32 count, throwing `tooMany` when the bytes left can't hold that many entries of `entryBytes` each.
std::uint32_t readEntryCount(BinaryReader& reader, std::size_t entryBytes, const char* tooMany);

// Takes every byte left as the cells of a grid of `cellCount` cells and gives the bytes a cell; throws `uneven`
// unless the bytes are a whole, non-zero number a cell.
std::size_t takeEvenCells(BinaryReader& reader, std::size_t cellCount, std::vector<std::uint8_t>& cells,
                          const char* uneven);

// Zero prefix, class id and version, then the class name with a one-byte length unless it is empty.
void writeHead(BinaryWriter& writer, std::uint32_t classId, std::uint32_t version, std::string_view className = {});

// Throws "a list is too long to write" past what a signed 32-bit count holds.
void writeCount(BinaryWriter& writer, std::size_t count);

} // namespace wrn::buildframe
