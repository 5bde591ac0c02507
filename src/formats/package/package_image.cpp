/*
 * Reads a whole package into a PackageImage, writes an image back as bytes, and checks that the
 * two agree. readImage keeps the resources in index order with their stored bytes, and notes
 * separately the order of the data, the directory's places and its key order, so that writeImageTo
 * can lay everything out the same way again. That output goes through ImageOutput, which either
 * collects the bytes or compares them with given ones. verifyImage reads written bytes afresh
 * against the image meant, and verifyPackage adds a rewrite that must match byte for byte.
 * checkImage guards both reading and writing.
 */
#include "formats/package/package_image.h"

#include "formats/package/dbpf_failure.h"
#include "formats/package/dbpf_layout.h"
#include "formats/package/qfs.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace wrn::dbpf {

namespace {

// Marks the compression directory's slot in readImage's resourceAt, where other slots hold a
// resource number.
constexpr std::size_t kNoResource = std::numeric_limits<std::size_t>::max();

// One non-zero instance-high word makes the whole index and directory wide. writeImageTo and
// verifyImage both ask this, so they agree on the width.
bool anyWide(const std::vector<StoredResource>& resources) {
    return std::any_of(resources.begin(), resources.end(),
                       [](const StoredResource& resource) { return resource.key.instanceHigh != 0; });
}

bool anyCompressed(const std::vector<StoredResource>& resources) {
    return std::any_of(resources.begin(), resources.end(),
                       [](const StoredResource& resource) { return resource.compressed; });
}

// Keeps just the order of the keys, which directoryBytes needs to write the records back in that
// order. The sizes are skipped because resourceOf takes them from the index entries, and a partial
// record at the end is ignored.
std::vector<ResourceKey> directoryKeysOf(std::span<const std::uint8_t> bytes, std::uint32_t indexMinorVersion) {
    bool wide = indexMinorVersion == 2;
    std::size_t recordSize = wide ? 20 : 16;
    std::vector<ResourceKey> keys;
    BinaryReader reader{bytes};
    while (reader.left() >= recordSize) {
        ResourceKey key{reader.u32(), reader.u32(), reader.u32(), 0};
        if (wide) key.instanceHigh = reader.u32();
        reader.skip(4);
        keys.push_back(key);
    }
    return keys;
}

// Keeps the stored bytes as they are, so a rewrite doesn't compress anything again. A compressed
// resource is unpacked only to compare its size with the listed one; a listed resource without the
// QFS signature is refused.
StoredResource resourceOf(Package& package, const IndexEntry& entry) {
    StoredResource resource{entry.key, package.readRaw(entry), entry.compressed,
                            entry.compressed ? entry.decompressedSize : entry.size};
    if (!resource.compressed) return resource;
    if (!qfs::isCompressed(resource.bytes)) fail("a compressed resource does not unpack to its listed size");
    if (qfs::decompress(resource.bytes).size() != resource.decompressedSize) {
        fail("decompressed size differs from the compression directory");
    }
    return resource;
}

// Stable by stored offset, then size: equal pairs keep index order.
std::vector<std::size_t> entriesInDataOrder(const std::vector<IndexEntry>& entries) {
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    // Entries at offsets 300, 96 and 200 give the order 1, 2, 0. With size as the second key, an
    // empty entry comes before a filled one at the same offset.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(entries[a].offset, entries[a].size) < std::pair(entries[b].offset, entries[b].size);
    });
    return order;
}

// Where a written image goes: into bytes of its own, or compared as it goes with the bytes it must equal, so
// that checking a package never holds a second copy of it.
class ImageOutput {
public:
    ImageOutput() = default;
    explicit ImageOutput(std::span<const std::uint8_t> expected) : expected(expected), comparing(true) {}

