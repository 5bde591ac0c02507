/*
 * Tests Package, which reads DBPF containers from bytes in memory or from a path: the header, the
 * index, the compression directory that marks entries as compressed, and the resources.
 * RawPackageBuilder makes the input, and its fields can be set to values that disagree with the
 * contents. For packages opened by path the tests also check that no descriptor stays open between
 * opening and reading, and that FIFOs and folders are refused without waiting. Package::withTypes,
 * which keeps the entries of chosen types, is compared with the whole package as its reference.
 */
#include "formats/package/dbpf_package.h"

#include "formats/package/qfs.h"
#include "support/failure.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <span>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace wrn::dbpf {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::RawPackageBuilder;

using test::failureOf;

// Counts the entries of /proc/self/fd, so it needs Linux. The iterator's own descriptor is in the
// total as well; that adds the same one to each reading and cancels when two readings are
// compared.
std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(DbpfPackage, readsStoredAndCompressedResources) {
    Bytes text = test::bytesOf("a resource that repeats, a resource that repeats, a resource that repeats");
    Bytes packed = qfs::compress(text);
    RawPackageBuilder builder;
    builder.add(0x10, 0x20, 0x30, test::bytesOf("plain"));
    builder.add(0x11, 0x21, 0x31, packed);
    // The directory record carries the size after decompression, and this listing is what makes
    // the second entry count as compressed. The directory is an entry too, so the index count is
    // 3.
    builder.addCompressionDirectory({{0x11, 0x21, 0x31, 0, static_cast<std::uint32_t>(text.size())}});
    Package package(builder.build());

    EXPECT_EQ(package.header.majorVersion, 1u);
    EXPECT_EQ(package.header.indexCount, 3u);
    ASSERT_EQ(package.entries.size(), 3u);
    EXPECT_EQ(package.entries[0].key, (ResourceKey{0x10, 0x20, 0x30, 0}));
    EXPECT_EQ(package.entries[0].offset, 96u);
    EXPECT_FALSE(package.entries[0].compressed);
    EXPECT_EQ(package.read(package.entries[0]), test::bytesOf("plain"));
    EXPECT_TRUE(package.entries[1].compressed);
    EXPECT_EQ(package.entries[1].decompressedSize, text.size());
    EXPECT_EQ(package.readRaw(package.entries[1]), packed);
    EXPECT_EQ(package.read(package.entries[1]), text);
    EXPECT_FALSE(package.entries[2].compressed);
}

// Made from a span it reads the caller's bytes where they lie; given a vector it keeps that vector's bytes.
TEST(DbpfPackage, readsBytesItIsGivenWithoutCopyingThem) {
    RawPackageBuilder builder;
    builder.add(0x10, 0x20, 0x30, test::bytesOf("plain"));
    Bytes bytes = builder.build();
    Package inPlace{std::span<const std::uint8_t>(bytes)};
    // Byte 96 is the first of the resource, right after the header. The change is made after
    // opening and must still be seen, so the caller's vector has to outlive inPlace and must not
    // be reallocated.
    bytes[96] = 'P';
    EXPECT_EQ(inPlace.read(inPlace.entries[0]), test::bytesOf("Plain")) << "read from the caller's bytes";

    Package kept(std::move(bytes));
    Package moved(std::move(kept));
    EXPECT_EQ(moved.read(moved.entries[0]), test::bytesOf("Plain"));
    // Three bytes are left at that offset and four are asked for. A read of length 0 is fine and
    // gives an empty vector.
    EXPECT_EQ(failureOf([&] { moved.readBytes(moved.fileSize - 3, 4); }), "DBPF: read lies outside the file");
    EXPECT_EQ(moved.readBytes(96, 0), Bytes{});
}

TEST(DbpfPackage, readsInstanceHighFromWideEntries) {
    RawPackageBuilder builder;
    builder.indexMinorVersion = 2;
    builder.add({1, 2, 3, 0xABCD0123, test::bytesOf("wide"), {}, {}});
    Bytes packed = qfs::compress(test::bytesOf("wide wide wide wide"));
    builder.add({1, 2, 4, 7, packed, {}, {}});
    // 19 is the length of the unpacked text: four words of 4 letters and three spaces. With wide
    // entries the directory records carry the high instance word too, and the 7 must match for the
    // entry to count as compressed.
    builder.addCompressionDirectory({{1, 2, 4, 7, 19}});
    Package package(builder.build());
    ASSERT_EQ(package.entries.size(), 3u);
    EXPECT_EQ(package.entries[0].key, (ResourceKey{1, 2, 3, 0xABCD0123}));
    EXPECT_EQ(package.read(package.entries[0]), test::bytesOf("wide"));
    EXPECT_EQ(package.read(package.entries[1]), test::bytesOf("wide wide wide wide"));
}

