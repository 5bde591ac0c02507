/*
 * Adds resources to an existing package by writing behind its old end, then switching six header
 * words over to the new index and hole list. appendChecked drives it: readLayout loads and checks
 * the old index, holes and compression directory, merge drops from them what the new resources
 * replace, and Tail gathers the new bytes and hands out their offsets. Space given up by replaced
 * data and by the old index, directory and hole list is listed as holes, not reused. Problems
 * found on the way are thrown as Refusal, which appendToPackage rewords with the package's name.
 */
#include "formats/package/package_append.h"

#include "formats/binary_reader.h"
#include "formats/package/dbpf_layout.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

namespace wrn::dbpf {

namespace {

constexpr std::uint64_t kLargestIndex = 67'108'864; // also the largest directory
// At 8 bytes a hole, this many take 67,108,864 bytes, the same as kLargestIndex. Both limits keep
// a broken header from asking for a huge buffer.
constexpr std::uint64_t kMostHoles = 8'388'608;
constexpr std::uint64_t kLargestFile = 4'294'967'295;

struct Entry {
    ResourceKey key;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

struct Region {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

struct DirectoryRecord {
    ResourceKey key;
    std::uint32_t decompressedSize = 0;
};

// A type of its own, so that appendToPackage rewords these refusals alone and lets other
// exceptions, such as a failed allocation, pass unchanged.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void refuse(const char* reason) { throw Refusal(reason); }

// The open package file; closed on every way out.
class File {
public:
    explicit File(const std::filesystem::path& path) : descriptor(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        if (descriptor < 0) refuse("it can't be opened for writing");
    }
    ~File() { ::close(descriptor); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Allocates the whole size before reading, so readLayout holds the index, the hole list and
    // the directory to their limits before it calls this.
    std::vector<std::uint8_t> read(std::uint64_t offset, std::uint64_t size) const {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        if (!transfer(offset, bytes, Direction::In)) refuse("it can't be read");
        return bytes;
    }

    bool write(std::uint64_t offset, std::vector<std::uint8_t>& bytes) const {
        return transfer(offset, bytes, Direction::Out);
    }

    bool sync() const { return ::fsync(descriptor) == 0; }
    // Best effort: if cutting fails, the extra bytes stay behind the old end, where the old index
    // doesn't point.
    void cut(std::uint64_t size) const {
        [[maybe_unused]] int ignored = ::ftruncate(descriptor, static_cast<off_t>(size));
    }

private:
    enum class Direction { In, Out };

    bool transfer(std::uint64_t offset, std::vector<std::uint8_t>& bytes, Direction direction) const {
        std::size_t done = 0;
        // A call may move fewer bytes than asked, so the loop goes on from `done`. An interrupted
        // call is repeated from the same place; zero bytes moved, which for a read means the file
        // has ended, counts as failure.
        while (done < bytes.size()) {
            off_t at = static_cast<off_t>(offset + done);
            ssize_t moved = direction == Direction::In
                                ? ::pread(descriptor, bytes.data() + done, bytes.size() - done, at)
                                : ::pwrite(descriptor, bytes.data() + done, bytes.size() - done, at);
            if (moved < 0 && errno == EINTR) continue;
            if (moved <= 0) return false;
            done += static_cast<std::size_t>(moved);
        }
        return true;
    }

    int descriptor;
};

// Braced initialisers run left to right, so the words are taken in file order. A narrow key has no
// fourth word and leaves instanceHigh at 0.
ResourceKey readKey(BinaryReader& reader, Width width) {
    ResourceKey key{reader.u32(), reader.u32(), reader.u32(), 0};
    if (width == Width::Wide) key.instanceHigh = reader.u32();
    return key;
}

// Everything the append works from, read and checked before anything is written.
struct Layout {
    std::uint64_t fileSize = 0;
    Width width = Width::Narrow;
    std::vector<std::uint8_t> header;
    std::vector<Entry> entries;
    std::vector<Region> holes;
    std::vector<DirectoryRecord> records;
    std::optional<Entry> directory;
};

std::uint32_t wordAt(const std::vector<std::uint8_t>& header, std::size_t offset) {
    BinaryReader reader{header};
    reader.skip(offset);
    return reader.u32();
}

Layout readLayout(const File& file, std::uint64_t fileSize, std::span<const StoredResource> resources) {
    Layout layout;
    layout.fileSize = fileSize;
    layout.header = file.read(0, kHeaderSize);
    const auto& header = layout.header;
    if (!std::equal(header.begin(), header.begin() + 4, "DBPF") || wordAt(header, 4) != 1) {
        refuse("it is not a version 1 package");
    }
    std::uint32_t indexMinor = wordAt(header, 60);
    if (wordAt(header, 32) != 7 || (indexMinor != 1 && indexMinor != 2)) refuse("its index is not version 7.1 or 7.2");
    layout.width = indexMinor == 2 ? Width::Wide : Width::Narrow;
    std::uint64_t entrySize = indexMinor == 2 ? 24 : 20;
    // Worked out in 64 bits so that a broken count can't wrap: 178,956,971 wide entries make
    // 4,294,967,304 bytes, which the limit below refuses, while 32 bits would wrap to 8.
    std::uint64_t indexBytes = entrySize * wordAt(header, 36);
    std::uint64_t indexOffset = wordAt(header, 40);
    std::uint64_t holeCount = wordAt(header, 48);
    std::uint64_t holeOffset = wordAt(header, 52);
    if (indexBytes > kLargestIndex || holeCount > kMostHoles || indexOffset + indexBytes > fileSize ||
        (holeCount != 0 && holeOffset + 8 * holeCount > fileSize)) {
        refuse("its index or hole list is broken");
    }
    bool anyInstanceHigh = std::any_of(resources.begin(), resources.end(),
                                       [](const StoredResource& resource) { return resource.key.instanceHigh != 0; });
    // The package keeps its entry width, so a narrow index would have to drop a non-zero
    // instance-high word and file the resource under another key.
    if (layout.width == Width::Narrow && anyInstanceHigh) refuse("its index has no instance-high fields");

    std::vector<std::uint8_t> index = file.read(indexOffset, indexBytes);
    BinaryReader entries{index};
    while (entries.left() > 0) {
        Entry entry{readKey(entries, layout.width), entries.u32(), entries.u32()};
        if (std::uint64_t(entry.offset) + entry.size > fileSize) refuse("a resource lies outside the file");
        layout.entries.push_back(entry);
    }
    if (holeCount != 0) {
        std::vector<std::uint8_t> list = file.read(holeOffset, 8 * holeCount);
        BinaryReader holes{list};
        while (holes.left() > 0)
            layout.holes.push_back(Region{holes.u32(), holes.u32()});
    }
    auto directory = std::find_if(layout.entries.begin(), layout.entries.end(),
                                  [](const Entry& entry) { return entry.key.type == kCompressionDirectoryType; });
    if (directory != layout.entries.end()) {
        // The loop over the entries has already shown that the directory lies inside the file;
        // this bounds the buffer it is read into.
        if (directory->size > kLargestIndex) refuse("its compression directory is broken");
        layout.directory = *directory;
        std::vector<std::uint8_t> bytes = file.read(directory->offset, directory->size);
        BinaryReader records{bytes};
        std::size_t recordSize = layout.width == Width::Wide ? 20 : 16;
        // Only whole records are taken: 35 bytes in a narrow package give two 16-byte records, and
        // the last 3 bytes are ignored.
        while (records.left() >= recordSize)
            layout.records.push_back({readKey(records, layout.width), records.u32()});
    }
    return layout;
}

// Builds the bytes that go behind the old end: resources, directory, index, hole list.
class Tail {
public:
    explicit Tail(std::uint64_t oldSize) : oldSize(oldSize) {}

