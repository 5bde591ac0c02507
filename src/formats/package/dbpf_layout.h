#pragma once

#include "formats/binary_reader.h"
#include "formats/package/dbpf_package.h"

#include <cstdint>
#include <span>

// The byte layout shared by everything that writes packages: index entries, compression directory records
// and the header words this system sets.
namespace wrn::dbpf {

// Wide layouts carry instance-high: 24-byte index entries and 20-byte directory records.
enum class Width { Narrow, Wide };

void appendIndexEntry(BinaryWriter& out, const ResourceKey& key, std::uint32_t offset, std::uint32_t size, Width width);
void appendDirectoryRecord(BinaryWriter& out, const ResourceKey& key, std::uint32_t decompressedSize, Width width);

// Sets magic, versions 1.2, index version 7, the index words, no holes and the index minor version (2 when
// wide); the other header bytes are left as they are.
void putHeaderWords(std::span<std::uint8_t, kHeaderSize> header, std::uint32_t entryCount, std::uint32_t indexOffset,
                    std::uint32_t indexSize, Width width);

} // namespace wrn::dbpf
