/*
 * Turns resources into stored form and streams them into a package whose layout is known only at
 * the end. A zeroed header goes out first, then each add() appends bytes at the running count
 * `written` and records where they landed. finish() derives the directory and the index from those
 * records, then seeks back to fill in the header, so the stream must be seekable.
 */
#include "formats/package/package_writer.h"

#include "formats/package/dbpf_failure.h"
#include "formats/package/dbpf_layout.h"
#include "formats/package/qfs.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

namespace wrn::dbpf {

namespace {

constexpr std::size_t kSmallestCompressed = 50;
// Fits the three size bytes of a QFS header, and stays below 2^24, so the float conversions in the
// ratio test are exact.
constexpr std::size_t kLargestCompressed = 16'000'000;
constexpr float kWorthwhileRatio = 0.8f;

[[noreturn]] void failWriting() { throw std::runtime_error("DBPF: writing the package failed"); }

// A single key with a nonzero high instance widens every record of the directory and index.
bool isWide(const std::vector<IndexEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [](const IndexEntry& entry) { return entry.key.instanceHigh != 0; });
}

} // namespace

StoredResource storeResource(const ResourceKey& key, std::span<const std::uint8_t> bytes) {
    StoredResource stored{key, {}, false, static_cast<std::uint32_t>(bytes.size())};
    bool worthTrying = key.type != kCompressionDirectoryType && bytes.size() >= kSmallestCompressed &&
                       bytes.size() <= kLargestCompressed;
    if (worthTrying) {
        std::vector<std::uint8_t> packed = qfs::compress(bytes);
        // 1000 bytes packed to 799 stay packed; at 800 the ratio is not below the limit and the
        // original bytes are stored.
        if (static_cast<float>(packed.size()) / static_cast<float>(bytes.size()) < kWorthwhileRatio) {
            stored.bytes = std::move(packed);
            stored.compressed = true;
            return stored;
        }
    }
    stored.bytes.assign(bytes.begin(), bytes.end());
    return stored;
}

PackageWriter::PackageWriter(std::ostream& out) : out(out) {
    std::array<std::uint8_t, kHeaderSize> placeholder{};
    write(placeholder);
}

void PackageWriter::write(std::span<const std::uint8_t> bytes) {
    // `written` never passes the 32-bit maximum, so the subtraction cannot wrap. After the header
    // alone, 4,294,967,199 more bytes fit.
    if (std::numeric_limits<std::uint32_t>::max() - written < bytes.size()) {
        throw std::runtime_error("DBPF: the package would be larger than 4 GB");
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) failWriting();
    written += bytes.size();
}

void PackageWriter::add(const ResourceKey& key, std::span<const std::uint8_t> bytes, Compression compression,
                        std::uint32_t decompressedSize) {
    IndexEntry entry;
    entry.key = key;
    // Must be taken before write() advances `written`. An oversized resource makes write() throw,
    // so no entry with a truncated size is kept.
    entry.offset = static_cast<std::uint32_t>(written);
    entry.size = static_cast<std::uint32_t>(bytes.size());
    entry.compressed = compression == Compression::Qfs;
    entry.decompressedSize = entry.compressed ? decompressedSize : entry.size;
    write(bytes);
    entries.push_back(entry);
}

void PackageWriter::finish(std::uint32_t word64) {
    Width width = isWide(entries) ? Width::Wide : Width::Narrow;
    BinaryWriter directory;
    for (const IndexEntry& entry : entries) {
        if (entry.compressed) appendDirectoryRecord(directory, entry.key, entry.decompressedSize, width);
    }
    // add() appends to `entries`, so this waits until the loop above is over; the directory
    // thereby gets its own index entry and is counted in the header.
    if (!directory.bytes.empty()) add(kDirectoryKey, directory.bytes, Compression::None, 0);

    std::uint32_t indexOffset = static_cast<std::uint32_t>(written);
    BinaryWriter index;
    for (const IndexEntry& entry : entries)
        appendIndexEntry(index, entry.key, entry.offset, entry.size, width);
    write(index.bytes);

    std::array<std::uint8_t, kHeaderSize> header{};
    putHeaderWords(header, static_cast<std::uint32_t>(entries.size()), indexOffset,
                   static_cast<std::uint32_t>(index.bytes.size()), width);
    for (std::size_t i = 0; i < 4; ++i)
        header[64 + i] = static_cast<std::uint8_t>(word64 >> (8 * i));
    // Bypasses write(), because the placeholder already counted these bytes.
    out.seekp(0);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    out.flush();
    if (!out) failWriting();
}

} // namespace wrn::dbpf