// With header minor version 0 the index minor version reads as 1 whatever it says; any accepted value
// but 2 gives 20-byte entries.
TEST(DbpfPackage, indexMinorVersionDecidesTheEntrySize) {
    struct Case {
        std::uint32_t minor;
        std::uint32_t indexMinor;
        std::uint32_t readIndexMinor;
    };
    for (Case c : {Case{0, 0, 1}, Case{0, 2, 1}, Case{1, 3, 3}, Case{2, 1, 1}}) {
        RawPackageBuilder builder;
        builder.minorVersion = c.minor;
        builder.indexMinorVersion = c.readIndexMinor; // lays the entries out as the reader will take them
        builder.add(5, 6, 7, test::bytesOf("x"));
        Bytes bytes = builder.build();
        // Byte 60 of the header holds the index minor version. It is patched after building
        // because the builder would otherwise lay out the entries by the stored value: for header
        // minor 0 and stored 2 they must still be 20 bytes.
        test::putU32(bytes, 60, c.indexMinor);
        Package package(bytes);
        EXPECT_EQ(package.header.indexMinorVersion, c.readIndexMinor) << c.minor << "." << c.indexMinor;
        ASSERT_EQ(package.entries.size(), 1u);
        EXPECT_EQ(package.entries[0].key, (ResourceKey{5, 6, 7, 0}));
        EXPECT_EQ(package.read(package.entries[0]), test::bytesOf("x"));
    }
}

TEST(DbpfPackage, emptyIndexIsNotLookedAt) {
    RawPackageBuilder builder;
    builder.indexCount = 0;
    // The offset lies far outside the file. With a count of 0 it must not be checked, or the
    // package would be refused.
    builder.indexOffset = 0xFFFFFF00;
    Package package(builder.build());
    EXPECT_TRUE(package.entries.empty());
}

TEST(DbpfPackage, ignoresBytesAfterTheIndexEntries) {
    RawPackageBuilder builder;
    // The count in the header decides how many entries there are, so 13 spare bytes, less than one
    // entry, are neither an error nor another entry.
    builder.indexPadding = 13;
    builder.add(1, 1, 1, test::bytesOf("a"));
    Package package(builder.build());
    EXPECT_EQ(package.entries.size(), 1u);
}

TEST(DbpfPackage, onlyTheFirstCompressionDirectoryCounts) {
    Bytes text(300, 'z');
    Bytes packed = qfs::compress(text);
    RawPackageBuilder builder;
    builder.add(1, 1, 1, packed);
    builder.add(2, 2, 2, packed);
    // Two records for key 1 (the later wins) and one for a key no entry has.
    builder.addCompressionDirectory({{1, 1, 1, 0, 5}, {9, 9, 9, 0, 77}, {1, 1, 1, 0, 300}});
    builder.addCompressionDirectory({{2, 2, 2, 0, 300}});
    Package package(builder.build());
    // Two resources and two directories. Key 1 ends with size 300, since its earlier listing of 5
    // is overridden, while key 2 is named in the second directory alone and so reads as the packed
    // bytes.
    ASSERT_EQ(package.entries.size(), 4u);
    EXPECT_TRUE(package.entries[0].compressed);
    EXPECT_EQ(package.entries[0].decompressedSize, 300u);
    EXPECT_EQ(package.read(package.entries[0]), text);
    EXPECT_FALSE(package.entries[1].compressed);
    EXPECT_EQ(package.read(package.entries[1]), packed);
    EXPECT_FALSE(package.entries[3].compressed);
}