    void reserve(std::uint64_t total) {
        // A total past 32 bits gets no reservation, since append will refuse it anyway.
        if (!comparing && total <= std::numeric_limits<std::uint32_t>::max()) bytes.reserve(total);
    }
    // The header goes in last, once the index's place is known.
    void skipHeader() {
        if (!comparing) bytes.resize(kHeaderSize);
        position = kHeaderSize;
    }
    void append(std::span<const std::uint8_t> part) {
        // Subtracting from the limit avoids overflow in the test. As position never passes the
        // 32-bit maximum, the cast in size() loses nothing.
        if (std::numeric_limits<std::uint32_t>::max() - position < part.size()) {
            fail("the package would be larger than 4 GB");
        }
        if (comparing) {
            // The length is tested before the iterator is formed, so output longer than the
            // expected bytes isn't compared past their end. After a mismatch the comparing stops,
            // but position still advances because the offsets are taken from it.
            matches = matches && position + part.size() <= expected.size() &&
                      std::equal(part.begin(), part.end(), expected.begin() + static_cast<std::ptrdiff_t>(position));
        } else {
            bytes.insert(bytes.end(), part.begin(), part.end());
        }
        position += part.size();
    }
    // Needs skipHeader first, which makes the room that the header is copied into. It leaves
    // position alone.
    void putHeader(std::span<const std::uint8_t, kHeaderSize> header) {
        if (comparing) {
            matches =
                matches && expected.size() >= kHeaderSize && std::equal(header.begin(), header.end(), expected.begin());
        } else {
            std::copy(header.begin(), header.end(), bytes.begin());
        }
    }
    std::uint32_t size() const { return static_cast<std::uint32_t>(position); }
    // Only when comparing: whether everything written equals the expected bytes, and all of them.
    bool matched() const { return matches && position == expected.size(); }

    std::vector<std::uint8_t> bytes;

private:
    std::span<const std::uint8_t> expected;
    bool comparing = false;
    bool matches = true;
    std::uint64_t position = 0;
};

// Records follow directoryKeys first, then resource order for compressed resources not yet
// written. With compressed resources A, B, C and directoryKeys B, X, A, where X has no resource,
// the records are B, A, C. A key listed twice is written once.
std::vector<std::uint8_t> directoryBytes(const PackageImage& image, Width width) {
    std::unordered_set<ResourceKey, ResourceKeyHash> written;
    BinaryWriter records;
    auto put = [&](const StoredResource& resource) {
        if (resource.compressed && written.insert(resource.key).second) {
            appendDirectoryRecord(records, resource.key, resource.decompressedSize, width);
        }
    };
    // The first resource of each key, as a search from the front would find it, without searching per key.
    std::unordered_map<ResourceKey, const StoredResource*, ResourceKeyHash> firstOfKey;
    firstOfKey.reserve(image.resources.size());
    for (const StoredResource& resource : image.resources)
        firstOfKey.try_emplace(resource.key, &resource);
    for (const ResourceKey& key : image.directoryKeys) {
        auto listed = firstOfKey.find(key);
        if (listed != firstOfKey.end()) put(*listed->second);
    }
    for (const StoredResource& resource : image.resources)
        put(resource);
    return std::move(records.bytes);
}

// 64-bit fields, so that adding an offset and a size taken from 32-bit fields can't wrap.
struct Region {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The header, the index and every entry's bytes lie inside the file and apart from each other; the compression
// directory holds whole records. An entry that covers another would pass every check of keys and bytes.
void checkLayout(const Package& package) {
    const Header& header = package.header;
    std::size_t recordSize = header.indexMinorVersion == 2 ? 20 : 16;
    std::vector<Region> regions = {{0, kHeaderSize}, {header.indexOffset, header.indexSize}};
    for (const IndexEntry& entry : package.entries) {
        if (entry.key.type == kCompressionDirectoryType && entry.size % recordSize != 0) {
            fail("check: the compression directory is not a whole number of records");
        }
        regions.push_back({entry.offset, entry.size});
    }
    for (const Region& region : regions) {
        if (region.offset + region.size > package.fileSize)
            fail("check: a resource or the index lies outside the file");
    }
    std::sort(regions.begin(), regions.end(), [](const Region& a, const Region& b) {
        return std::pair(a.offset, a.size) < std::pair(b.offset, b.size);
    });
    // Once sorted, checking neighbours is enough to find an overlap. Regions of 50 bytes at 96 and
    // 20 bytes at 140 fail, as 96 + 50 is 146; a second region at 146 would pass. An empty region
    // sorts before a filled one at its offset, so it doesn't count as overlapping it.
    for (std::size_t i = 1; i < regions.size(); ++i) {
        if (regions[i - 1].offset + regions[i - 1].size > regions[i].offset)
            fail("check: two regions of the package overlap");
    }
}

} // namespace

