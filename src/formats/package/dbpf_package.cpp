#include "formats/package/dbpf_package.h"

#include "formats/binary_reader.h"
#include "formats/package/dbpf_failure.h"
#include "formats/package/qfs.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace wrn::dbpf {

void fail(std::string_view text) { throw std::runtime_error(fmt::format("DBPF: {}", text)); }

bool isAppleDouble(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && bytes[0] == 0x00 && bytes[1] == 0x05 && bytes[2] == 0x16 && bytes[3] == 0x07;
}

namespace {

constexpr std::size_t kReadAheadSize = 256 * 1024;

// A little-endian word of bytes whose length the caller has checked; one load on a little-endian machine.
std::uint32_t wordAt(const std::uint8_t* at) {
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = word >> 24 | (word >> 8 & 0xFF00) | (word << 8 & 0xFF0000) | word << 24;
    return word;
}

ResourceKey keyAt(const std::uint8_t* at, bool wide) {
    return {wordAt(at), wordAt(at + 4), wordAt(at + 8), wide ? wordAt(at + 12) : 0};
}

// Whether a package opened for some types keeps a type; every type is kept when none are given. The directory
// is kept with any types, so that it can be applied to them. Neighbouring entries mostly share a type, so the
// last answer is given again first.
class TypeFilter {
public:
    explicit TypeFilter(std::optional<std::span<const std::uint32_t>> types) : types(types) {}

    bool keeps(std::uint32_t type) {
        if (!types) return true;
        if (type != lastType) {
            lastType = type;
            lastKept =
                type == kCompressionDirectoryType || std::find(types->begin(), types->end(), type) != types->end();
        }
        return lastKept;
    }

private:
    std::optional<std::span<const std::uint32_t>> types;
    std::uint32_t lastType = kCompressionDirectoryType;
    bool lastKept = true;
};

// The index is the bulk of opening a big package: its length is checked once, and an entry is only made for
// a kept type.
template <bool kWide>
void readEntries(const std::uint8_t* index, std::size_t count, TypeFilter filter, std::vector<IndexEntry>& entries) {
    constexpr std::size_t kKeySize = kWide ? 16 : 12;
    const std::uint8_t* end = index + count * (kKeySize + 8);
    for (const std::uint8_t* record = index; record != end; record += kKeySize + 8) {
        if (!filter.keeps(wordAt(record))) continue;
        std::uint32_t size = wordAt(record + kKeySize + 4);
        entries.push_back({keyAt(record, kWide), wordAt(record + kKeySize), size, false, size});
    }
}

} // namespace

Package::Package(const std::filesystem::path& path) : path(path) {
    stream = openFile();
    fileSize = stream->size();
    load();
    close();
}

Package::Package(std::span<const std::uint8_t> bytes) : fileSize(bytes.size()), memory(bytes) { load(); }

// A moved vector keeps its buffer, so `memory` stays valid when the package itself is moved.
Package::Package(std::vector<std::uint8_t>&& bytes)
    : fileSize(bytes.size()), ownBytes(std::move(bytes)), memory(ownBytes) {
    load();
}

Package Package::withTypes(const std::filesystem::path& path, std::span<const std::uint32_t> types) {
    Package package(path, 0);
    package.stream = package.openFile();
    package.fileSize = package.stream->size();
    package.load(types);
    package.close();
    return package;
}

Package::Package(const std::filesystem::path& path, std::uint64_t fileSize) : path(path), fileSize(fileSize) {}

Package::Package(const std::filesystem::path& path, FileStamp indexed)
    : path(path), fileSize(indexed.size), indexed(indexed) {}

Header Package::readHeaderOnly(const std::filesystem::path& path) {
    Package package(path, 0);
    package.stream = package.openFile();
    package.fileSize = package.stream->size();
    package.readHeader();
    return package.header;
}

// Every read is one read of exactly the bytes asked for; a FIFO or device is refused as it opens.
std::unique_ptr<PackageFile> Package::openFile() const { return std::make_unique<PackageFile>(path); }

void Package::load(KeptTypes kept) {
    readHeader();
    if (appleDouble) return;
    readIndex(kept);
    applyCompressionDirectory(kept);
}