// Keys that differ in one word only, high bits included, listed out of index order and some twice: each
// entry takes the last listing of exactly its own key.
TEST(DbpfPackage, eachEntryTakesTheLastListingOfItsOwnKey) {
    RawPackageBuilder builder;
    builder.indexMinorVersion = 2;
    std::vector<ResourceKey> keys;
    for (std::uint32_t bit : {0u, 1u, 16u, 31u})
        for (std::uint32_t word = 0; word < 4; ++word) {
            std::array<std::uint32_t, 4> values{7, 7, 7, 7};
            // Flips one bit of one word, so bit 31 in the first word gives {0x80000007, 7, 7, 7}.
            // Four bits in four words make 16 keys, and the plain {7, 7, 7, 7} is the seventeenth.
            values[word] ^= 1u << bit;
            keys.push_back({values[0], values[1], values[2], values[3]});
        }
    keys.push_back({7, 7, 7, 7});
    for (const ResourceKey& key : keys)
        builder.add({key.type, key.group, key.instance, key.instanceHigh, test::bytesOf("stored"), {}, {}});
    std::vector<test::RawCompressionRecord> listed;
    auto list = [&](std::size_t at, std::uint32_t size) {
        listed.push_back({keys[at].type, keys[at].group, keys[at].instance, keys[at].instanceHigh, size});
    };
    // Every third key, from the back, then again for every sixth with a new size.
    for (std::size_t at = keys.size(); at-- > 0;)
        if (at % 3 == 0) list(at, 100 + std::uint32_t(at));
    for (std::size_t at = 0; at < keys.size(); at += 6)
        list(at, 500 + std::uint32_t(at));
    listed.push_back({8, 8, 8, 8, 9}); // no entry has it
    builder.addCompressionDirectory(listed);
    Package package(builder.build());
    ASSERT_EQ(package.entries.size(), keys.size() + 1);
    for (std::size_t at = 0; at < keys.size(); ++at) {
        const IndexEntry& entry = package.entries[at];
        ASSERT_EQ(entry.key, keys[at]);
        // Position 6 was listed as 106 and then as 506, and the later one wins; position 3 has
        // 103; position 1 was not listed and keeps 6, the stored length of its bytes.
        std::uint32_t expected = at % 6 == 0 ? 500 + std::uint32_t(at) : at % 3 == 0 ? 100 + std::uint32_t(at) : 6;
        EXPECT_EQ(entry.compressed, at % 3 == 0) << at;
        EXPECT_EQ(entry.decompressedSize, expected) << at;
    }
}

TEST(DbpfPackage, listedEntryWithoutTheSignatureReadsAsStored) {
    RawPackageBuilder builder;
    builder.add(1, 1, 1, test::bytesOf("not packed at all"));
    builder.addCompressionDirectory({{1, 1, 1, 0, 4000}});
    Package package(builder.build());
    // The flag follows the directory, not the bytes. read still has to look at the bytes and,
    // without the compression signature, return them as they are and ignore the listed 4000.
    EXPECT_TRUE(package.entries[0].compressed);
    EXPECT_EQ(package.read(package.entries[0]), test::bytesOf("not packed at all"));
}

TEST(DbpfPackage, appleDoubleOpensWithNoEntries) {
    test::TempFolder folder;
    // These four bytes are the AppleDouble signature and the whole file, so it is shorter than a
    // DBPF header. Opening must notice them before it asks for a full header, and the header
    // fields stay 0.
    test::writeFile(folder / "._lot.package", Bytes{0x00, 0x05, 0x16, 0x07});
    Package package(folder / "._lot.package");
    EXPECT_TRUE(package.appleDouble);
    EXPECT_TRUE(package.entries.empty());
    EXPECT_EQ(package.header.majorVersion, 0u);
    EXPECT_EQ(Package::readHeaderOnly(folder / "._lot.package").indexCount, 0u);
}

TEST(DbpfPackage, readsHeaderOnly) {
    test::TempFolder folder;
    RawPackageBuilder builder;
    builder.add(1, 1, 1, test::bytesOf("a"));
    builder.add(1, 1, 2, test::bytesOf("b"));
    test::writeFile(folder / "a.package", builder.build());
    Header header = Package::readHeaderOnly(folder / "a.package");
    EXPECT_EQ(header.indexCount, 2u);
    // The index starts after the 96-byte header and two resources of one byte.
    EXPECT_EQ(header.indexOffset, 98u);
    EXPECT_EQ(header.indexMinorVersion, 1u);
}