PackageImage readImage(std::span<const std::uint8_t> bytes) {
    Package package(bytes);
    if (package.appleDouble) fail("an AppleDouble file is not a package");
    PackageImage image;
    std::copy_n(bytes.begin(), kHeaderSize, image.header.begin());

    std::uint64_t storedTotal = 0;
    for (const IndexEntry& entry : package.entries)
        storedTotal += entry.size;
    // Tested before any resource is copied, so entries that cover the same bytes many times can't
    // make the image's copies outgrow the package.
    if (storedTotal > bytes.size()) fail("resources share bytes");

    // Maps index positions to resource numbers. An index of A, directory, B gives 0, kNoResource,
    // 1 and a directoryIndexPlace of 1. If B is stored first, then A, then the directory,
    // dataOrder becomes 1, 0 and directoryDataPlace 2.
    std::vector<std::size_t> resourceAt(package.entries.size(), kNoResource);
    bool directorySeen = false;
    for (std::size_t i = 0; i < package.entries.size(); ++i) {
        const IndexEntry& entry = package.entries[i];
        if (entry.key.type != kCompressionDirectoryType) {
            resourceAt[i] = image.resources.size();
            image.resources.push_back(resourceOf(package, entry));
            continue;
        }
        if (directorySeen) fail("more than one compression directory");
        directorySeen = true;
        image.directoryIndexPlace = image.resources.size();
        image.directoryKeys = directoryKeysOf(package.readRaw(entry), package.header.indexMinorVersion);
    }
    // Without a directory both places are set behind the last resource, which checkImage accepts.
    if (!directorySeen) image.directoryIndexPlace = image.directoryDataPlace = image.resources.size();

    for (std::size_t position : entriesInDataOrder(package.entries)) {
        if (resourceAt[position] == kNoResource) {
            image.directoryDataPlace = image.dataOrder.size();
        } else {
            image.dataOrder.push_back(resourceAt[position]);
        }
    }
    checkImage(image);
    return image;
}

void checkImage(const PackageImage& image) {
    std::size_t count = image.resources.size();
    std::vector<bool> named(count, false);
    // With as many names as resources, all in range and none repeated, each resource is named
    // once. For three resources, 0, 2, 2 fails at the second 2. The range is tested before `named`
    // is indexed.
    bool orderValid = image.dataOrder.size() == count;
    for (std::size_t index : image.dataOrder) {
        if (!orderValid) break;
        orderValid = index < count && !named[index];
        if (orderValid) named[index] = true;
    }
    if (!orderValid) fail("the data order does not name every resource once");
    if (image.directoryIndexPlace > count || image.directoryDataPlace > count) {
        fail("the compression directory's place lies past the resources");
    }
    std::unordered_set<ResourceKey, ResourceKeyHash> keys;
    for (const StoredResource& resource : image.resources) {
        // The directory is rebuilt from the resources' compressed flags, so it may not appear
        // among them as well.
        if (resource.key.type == kCompressionDirectoryType) fail("a resource has the compression directory's type");
        if (!keys.insert(resource.key).second) fail("two resources have one key");
        if (resource.compressed && !qfs::isCompressed(resource.bytes)) {
            fail("a resource marked compressed holds no compressed data");
        }
    }
}