void Package::readHeader() {
    std::vector<std::uint8_t> bytes =
        readBytes(0, static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kHeaderSize)));
    if (isAppleDouble(bytes)) {
        appleDouble = true;
        return;
    }
    if (bytes.size() < kHeaderSize) fail("file is smaller than the 96-byte header");
    BinaryReader reader{bytes};
    if (reader.text(4) != "DBPF") fail("missing 'DBPF' magic - not a package file");
    Header read;
    read.majorVersion = reader.u32();
    read.minorVersion = reader.u32();
    reader.skip(20);
    for (std::uint32_t* word : {&read.indexMajorVersion, &read.indexCount, &read.indexOffset, &read.indexSize,
                                &read.holeCount, &read.holeOffset, &read.holeSize, &read.indexMinorVersion}) {
        *word = reader.u32();
    }
    if (read.majorVersion != 1) {
        fail(fmt::format("unsupported DBPF version {} (this reader handles The Zora 2 packages, version 1)",
                         read.majorVersion));
    }
    if (read.indexMajorVersion != 7) fail(fmt::format("unsupported index version {}", read.indexMajorVersion));
    if (read.minorVersion == 0) {
        read.indexMinorVersion = 1;
    } else if (read.indexMinorVersion == 0) {
        fail("index minor version 0: the game refuses this package");
    }
    header = read;
}

void Package::readIndex() { readIndex(std::nullopt); }

void Package::readIndex(KeptTypes kept) {
    entries.clear();
    if (header.indexCount == 0) return;
    std::span<const std::uint8_t> bytes = readPassing(header.indexOffset, header.indexSize);
    std::size_t entrySize = header.entrySize();
    if (header.indexSize < std::uint64_t(entrySize) * header.indexCount) {
        fail("index is smaller than its entry count says");
    }
    if (!kept) entries.reserve(header.indexCount);
    if (entrySize == 24)
        readEntries<true>(bytes.data(), header.indexCount, TypeFilter(kept), entries);
    else
        readEntries<false>(bytes.data(), header.indexCount, TypeFilter(kept), entries);
}

namespace {

// The directory's unpacked sizes by key, in one open-addressed table: a node per listing costs more than the
// rest of opening a package.
class UnpackedSizes {
public:
    explicit UnpackedSizes(std::size_t most) {
        std::size_t slotCount = 16;
        while (slotCount < 2 * most)
            slotCount *= 2;
        slots.assign(slotCount, kEmpty);
        mask = slotCount - 1;
        listings.reserve(most);
    }

    // A later listing of a key replaces the earlier one.
    void list(const ResourceKey& key, std::uint32_t unpackedSize) {
        std::uint32_t& slot = slotOf(key);
        if (slot != kEmpty) {
            listings[slot].unpackedSize = unpackedSize;
            return;
        }
        slot = static_cast<std::uint32_t>(listings.size());
        listings.push_back({key, unpackedSize});
    }

    // Directories usually list their keys in index order, so the listing after the last one found is tried
    // before the table; each key is listed once, so a match there is the key's listing.
    const std::uint32_t* find(const ResourceKey& key) {
        if (next < listings.size() && listings[next].key == key) return &listings[next++].unpackedSize;
        std::uint32_t slot = slotOf(key);
        if (slot == kEmpty) return nullptr;
        next = slot + 1;
        return &listings[slot].unpackedSize;
    }

private:
    struct Listing {
        ResourceKey key;
        std::uint32_t unpackedSize = 0;
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    // The key's slot, or the empty slot where it would go.
    std::uint32_t& slotOf(const ResourceKey& key) {
        for (std::size_t at = spread(key) & mask;; at = (at + 1) & mask) {
            std::uint32_t& slot = slots[at];
            if (slot == kEmpty || listings[slot].key == key) return slot;
        }
    }

    // Every bit of the key reaches the low bits the table uses.
    static std::size_t spread(const ResourceKey& key) {
        std::uint64_t state = (std::uint64_t(key.type) << 32 | key.group) * 0x9E3779B97F4A7C15ull;
        state = (state ^ (std::uint64_t(key.instance) << 32 | key.instanceHigh)) * 0xBF58476D1CE4E5B9ull;
        return static_cast<std::size_t>(state >> 32);
    }