TEST(DbpfPackage, holdsNoFileBetweenOpeningAndReadingOrAfterClose) {
    test::TempFolder folder;
    RawPackageBuilder builder;
    builder.add(1, 1, 1, test::bytesOf("first"));
    test::writeFile(folder / "a.package", builder.build());
    std::size_t before = openDescriptors();

    Package package(folder / "a.package");
    EXPECT_EQ(openDescriptors(), before);
    // Reading by path opens the file when needed. After close the descriptor must be gone, yet the
    // next read must work again by opening the file anew.
    EXPECT_EQ(package.read(package.entries[0]), test::bytesOf("first"));
    package.close();
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(package.read(package.entries[0]), test::bytesOf("first"));
    package.close();
    EXPECT_EQ(openDescriptors(), before);
}

TEST(DbpfPackage, readsAFileInAnyOrderAcrossReadAheadWindows) {
    test::TempFolder folder;
    RawPackageBuilder builder;
    std::vector<Bytes> resources;
    for (std::uint32_t i = 0; i < 300; ++i) {
        // Sizes run from 1000 to under 3000 bytes, about 600 KB in all, and the fill byte wraps at
        // 256. The differing sizes and fill bytes show it when a read returns a neighbour's data.
        resources.push_back(Bytes(1000 + (i * 37) % 2000, static_cast<std::uint8_t>(i)));
        builder.add(1, 1, i, resources.back());
    }
    test::writeFile(folder / "a.package", builder.build());
    Package package(folder / "a.package");
    ASSERT_EQ(package.entries.size(), resources.size());
    for (std::size_t i = 0; i < resources.size(); ++i)
        EXPECT_EQ(package.read(package.entries[i]), resources[i]) << i;
    for (std::size_t i = resources.size(); i-- > 0;)
        EXPECT_EQ(package.read(package.entries[i]), resources[i]) << i;
}

TEST(DbpfPackage, readsThroughAKnownSizeWithoutTheIndex) {
    test::TempFolder folder;
    RawPackageBuilder builder;
    builder.add(1, 1, 1, test::bytesOf("known"));
    Bytes bytes = builder.build();
    test::writeFile(folder / "a.package", bytes);
    // With the size given, opening does not load the index, so entries stays empty. Reads are
    // still bounded: starting at 96 and asking for the full length goes 96 bytes past the end.
    Package package(folder / "a.package", bytes.size());
    EXPECT_TRUE(package.entries.empty());
    EXPECT_EQ(package.readBytes(96, 5), test::bytesOf("known"));
    EXPECT_EQ(failureOf([&] { package.readBytes(96, bytes.size()); }), "DBPF: read lies outside the file");
}

TEST(DbpfPackage, packageFromBytesKeepsThemAfterClose) {
    RawPackageBuilder builder;
    builder.add(1, 1, 1, test::bytesOf("kept"));
    Package package(builder.build());
    package.close();
    EXPECT_EQ(package.read(package.entries[0]), test::bytesOf("kept"));
}

TEST(DbpfPackage, missingFileCannotBeOpened) {
    test::TempFolder folder;
    std::filesystem::path missing = folder / "missing.package";
    EXPECT_EQ(failureOf([&] { Package package(missing); }), "DBPF: cannot open " + missing.string());
}

// Opened on a thread of its own: a reader stuck on the FIFO is let go by a writer after half a minute, so the test
// fails instead of hanging.
std::string refusalWithinBound(const std::function<void()>& open, const std::filesystem::path& fifo) {
    std::future<std::string> opening = std::async(std::launch::async, [&] { return failureOf(open); });
    if (opening.wait_for(std::chrono::seconds(30)) == std::future_status::ready) return opening.get();
    // Opening the write end releases a reader that is blocked in open. O_NONBLOCK keeps this call
    // itself from waiting: with no reader there it fails, hence the check before close.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
    // The task uses open and the test's objects by reference, so it must have ended before this
    // function returns.
    opening.wait();
    return "still waiting for a writer after 30 s";
}