namespace {

void writeImageTo(const PackageImage& image, ImageOutput& output) {
    // Must come first: the loops below index by dataOrder without checks of their own, and a
    // directory place past the resources would never be reached.
    checkImage(image);
    Width width = anyWide(image.resources) ? Width::Wide : Width::Narrow;
    bool withDirectory = anyCompressed(image.resources);
    std::vector<std::uint8_t> directory = withDirectory ? directoryBytes(image, width) : std::vector<std::uint8_t>{};
    std::size_t count = image.resources.size();
    std::size_t entryCount = count + (withDirectory ? 1 : 0);
    std::size_t entrySize = width == Width::Wide ? 24 : 20;

    std::uint64_t total = kHeaderSize + directory.size() + std::uint64_t(entrySize) * entryCount;
    for (const StoredResource& resource : image.resources)
        total += resource.bytes.size();
    output.reserve(total);
    output.skipHeader();
    std::vector<std::uint32_t> offsets(count);
    std::uint32_t directoryOffset = 0;
    // Runs one step past the last resource so that a directory placed behind all of them is still
    // written: with two resources and place 2, it goes out at i = 2. Offsets are stored by
    // resource number, not by data order, because the index below runs in resource order.
    for (std::size_t i = 0; i <= count; ++i) {
        if (withDirectory && i == image.directoryDataPlace) {
            directoryOffset = output.size();
            output.append(directory);
        }
        if (i == count) break;
        std::size_t resource = image.dataOrder[i];
        offsets[resource] = output.size();
        output.append(image.resources[resource].bytes);
    }

    std::uint32_t indexOffset = output.size();
    BinaryWriter index;
    for (std::size_t j = 0; j <= count; ++j) {
        if (withDirectory && j == image.directoryIndexPlace) {
            appendIndexEntry(index, kDirectoryKey, directoryOffset, static_cast<std::uint32_t>(directory.size()),
                             width);
        }
        if (j == count) break;
        const StoredResource& resource = image.resources[j];
        appendIndexEntry(index, resource.key, offsets[j], static_cast<std::uint32_t>(resource.bytes.size()), width);
    }
    output.append(index.bytes);

    // Starting from the image's header carries over whatever putHeaderWords doesn't set.
    std::array<std::uint8_t, kHeaderSize> header = image.header;
    putHeaderWords(header, static_cast<std::uint32_t>(entryCount), indexOffset,
                   static_cast<std::uint32_t>(index.bytes.size()), width);
    output.putHeader(header);
}

} // namespace

std::vector<std::uint8_t> writeImage(const PackageImage& image) {
    ImageOutput output;
    writeImageTo(image, output);
    return std::move(output.bytes);
}

// Relies on writeImageTo writing index entries in resource order: `i` walks the image's resources
// while the directory's entry is skipped. The layout is checked before the contents, because
// overlapping entries could each still show the right bytes.
void verifyImage(std::span<const std::uint8_t> bytes, const PackageImage& image) {
    Package package(bytes);
    const Header& header = package.header;
    if (package.appleDouble || header.majorVersion != 1 || header.minorVersion != 2 || header.indexMajorVersion != 7 ||
        header.holeCount != 0) {
        fail("check: the written header is not the one meant");
    }
    if (header.indexMinorVersion != (anyWide(image.resources) ? 2u : 1u)) {
        fail("check: the written index version is not the one meant");
    }
    checkLayout(package);
    bool withDirectory = anyCompressed(image.resources);
    if (package.entries.size() != image.resources.size() + (withDirectory ? 1 : 0)) {
        fail("check: the written package holds a different number of resources");
    }
    std::size_t i = 0;
    for (const IndexEntry& entry : package.entries) {
        if (entry.key.type == kCompressionDirectoryType) {
            if (!withDirectory) fail("check: a compression directory was written where none was meant");
            continue;
        }
        // The entry count alone doesn't settle this. For three resources with a directory, four
        // entries without a directory among them reach i = 3 here, while two directories and two
        // resources end with i = 2 and fail after the loop.
        if (i >= image.resources.size()) fail("check: the written index has an extra entry");
        const StoredResource& meant = image.resources[i];
        if (entry.key != meant.key || entry.compressed != meant.compressed) {
            fail("check: a written index entry differs from the one meant");
        }
        std::vector<std::uint8_t> stored = package.readRaw(entry);
        if (stored != meant.bytes) fail("check: a written resource's bytes differ from the ones meant");
        if (meant.compressed && qfs::decompress(stored).size() != meant.decompressedSize) {
            fail("check: a written resource does not unpack to its size");
        }
        ++i;
    }
    if (i < image.resources.size()) fail("check: the written index lacks entries");
}

// The rewrite packs header, data and index with no gaps, so unused bytes between or behind the
// parts fail here, as do directory records that are repeated or have no resource.
void verifyPackage(std::span<const std::uint8_t> bytes) {
    PackageImage image = readImage(bytes);
    verifyImage(bytes, image);
    ImageOutput rewritten(bytes);
    writeImageTo(image, rewritten);
    if (!rewritten.matched()) fail("check: the package does not write back as the same bytes");
}

} // namespace wrn::dbpf