    std::vector<std::uint32_t> slots;
    std::vector<Listing> listings; // in order of first listing, one a key
    std::size_t mask = 0;
    std::size_t next = 0; // the listing after the one found last
};

} // namespace

void Package::applyCompressionDirectory() { applyCompressionDirectory(std::nullopt); }

// Listings of types that no kept entry has can't match one, so they are passed over.
void Package::applyCompressionDirectory(KeptTypes kept) {
    auto directory = std::find_if(entries.begin(), entries.end(),
                                  [](const IndexEntry& entry) { return entry.key.type == kCompressionDirectoryType; });
    if (directory == entries.end()) return;
    std::span<const std::uint8_t> bytes = readPassing(directory->offset, directory->size);
    bool wide = header.indexMinorVersion == 2;
    std::size_t recordSize = wide ? 20 : 16;
    const std::uint8_t* end = bytes.data() + bytes.size() / recordSize * recordSize;
    std::vector<const std::uint8_t*> records; // those of kept types, in order
    records.reserve(kept ? 0 : bytes.size() / recordSize);
    TypeFilter filter(kept);
    for (const std::uint8_t* record = bytes.data(); record != end; record += recordSize)
        if (filter.keeps(wordAt(record))) records.push_back(record);
    UnpackedSizes unpackedSizes(records.size());
    for (const std::uint8_t* record : records)
        unpackedSizes.list(keyAt(record, wide), wordAt(record + recordSize - 4));
    for (IndexEntry& entry : entries) {
        const std::uint32_t* listed = unpackedSizes.find(entry.key);
        if (!listed) continue;
        entry.compressed = true;
        entry.decompressedSize = *listed;
    }
}

std::vector<std::uint8_t> Package::readBytes(std::uint64_t offset, std::size_t count) {
    if (offset > fileSize || count > fileSize - offset) fail("read lies outside the file");
    if (path.empty()) {
        auto from = memory.begin() + static_cast<std::ptrdiff_t>(offset);
        return std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(count));
    }
    openIfClosed();
    std::vector<std::uint8_t> bytes(count);
    bool followsOn = offset == lastReadEnd && count < kReadAheadSize;
    if (!followsOn) runStart = offset;
    if (!followsOn || !readAhead(offset, bytes)) readInto(offset, bytes);
    lastReadEnd = offset + count;
    return bytes;
}

// The index and the directory are only looked at while the package opens, so they need no copy of their own:
// they are read into the window's buffer, which then holds no read-ahead, or seen where they lie in memory.
std::span<const std::uint8_t> Package::readPassing(std::uint64_t offset, std::size_t count) {
    if (offset > fileSize || count > fileSize - offset) fail("read lies outside the file");
    if (path.empty()) return memory.subspan(static_cast<std::size_t>(offset), count);
    openIfClosed();
    windowSize = 0;
    if (!window || count > windowCapacity) {
        window = std::make_unique_for_overwrite<std::uint8_t[]>(count);
        windowCapacity = count;
    }
    readInto(offset, {window.get(), count});
    runStart = offset;
    lastReadEnd = offset + count;
    return {window.get(), count};
}

void Package::openIfClosed() {
    if (stream) return;
    if (indexed && stampOf(path) != indexed) fail(fmt::format("{} changed since its index was read", path.string()));
    stream = openFile();
}

void Package::readInto(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    if (!stream->readAt(offset, bytes)) fail(fmt::format("read failed at offset {}", offset));
}

// Returns false when the window can't be filled; the caller then reads the bytes on their own.
bool Package::readAhead(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    bool inWindow = offset >= windowOffset && offset - windowOffset + bytes.size() <= windowSize;
    if (!inWindow) {
        std::uint64_t ahead = std::min<std::uint64_t>(2 * (offset + bytes.size() - runStart), kReadAheadSize);
        std::size_t size = static_cast<std::size_t>(std::min(ahead, fileSize - offset));
        if (!window || size > windowCapacity) {
            window = std::make_unique_for_overwrite<std::uint8_t[]>(size);
            windowCapacity = size;
        }
        windowOffset = offset;
        windowSize = size;
        try {
            readInto(offset, {window.get(), size});
        } catch (const std::runtime_error&) {
            windowSize = 0;
            return false;
        }
    }
    std::copy_n(window.get() + (offset - windowOffset), bytes.size(), bytes.begin());
    return true;
}

std::vector<std::uint8_t> Package::readRaw(const IndexEntry& entry) { return readBytes(entry.offset, entry.size); }

std::vector<std::uint8_t> Package::read(const IndexEntry& entry) {
    std::vector<std::uint8_t> stored = readRaw(entry);
    if (!entry.compressed || !qfs::isCompressed(stored)) return stored;
    std::vector<std::uint8_t> unpacked = qfs::decompress(stored);
    if (unpacked.size() != entry.decompressedSize) fail("decompressed size differs from the compression directory");
    return unpacked;
}

void Package::close() {
    if (path.empty()) return;
    stream.reset();
    window.reset();
    windowSize = windowCapacity = 0;
    lastReadEnd = kNoRead;
}

} // namespace wrn::dbpf
