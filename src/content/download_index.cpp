/*
 * Saves the indexes of scanned packages as one binary block and reads them back. Writer and reader
 * mirror each other field by field, so a change to one needs the same change in the other and a
 * new version number. The reader checks sizes before it allocates or reads, and gives an empty
 * list for the whole block if one record is bad.
 */
#include "content/downloads.h"

#include "formats/binary_reader.h"

#include <string_view>

namespace wrn::content {

namespace {

constexpr std::string_view kMagic = "WDLI";
// The reader refuses any other value, so raising it discards indexes of an older layout.
constexpr std::uint32_t kVersion = 1;
// Magic, version and record count, four bytes each.
constexpr std::size_t kFileHeaderBytes = 12;
// 4 + 8 + 8 + 4 + 4 bytes: a record with an empty path and no entries.
constexpr std::size_t kSmallestRecordBytes = 28; // path length, size, time, usable flag, entry count
constexpr std::size_t kRecordFieldBytes = 24;    // size, time, usable flag, entry count
constexpr std::size_t kEntryBytes = 32;

void put64(BinaryWriter& writer, std::uint64_t value) {
    writer.u32(static_cast<std::uint32_t>(value));
    writer.u32(static_cast<std::uint32_t>(value >> 32));
}

std::uint64_t get64(BinaryReader& reader) {
    // The low half is read in its own statement because C++ doesn't fix the order in which the
    // operands of | are evaluated.
    std::uint64_t low = reader.u32();
    return low | std::uint64_t(reader.u32()) << 32;
}

void putEntry(BinaryWriter& writer, const dbpf::IndexEntry& entry) {
    // Eight values of four bytes make up kEntryBytes; getEntry reads them in this same order.
    for (std::uint32_t value : {entry.key.type, entry.key.group, entry.key.instance, entry.key.instanceHigh,
                                entry.offset, entry.size, std::uint32_t(entry.compressed), entry.decompressedSize})
        writer.u32(value);
}

dbpf::IndexEntry getEntry(BinaryReader& reader) {
    dbpf::IndexEntry entry;
    entry.key.type = reader.u32();
    entry.key.group = reader.u32();
    entry.key.instance = reader.u32();
    entry.key.instanceHigh = reader.u32();
    entry.offset = reader.u32();
    entry.size = reader.u32();
    entry.compressed = reader.u32() != 0;
    entry.decompressedSize = reader.u32();
    return entry;
}

// Checks every length against the bytes left before reading, so bad data refuses the record instead of
// throwing.
bool readRecord(BinaryReader& reader, IndexedPackage& package) {
    if (reader.left() < 4) return false;
    std::uint32_t pathLength = reader.u32();
    if (pathLength > kMaxDownloadIndexPath || pathLength > reader.left()) return false;
    package.path = std::filesystem::path(reader.text(pathLength));
    if (reader.left() < kRecordFieldBytes) return false;
    package.size = get64(reader);
    package.writeTime = static_cast<std::int64_t>(get64(reader));
    package.usable = reader.u32() != 0;
    // Held in 64 bits so that the product below can't wrap: 0x10000000 entries of 32 bytes would
    // come to 0 in 32 bits.
    std::uint64_t entryCount = reader.u32();
    if (entryCount * kEntryBytes > reader.left()) return false;
    package.entries.reserve(entryCount);
    for (std::uint64_t i = 0; i < entryCount; ++i)
        package.entries.push_back(getEntry(reader));
    return true;
}

} // namespace

std::vector<std::uint8_t> writeDownloadIndex(std::span<const IndexedPackage> packages) {
    BinaryWriter writer;
    writer.bytes.assign(kMagic.begin(), kMagic.end());
    writer.u32(kVersion);
    writer.u32(static_cast<std::uint32_t>(packages.size()));
    for (const IndexedPackage& package : packages) {
        const std::string& path = package.path.native();
        writer.u32(static_cast<std::uint32_t>(path.size()));
        writer.bytes.insert(writer.bytes.end(), path.begin(), path.end());
        put64(writer, package.size);
        put64(writer, static_cast<std::uint64_t>(package.writeTime));
        writer.u32(package.usable ? 1 : 0);
        writer.u32(static_cast<std::uint32_t>(package.entries.size()));
        for (const dbpf::IndexEntry& entry : package.entries)
            putEntry(writer, entry);
    }
    // The bytes are a member of a local object, so they would be copied without the explicit move.
    return std::move(writer.bytes);
}

std::vector<IndexedPackage> readDownloadIndex(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kFileHeaderBytes) return {};
    BinaryReader reader{bytes};
    // Reading in this order leaves the reader at the record count.
    if (reader.text(kMagic.size()) != kMagic || reader.u32() != kVersion) return {};
    std::uint32_t count = reader.u32();
    // Bounds the allocation below by what the data could hold: 100 bytes leave 88 after the
    // header, enough for at most 3 records.
    if (count == 0 || count > (bytes.size() - kFileHeaderBytes) / kSmallestRecordBytes) return {};

    std::vector<IndexedPackage> packages(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Records have no markers to resume at, so one bad record discards those before it too.
        if (!readRecord(reader, packages[i])) return {};
        if (i + 1 < count && reader.left() < 4) return {};
    }
    return packages;
}

} // namespace wrn::content
