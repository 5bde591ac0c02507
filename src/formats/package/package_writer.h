#pragma once

#include "formats/package/dbpf_package.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

namespace wrn::dbpf {

// The key of every compression directory this system writes.
inline constexpr ResourceKey kDirectoryKey{kCompressionDirectoryType, 0xE86B1EEF, 0x286B1F03, 0};

// One resource ready to store.
struct StoredResource {
    ResourceKey key;
    std::vector<std::uint8_t> bytes; // as stored: a QFS stream when `compressed`
    bool compressed = false;         // belongs in the compression directory
    std::uint32_t decompressedSize = 0;
};

enum class Compression { None, Qfs };

// QFS-compressed when that pays: 50 to 16,000,000 bytes, not the directory's type, and a ratio below 0.8.
StoredResource storeResource(const ResourceKey& key, std::span<const std::uint8_t> bytes);

// Streams a new package out resource by resource; the directory, index and header follow in finish(). Until
// then the first 96 bytes are zero, so an interrupted write never reads as a package.
class PackageWriter {
public:
    explicit PackageWriter(std::ostream& out);

    void write(std::span<const std::uint8_t> bytes);
    void add(const ResourceKey& key, std::span<const std::uint8_t> bytes, Compression compression,
             std::uint32_t decompressedSize);
    // `word64` goes to header offset 64. The writer is done after this.
    void finish(std::uint32_t word64);

    std::ostream& out;
    std::uint64_t written = 0; // the header's placeholder included
    std::vector<IndexEntry> entries;
};

} // namespace wrn::dbpf
