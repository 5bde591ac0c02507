/*
 * Lays out the little-endian words of package index entries, directory records and the header. An
 * entry and a record both begin with the resource key, whose high instance word is written only in
 * wide layouts, so the caller must use one width for the header and everything it describes.
 */
#include "formats/package/dbpf_layout.h"

#include <algorithm>

namespace wrn::dbpf {

namespace {

void appendKey(BinaryWriter& out, const ResourceKey& key, Width width) {
    out.u32(key.type);
    out.u32(key.group);
    out.u32(key.instance);
    if (width == Width::Wide) out.u32(key.instanceHigh);
}

// The lowest byte goes first: 0x0102 at offset 36 is stored as 02 01 00 00.
void putU32(std::span<std::uint8_t, kHeaderSize> header, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        header[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

void appendIndexEntry(BinaryWriter& out, const ResourceKey& key, std::uint32_t offset, std::uint32_t size,
                      Width width) {
    appendKey(out, key, width);
    out.u32(offset);
    out.u32(size);
}

void appendDirectoryRecord(BinaryWriter& out, const ResourceKey& key, std::uint32_t decompressedSize, Width width) {
    appendKey(out, key, width);
    out.u32(decompressedSize);
}

void putHeaderWords(std::span<std::uint8_t, kHeaderSize> header, std::uint32_t entryCount, std::uint32_t indexOffset,
                    std::uint32_t indexSize, Width width) {
    // Four characters are copied, without the literal's terminating zero.
    std::copy_n("DBPF", 4, header.begin());
    putU32(header, 4, 1);
    putU32(header, 8, 2);
    putU32(header, 32, 7);
    putU32(header, 36, entryCount);
    putU32(header, 40, indexOffset);
    putU32(header, 44, indexSize);
    putU32(header, 48, 0);
    putU32(header, 52, 0);
    putU32(header, 56, 0);
    putU32(header, 60, width == Width::Wide ? 2 : 1);
}

} // namespace wrn::dbpf
