#include "content/downloads/download_index.h"

#include "content/downloads/downloads.h"

#include "formats/binary_reader.h"

#include <string_view>

namespace wrn::content {

namespace {

constexpr std::string_view kMagic = "WDLI";
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kFileHeaderBytes = 12;
constexpr std::size_t kSmallestRecordBytes = 28; // path length, size, time, usable flag, entry count
constexpr std::size_t kRecordFieldBytes = 24;    // size, time, usable flag, entry count
constexpr std::size_t kEntryBytes = 32;

void put64(BinaryWriter& writer, std::uint64_t value) {
    writer.u32(static_cast<std::uint32_t>(value));
    writer.u32(static_cast<std::uint32_t>(value >> 32));
}

std::uint64_t get64(BinaryReader& reader) {
    std::uint64_t low = reader.u32();
    return low | std::uint64_t(reader.u32()) << 32;
}

void putEntry(BinaryWriter& writer, const dbpf::IndexEntry& entry) {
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
bool readRecord(BinaryReader& reader, DownloadRecordView& record) {
    if (reader.left() < 4) return false;
    std::uint32_t pathLength = reader.u32();
    if (pathLength > kMaxDownloadIndexPath || pathLength > reader.left()) return false;
    std::span<const std::uint8_t> path = reader.bytes(pathLength);
    record.path = std::string_view(reinterpret_cast<const char*>(path.data()), path.size());
    if (reader.left() < kRecordFieldBytes) return false;
    record.size = get64(reader);
    record.writeTime = static_cast<std::int64_t>(get64(reader));
    record.usable = reader.u32() != 0;
    std::uint64_t entryCount = reader.u32();
    if (entryCount * kEntryBytes > reader.left()) return false;
    record.entries = reader.bytes(static_cast<std::size_t>(entryCount * kEntryBytes));
    return true;
}

} // namespace

std::vector<std::uint8_t> writeDownloadIndex(std::span<const IndexedPackage> packages) {
    std::size_t total = kFileHeaderBytes;
    for (const IndexedPackage& package : packages)
        total += kSmallestRecordBytes + package.path.native().size() + package.entries.size() * kEntryBytes;
    BinaryWriter writer;
    writer.bytes.reserve(total);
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
    return std::move(writer.bytes);
}

std::vector<dbpf::IndexEntry> DownloadRecordView::decodeEntries() const {
    std::vector<dbpf::IndexEntry> decoded;
    decoded.reserve(entries.size() / kEntryBytes);
    BinaryReader reader{entries};
    while (reader.left() >= kEntryBytes)
        decoded.push_back(getEntry(reader));
    return decoded;
}

std::vector<DownloadRecordView> viewDownloadIndex(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kFileHeaderBytes) return {};
    BinaryReader reader{bytes};
    if (reader.text(kMagic.size()) != kMagic || reader.u32() != kVersion) return {};
    std::uint32_t count = reader.u32();
    if (count == 0 || count > (bytes.size() - kFileHeaderBytes) / kSmallestRecordBytes) return {};

    std::vector<DownloadRecordView> records(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!readRecord(reader, records[i])) return {};
        if (i + 1 < count && reader.left() < 4) return {};
    }
    return records;
}

std::vector<IndexedPackage> readDownloadIndex(std::span<const std::uint8_t> bytes) {
    std::vector<DownloadRecordView> views = viewDownloadIndex(bytes);
    std::vector<IndexedPackage> packages(views.size());
    for (std::size_t i = 0; i < views.size(); ++i)
        packages[i] = {std::filesystem::path(views[i].path), views[i].size, views[i].writeTime, views[i].usable,
                       views[i].decodeEntries()};
    return packages;
}

} // namespace wrn::content