    // Returns where the piece will lie in the finished file: with an old size of 1,000 and 200
    // bytes gathered, the next piece gets offset 1,200. That holds only if `bytes` is later
    // written as one block at oldSize. The limit is tested before the cast, so each offset fits
    // its 32-bit field.
    std::uint32_t append(std::span<const std::uint8_t> piece) {
        if (oldSize + bytes.size() + piece.size() > kLargestFile) refuse("it would grow past 4 GB");
        std::uint32_t offset = static_cast<std::uint32_t>(oldSize + bytes.size());
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        return offset;
    }

    std::uint64_t oldSize;
    std::vector<std::uint8_t> bytes;
};

// Takes out every old index entry and directory record that has a new resource's key, and adds a
// record for each compressed resource. The places of removed entries go to `replaced`, as their
// bytes stay in the file. Replacing an unlisted resource with an uncompressed one leaves
// directoryChanged alone, so the old directory can stay where it is.
void merge(Layout& layout, std::span<const StoredResource> resources, std::vector<Region>& replaced,
           bool& directoryChanged) {
    for (const StoredResource& resource : resources) {
        if (resource.key.type == kCompressionDirectoryType)
            refuse("the compression directory can't be added as a resource");
        std::size_t recordsBefore = layout.records.size();
        std::erase_if(layout.records, [&](const DirectoryRecord& record) { return record.key == resource.key; });
        if (resource.compressed) {
            layout.records.push_back({resource.key, resource.decompressedSize});
            directoryChanged = true;
        } else if (layout.records.size() != recordsBefore) {
            directoryChanged = true;
        }
        std::erase_if(layout.entries, [&](const Entry& entry) {
            if (entry.key != resource.key) return false;
            replaced.push_back({entry.offset, entry.size});
            return true;
        });
    }
}

void appendChecked(const std::filesystem::path& path, std::span<const StoredResource> resources) {
    std::error_code error;
    std::uint64_t fileSize = std::filesystem::file_size(path, error);
    if (error || fileSize < kHeaderSize) refuse("it is missing or shorter than a header");
    std::unordered_set<ResourceKey, ResourceKeyHash> keys;
    // merge removes only entries of the old index, so two new resources with one key would both
    // end up in the new one.
    for (const StoredResource& resource : resources) {
        if (!keys.insert(resource.key).second) refuse("a resource is added twice");
    }
    File file(path);
    Layout layout = readLayout(file, fileSize, resources);

    std::vector<Region> replaced;
    bool directoryChanged = false;
    merge(layout, resources, replaced, directoryChanged);

    Tail tail(fileSize);
    std::vector<Entry> added;
    for (const StoredResource& resource : resources) {
        added.push_back({resource.key, tail.append(resource.bytes), static_cast<std::uint32_t>(resource.bytes.size())});
    }
    std::vector<Region> oldDirectory;
    // The directory is written anew as a whole or not touched. When its last record has gone, its
    // entry is dropped and none takes its place. A rewritten directory keeps its old key; a first
    // one gets kDirectoryKey.
    if (directoryChanged) {
        if (layout.directory) oldDirectory.push_back({layout.directory->offset, layout.directory->size});
        std::erase_if(layout.entries, [](const Entry& entry) { return entry.key.type == kCompressionDirectoryType; });
        if (!layout.records.empty()) {
            BinaryWriter records;
            for (const DirectoryRecord& record : layout.records) {
                appendDirectoryRecord(records, record.key, record.decompressedSize, layout.width);
            }
            ResourceKey key = layout.directory ? layout.directory->key : kDirectoryKey;
            added.push_back({key, tail.append(records.bytes), static_cast<std::uint32_t>(records.bytes.size())});
        }
    }

    std::vector<Region> holes = layout.holes;
    holes.insert(holes.end(), replaced.begin(), replaced.end());
    holes.insert(holes.end(), oldDirectory.begin(), oldDirectory.end());
    // The old index and hole list become holes too, since both are written anew in the tail.
    holes.push_back({wordAt(layout.header, 40), wordAt(layout.header, 44)});
    if (wordAt(layout.header, 48) != 0) {
        holes.push_back({wordAt(layout.header, 52), wordAt(layout.header, 56)});
    }
    std::erase_if(holes, [](const Region& hole) { return hole.size == 0; });

    BinaryWriter index;
    layout.entries.insert(layout.entries.end(), added.begin(), added.end());
    for (const Entry& entry : layout.entries)
        appendIndexEntry(index, entry.key, entry.offset, entry.size, layout.width);
    std::uint32_t indexOffset = tail.append(index.bytes);
    BinaryWriter holeList;
    for (const Region& hole : holes) {
        holeList.u32(hole.offset);
        holeList.u32(hole.size);
    }
    std::uint32_t holeOffset = holes.empty() ? 0 : tail.append(holeList.bytes);

    // The tail must be on disk before the header points at it, and the header after.
    if (!file.write(fileSize, tail.bytes) || !file.sync()) {
        // The header still describes the old package, so cutting the tail off restores the file.
        file.cut(fileSize);
        refuse("its new resources can't be written");
    }
    BinaryWriter words;
    for (std::uint32_t word : {static_cast<std::uint32_t>(layout.entries.size()), indexOffset,
                               static_cast<std::uint32_t>(index.bytes.size()), static_cast<std::uint32_t>(holes.size()),
                               holeOffset, static_cast<std::uint32_t>(holeList.bytes.size())}) {
        words.u32(word);
    }
    // The six words fill bytes 36 to 59 in one write. If this fails the tail is not cut off,
    // because the header on disk may already point into it.
    if (!file.write(36, words.bytes) || !file.sync()) refuse("its header can't be written");
}

} // namespace

void appendToPackage(const std::filesystem::path& path, std::span<const StoredResource> resources) {
    if (resources.empty()) return;
    try {
        appendChecked(path, resources);
    } catch (const Refusal& refusal) {
        throw std::runtime_error("package " + path.filename().string() + " can't be added to: " + refusal.what());
    }
}

} // namespace wrn::dbpf
