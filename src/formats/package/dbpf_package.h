#pragma once

#include "formats/package/file_stamp.h"
#include "formats/package/package_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The game's DBPF package container: a 96-byte header, the resources' bytes, an index of keys, places and
// sizes, and optionally a compression directory listing the QFS-compressed resources.
namespace wrn::dbpf {

inline constexpr std::size_t kHeaderSize = 96;
inline constexpr std::uint32_t kCompressionDirectoryType = 0xE86B1EEF;

struct ResourceKey {
    std::uint32_t type = 0;
    std::uint32_t group = 0;
    std::uint32_t instance = 0;
    std::uint32_t instanceHigh = 0;

    friend bool operator==(const ResourceKey&, const ResourceKey&) = default;
};

// FNV-1a style over the four whole 32-bit values; every map keyed by ResourceKey uses it.
struct ResourceKeyHash {
    std::size_t operator()(const ResourceKey& key) const {
        std::uint64_t state = 0xcbf29ce484222325ull;
        for (std::uint32_t value : {key.type, key.group, key.instance, key.instanceHigh}) {
            state ^= value;
            state *= 0x100000001b3ull;
        }
        return static_cast<std::size_t>(state);
    }
};

struct IndexEntry {
    ResourceKey key;
    std::uint32_t offset = 0;           // of the stored bytes, from the start of the package
    std::uint32_t size = 0;             // stored bytes
    bool compressed = false;            // listed in the compression directory
    std::uint32_t decompressedSize = 0; // the listed unpacked size; `size` when not listed
};

// Whether the bytes begin with the AppleDouble magic 00 05 16 07: metadata that copies from a Mac leave beside a
// file as "._" + its name.
bool isAppleDouble(std::span<const std::uint8_t> bytes);

// The header words the reader keeps.
struct Header {
    std::uint32_t majorVersion = 0;      // offset 4
    std::uint32_t minorVersion = 0;      // offset 8
    std::uint32_t indexMajorVersion = 0; // offset 32
    std::uint32_t indexCount = 0;        // offset 36
    std::uint32_t indexOffset = 0;       // offset 40
    std::uint32_t indexSize = 0;         // offset 44
    std::uint32_t holeCount = 0;         // offset 48
    std::uint32_t holeOffset = 0;        // offset 52
    std::uint32_t holeSize = 0;          // offset 56
    std::uint32_t indexMinorVersion = 0; // offset 60; 1 when minorVersion is 0

    std::size_t entrySize() const { return indexMinorVersion == 2 ? 24 : 20; }
};

// An open package. A file-backed package holds its file only from its first read until close(), so any
// number of packages can be indexed without holding their files open. Not safe for concurrent use.
class Package {
public:
    explicit Package(const std::filesystem::path& path);
    // Reads the bytes where they lie, without a copy: they must outlive the package.
    explicit Package(std::span<const std::uint8_t> bytes);
    // Keeps the bytes, moved in, for as long as the package lives.
    explicit Package(std::vector<std::uint8_t>&& bytes);
    // For callers that already hold the index: nothing is read until the first resource is.
    Package(const std::filesystem::path& path, std::uint64_t fileSize);
    // As above, for an index read in an earlier run: a file whose stamp no longer matches is refused when it is
    // opened, instead of reading wrong bytes at the old offsets.
    Package(const std::filesystem::path& path, FileStamp indexed);

    // As Package(path), but keeps only the index entries of the given resource types (and those of the
    // compression directory's type), each as Package(path) gives it: a reader that wants a few kinds of records
    // out of a big package then neither lists nor joins the directory to all the others.
    static Package withTypes(const std::filesystem::path& path, std::span<const std::uint32_t> types);

    Package(Package&&) noexcept = default;
    Package& operator=(Package&&) noexcept = default;

    static Header readHeaderOnly(const std::filesystem::path& path);

    std::unique_ptr<PackageFile> openFile() const;
    void readHeader();
    void readIndex();
    void applyCompressionDirectory();

    std::vector<std::uint8_t> readBytes(std::uint64_t offset, std::size_t count);
    std::vector<std::uint8_t> readRaw(const IndexEntry& entry);
    // Decompressed when the directory lists the entry and its bytes carry the QFS signature.
    std::vector<std::uint8_t> read(const IndexEntry& entry);
    void close();

    std::filesystem::path path;          // empty for a package made from bytes
    std::unique_ptr<PackageFile> stream; // null while a file-backed package is closed, and for one made from bytes
    std::uint64_t fileSize = 0;          // every read is checked against it
    Header header;
    std::vector<IndexEntry> entries;  // in file order, duplicates kept, directory applied; only the kept types
                                      // when opened withTypes
    bool appleDouble = false;         // AppleDouble metadata, not a package; nothing past its magic was read
    std::optional<FileStamp> indexed; // the stamp the caller's index belongs to, checked at every open

private:
    // Every type when no types are given.
    using KeptTypes = std::optional<std::span<const std::uint32_t>>;

    void load(KeptTypes kept = std::nullopt);
    void readIndex(KeptTypes kept);
    void applyCompressionDirectory(KeptTypes kept);
    void openIfClosed();
    std::span<const std::uint8_t> readPassing(std::uint64_t offset, std::size_t count);
    void readInto(std::uint64_t offset, std::span<std::uint8_t> bytes);
    bool readAhead(std::uint64_t offset, std::span<std::uint8_t> bytes);

    // Reads that follow on from the last one are served from a read-ahead window, so reading a package's
    // resources in file order costs a few large reads instead of one small read per resource. A run of such
    // reads reads ahead as far again as it has come, so a few records picked out of a big package cost a
    // read or two of about their own size, not a whole window each.
    // No read follows on from none, so the header read at offset 0 doesn't fill a window.
    static constexpr std::uint64_t kNoRead = UINT64_MAX;
    std::uint64_t lastReadEnd = kNoRead;
    std::uint64_t runStart = 0; // where the reads that follow on from each other began
    std::uint64_t windowOffset = 0;
    std::size_t windowSize = 0;
    std::size_t windowCapacity = 0;
    std::unique_ptr<std::uint8_t[]> window; // not zero-filled: every byte of it is read before it is used

    std::vector<std::uint8_t> ownBytes;   // the bytes of a package that was given them to keep
    std::span<const std::uint8_t> memory; // all the bytes of a package made from bytes
};

} // namespace wrn::dbpf