TEST(DbpfPackage, aFifoOrFolderIsRefusedAtOnce) {
    test::TempFolder folder;
    const std::filesystem::path fifo = folder / "named.package";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string refusal = "DBPF: cannot open " + fifo.string() + ": not a regular file";
    EXPECT_EQ(refusalWithinBound([&] { Package package(fifo); }, fifo), refusal);
    EXPECT_EQ(refusalWithinBound([&] { Package::withTypes(fifo, {}); }, fifo), refusal);
    EXPECT_EQ(refusalWithinBound([&] { Package::readHeaderOnly(fifo); }, fifo), refusal);
    EXPECT_EQ(refusalWithinBound([&] { Package(fifo, std::uint64_t{200}).readBytes(0, 4); }, fifo), refusal);
    EXPECT_EQ(failureOf([&] { Package package(folder.path()); }),
              "DBPF: cannot open " + folder.path().string() + ": not a regular file");
}

TEST(DbpfPackage, failedReadLeavesThePackageUsable) {
    RawPackageBuilder builder;
    builder.add({1, 1, 1, 0, test::bytesOf("inside"), {}, {}});
    // This entry claims a range reaching byte 4100 in a much smaller file. Opening succeeds
    // because the range is checked when the entry is read, and the error must not spoil the reads
    // that follow.
    builder.add({1, 1, 2, 0, {}, 100, 4000});
    Package package(builder.build());
    EXPECT_EQ(failureOf([&] { package.read(package.entries[1]); }), "DBPF: read lies outside the file");
    EXPECT_EQ(package.read(package.entries[0]), test::bytesOf("inside"));
}

// The entries of the given types and the directory's, in index order.
std::vector<IndexEntry> entriesOfTypes(const Package& package, const std::vector<std::uint32_t>& types) {
    std::vector<IndexEntry> kept;
    for (const IndexEntry& entry : package.entries)
        if (entry.key.type == kCompressionDirectoryType || std::ranges::count(types, entry.key.type))
            kept.push_back(entry);
    return kept;
}

void expectSameEntries(const std::vector<IndexEntry>& actual, const std::vector<IndexEntry>& expected) {
    // ASSERT_EQ leaves just this helper, not the calling test. It keeps the loop from indexing
    // past the end of the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t at = 0; at < actual.size(); ++at) {
        EXPECT_EQ(actual[at].key, expected[at].key) << at;
        EXPECT_EQ(actual[at].offset, expected[at].offset) << at;
        EXPECT_EQ(actual[at].size, expected[at].size) << at;
        EXPECT_EQ(actual[at].compressed, expected[at].compressed) << at;
        EXPECT_EQ(actual[at].decompressedSize, expected[at].decompressedSize) << at;
    }
}

// Types in runs and alone, a kept key twice in the index and twice in the directory, listings of kept and
// other types, one for no entry, a directory that lists itself and a second entry of the directory's type
// after others: opened for some types, each kept entry is as the whole package gives it.
TEST(DbpfPackage, openedForSomeTypesKeepsTheirEntriesAsTheWholePackageGivesThem) {
    for (std::uint32_t minorVersion : {1u, 2u}) {
        RawPackageBuilder builder;
        builder.indexMinorVersion = minorVersion;
        // Instance and high word come from the position, so position 3 has the key {9, 1, 3, 1}.
        // With index minor version 1 the high word is not stored, and both forms have to give the
        // same entries as the whole package.
        std::vector<std::uint32_t> types{5, 5, 5, 9, 5, 7, 7, 9, 8, 5, 9};
        for (std::uint32_t at = 0; at < types.size(); ++at)
            builder.add({types[at], 1, at % 4, at % 2, test::bytesOf("stored"), {}, {}});
        builder.add({9, 1, 3, 1, test::bytesOf("again"), {}, {}}); // the key of entry 3 once more
        builder.addCompressionDirectory({{9, 1, 3, 1, 40},
                                         {5, 1, 0, 0, 41},
                                         {8, 1, 0, 0, 42},
                                         {7, 1, 1, 1, 43},
                                         {9, 1, 3, 1, 44},
                                         {9, 9, 9, 0, 45},
                                         {kCompressionDirectoryType, 0xE86B1EEF, 0x286B1F03, 0, 46}});
        builder.add(5, 1, 9, test::bytesOf("after the directory"));
        builder.add(kCompressionDirectoryType, 2, 2, test::bytesOf("an ordinary entry"));
        builder.add(7, 1, 9, test::bytesOf("last"));
        test::TempFolder folder;
        test::writeFile(folder / "a.package", builder.build());
        Package whole(folder / "a.package");
        ASSERT_EQ(whole.entries[3].decompressedSize, 44u);
        ASSERT_EQ(whole.entries[12].decompressedSize, 46u); // the directory lists itself

        // The types are given out of index order, as an empty list and as a type that no entry
        // has. In the last two cases the entries of the directory's type remain.
        for (const std::vector<std::uint32_t>& kept : {std::vector<std::uint32_t>{9, 7}, {5}, {8, 9, 5, 7}, {}, {6}}) {
            SCOPED_TRACE(testing::Message() << "minor version " << minorVersion << ", " << kept.size() << " types");
            Package some = Package::withTypes(folder / "a.package", kept);
            // The header is kept as stored: indexCount is still the number in the whole index, so
            // it can be larger than entries.size().
            EXPECT_EQ(some.header.indexCount, whole.header.indexCount);
            expectSameEntries(some.entries, entriesOfTypes(whole, kept));
            for (std::size_t at = 0; at < some.entries.size(); ++at)
                EXPECT_EQ(some.read(some.entries[at]), whole.read(entriesOfTypes(whole, kept)[at])) << at;
        }
    }
}

