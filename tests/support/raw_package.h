#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::test {

// One resource as the raw builder lays it out. `offset` and `size` override what the index says, so a test
// can point an entry outside the file or shorten it.
struct RawEntry {
    std::uint32_t type = 0;
    std::uint32_t group = 0;
    std::uint32_t instance = 0;
    std::uint32_t instanceHigh = 0; // stored only with 24-byte index entries
    std::vector<std::uint8_t> bytes;
    std::optional<std::uint32_t> offset;
    std::optional<std::uint32_t> size;
};

// One record of a compression directory: a key and its unpacked size.
struct RawCompressionRecord {
    std::uint32_t type = 0;
    std::uint32_t group = 0;
    std::uint32_t instance = 0;
    std::uint32_t instanceHigh = 0; // stored only when the index minor version is 2
    std::uint32_t decompressedSize = 0;
};

inline constexpr std::uint32_t kCompressionDirectoryType = 0xE86B1EEF;

// Builds DBPF bytes field by field, valid by default and malformed on request: the header words are plain
// members, the index place and size are computed unless set. Layout: 96-byte header, the resources' bytes in
// the order added, then the index.
struct RawPackageBuilder {
    std::string magic = "DBPF";
    std::uint32_t majorVersion = 1;           // offset 4
    std::uint32_t minorVersion = 1;           // offset 8
    std::uint32_t indexMajorVersion = 7;      // offset 32
    std::uint32_t indexMinorVersion = 1;      // offset 60; 2 gives 24-byte entries
    std::optional<std::uint32_t> indexCount;  // offset 36
    std::optional<std::uint32_t> indexOffset; // offset 40
    std::optional<std::uint32_t> indexSize;   // offset 44
    std::uint32_t holeCount = 0;              // offset 48
    std::uint32_t holeOffset = 0;             // offset 52
    std::uint32_t holeSize = 0;               // offset 56
    std::size_t indexPadding = 0;             // extra zero bytes after the index entries, counted in the index size
    std::vector<RawEntry> entries;

    RawPackageBuilder& add(RawEntry entry);
    RawPackageBuilder& add(std::uint32_t type, std::uint32_t group, std::uint32_t instance,
                           std::vector<std::uint8_t> bytes);
    // The directory is an ordinary entry of its own type, laid out where it is added.
    RawPackageBuilder& addCompressionDirectory(const std::vector<RawCompressionRecord>& records);

    std::size_t entrySize() const { return indexMinorVersion == 2 ? 24 : 20; }
    std::vector<std::uint8_t> build() const;
};

void putU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);
std::uint32_t getU32(const std::vector<std::uint8_t>& bytes, std::size_t offset);
std::vector<std::uint8_t> bytesOf(std::string_view text);

} // namespace wrn::test