TEST(DbpfPackage, openedForSomeTypesFailsAsTheWholePackage) {
    test::TempFolder folder;
    RawPackageBuilder shortIndex;
    shortIndex.add(5, 1, 1, test::bytesOf("a"));
    shortIndex.indexSize = 19;
    RawPackageBuilder directoryOutside;
    directoryOutside.add(5, 1, 1, test::bytesOf("a"));
    directoryOutside.add({kCompressionDirectoryType, 0, 0, 0, {}, 100, 4000});
    RawPackageBuilder wrongVersion;
    wrongVersion.majorVersion = 2;
    test::writeFile(folder / "short index.package", shortIndex.build());
    test::writeFile(folder / "directory outside.package", directoryOutside.build());
    test::writeFile(folder / "wrong version.package", wrongVersion.build());
    test::writeFile(folder / "three bytes.package", Bytes{1, 2, 3});
    std::vector<std::uint32_t> types{5};
    for (std::string name : {"short index", "directory outside", "wrong version", "three bytes", "missing"}) {
        std::filesystem::path path = folder / (name + ".package");
        // The expected text is taken from the whole package, so the two ways of opening must agree
        // on it; the next check makes sure there was a failure at all.
        std::string expected = failureOf([&] { Package package(path); });
        EXPECT_NE(expected, "(no failure)") << name;
        EXPECT_EQ(failureOf([&] { Package::withTypes(path, types); }), expected) << name;
    }
    test::writeFile(folder / "._a.package", Bytes{0x00, 0x05, 0x16, 0x07, 9, 9});
    Package appleDouble = Package::withTypes(folder / "._a.package", types);
    EXPECT_TRUE(appleDouble.appleDouble);
    EXPECT_TRUE(appleDouble.entries.empty());
}

// Like the whole package, one opened for some types holds no file between opening and reading.
TEST(DbpfPackage, openedForSomeTypesHoldsNoFileUntilRead) {
    test::TempFolder folder;
    RawPackageBuilder builder;
    builder.add(1, 1, 1, test::bytesOf("first"));
    builder.add(2, 1, 1, test::bytesOf("second"));
    test::writeFile(folder / "a.package", builder.build());
    std::size_t before = openDescriptors();
    std::vector<std::uint32_t> types{2};
    // Type 1 is left out and there is no directory, so one entry remains. Its offset must still be
    // the one in the full index, or the read would return other bytes.
    Package package = Package::withTypes(folder / "a.package", types);
    EXPECT_EQ(openDescriptors(), before);
    ASSERT_EQ(package.entries.size(), 1u);
    EXPECT_EQ(package.read(package.entries[0]), test::bytesOf("second"));
}

TEST(DbpfPackage, keyHashMixesAllFourWords) {
    // A fixed value holds the hash to its present result, so a change in the mixing fails here.
    // The second check swaps the last two words: their order must count.
    EXPECT_EQ(ResourceKeyHash{}(ResourceKey{1, 2, 3, 4}), std::size_t(0xbe7a5e775165785dull));
    EXPECT_NE(ResourceKeyHash{}(ResourceKey{1, 2, 3, 4}), ResourceKeyHash{}(ResourceKey{1, 2, 4, 3}));
}

} // namespace
} // namespace wrn::dbpf
