/*
 * Checks the exact bytes PackageWriter puts on a stream and the choice storeResource makes between
 * compressed and plain storage. A writer is constructed on a stream, takes its resources through
 * add, and is completed by finish, after which the tests read header, directory and index words at
 * fixed offsets or parse the result with Package. The layout they pin is a 96-byte header, the
 * resources, a directory if something is compressed, then the index. The storeResource tests sit
 * on both sides of its size and ratio limits.
 */
#include "formats/package/package_writer.h"

#include "formats/package/qfs.h"
#include "support/failure.h"
#include "support/raw_package.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::dbpf {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::getU32;

using test::failureOf;

Bytes bytesOf(const std::ostringstream& out) {
    std::string text = out.str();
    return Bytes(text.begin(), text.end());
}

TEST(PackageWriter, emptyPackageIsItsHeaderAlone) {
    std::ostringstream out;
    PackageWriter writer(out);
    // The constructor has already put 96 bytes on the stream, and the total is still 96
    // afterwards, so finish fills in the header in place. The value passed here ends up at offset
    // 64.
    writer.finish(65536);
    Bytes bytes = bytesOf(out);
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "DBPF");
    EXPECT_EQ(getU32(bytes, 4), 1u);
    EXPECT_EQ(getU32(bytes, 8), 2u);
    EXPECT_EQ(getU32(bytes, 32), 7u);
    EXPECT_EQ(getU32(bytes, 36), 0u);  // entries
    EXPECT_EQ(getU32(bytes, 40), 96u); // index offset
    EXPECT_EQ(getU32(bytes, 44), 0u);  // index size
    EXPECT_EQ(getU32(bytes, 60), 1u);  // index minor version
    EXPECT_EQ(getU32(bytes, 64), 65536u);
    for (std::size_t at : {12u, 16u, 20u, 24u, 28u, 48u, 52u, 56u, 68u, 92u})
        EXPECT_EQ(getU32(bytes, at), 0u) << at;
}

TEST(PackageWriter, placesOneResourceBeforeItsIndex) {
    std::ostringstream out;
    PackageWriter writer(out);
    Bytes ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    writer.add({1, 2, 3, 0}, ten, Compression::None, 0);
    writer.finish(0);
    Bytes bytes = bytesOf(out);
    // Header, data and one 20-byte index entry, which puts the index at 96 + 10 = 106.
    ASSERT_EQ(bytes.size(), 96u + 10 + 20);
    EXPECT_EQ(Bytes(bytes.begin() + 96, bytes.begin() + 106), ten);
    EXPECT_EQ(getU32(bytes, 36), 1u);
    EXPECT_EQ(getU32(bytes, 40), 106u);
    EXPECT_EQ(getU32(bytes, 44), 20u);
    EXPECT_EQ(getU32(bytes, 106 + 12), 96u); // the entry's offset
    EXPECT_EQ(getU32(bytes, 106 + 16), 10u); // and size
}

TEST(PackageWriter, compressedResourceGetsADirectoryUnderItsFixedKey) {
    Bytes text(500, 'c');
    Bytes packed = qfs::compress(text);
    std::ostringstream out;
    PackageWriter writer(out);
    writer.add({1, 2, 3, 0}, packed, Compression::Qfs, 500);
    writer.finish(0);
    Bytes bytes = bytesOf(out);
    std::size_t directoryAt = 96 + packed.size();
    // One 16-byte directory record follows the data, its last word being the unpacked size. The
    // index then has two entries, because the directory is listed as well.
    ASSERT_EQ(bytes.size(), directoryAt + 16 + 2 * 20);
    EXPECT_EQ(getU32(bytes, directoryAt), 1u);
    EXPECT_EQ(getU32(bytes, directoryAt + 12), 500u);
    Package package(bytes);
    ASSERT_EQ(package.entries.size(), 2u);
    EXPECT_EQ(package.entries[1].key, kDirectoryKey);
    EXPECT_EQ(package.entries[1].offset, directoryAt);
    EXPECT_TRUE(package.entries[0].compressed);
    EXPECT_EQ(package.read(package.entries[0]), text);
}

TEST(PackageWriter, anyInstanceHighWidensIndexAndDirectory) {
    Bytes packed = qfs::compress(Bytes(100, 'w'));
    std::ostringstream out;
    PackageWriter writer(out);
    writer.add({1, 2, 3, 0}, packed, Compression::Qfs, 100);
    // The uncompressed resource is the wide one, yet it also widens the directory record of the
    // other, whose high word is 0.
    writer.add({1, 2, 4, 0xFEED}, Bytes{7}, Compression::None, 0);
    writer.finish(0);
    Bytes bytes = bytesOf(out);
    EXPECT_EQ(getU32(bytes, 60), 2u);
    // Two resources and the directory, at 24 bytes each.
    EXPECT_EQ(getU32(bytes, 44), 3u * 24);
    std::size_t directoryAt = 96 + packed.size() + 1;
    EXPECT_EQ(getU32(bytes, 40), directoryAt + 20); // one 20-byte record
    Package package(bytes);
    EXPECT_EQ(package.entries[1].key, (ResourceKey{1, 2, 4, 0xFEED}));
    EXPECT_EQ(package.read(package.entries[0]), Bytes(100, 'w'));
}

TEST(PackageWriter, refusesToPassFourGigabytesAndReportsAFailedStream) {
    std::ostringstream out;
    PackageWriter writer(out);
    // Sets the running count directly instead of writing gigabytes. Adding 6 gives 4,294,967,296,
    // one more than a 32-bit offset can hold.
    writer.written = 4'294'967'290u;
    EXPECT_EQ(failureOf([&] { writer.write(Bytes(6)); }), "DBPF: the package would be larger than 4 GB");
    // Only the header space from the constructor is there: the refused write must fail before it
    // puts out any byte.
    EXPECT_EQ(out.str().size(), 96u);

    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    // The constructor itself writes, so a stream that is already bad is reported there and not
    // first at add or finish.
    EXPECT_EQ(failureOf([&] { PackageWriter refused(broken); }), "DBPF: writing the package failed");
}

// Builds a 100-byte input that compresses to exactly `compressedSize` (79 or 80) bytes: distinct bytes that
// become literals, then a run that becomes one 3-byte copy.
Bytes inputCompressingTo(std::size_t compressedSize) {
    // The other 15 bytes are the 9-byte stream header, one control byte for the literal run, the
    // 3-byte copy, the first 0xFF as a literal and the stop command. For 79 that leaves 64
    // distinct bytes and a run of 36.
    std::size_t distinct = compressedSize - 15;
    Bytes input(distinct);
    std::iota(input.begin(), input.end(), std::uint8_t(0));
    // The distinct bytes go no higher than 64, so 0xFF occurs only in the run.
    input.resize(100, 0xFF);
    return input;
}

TEST(StoreResource, compressesOnlyWhenItPays) {
    ResourceKey key{0x10, 0, 1, 0};
    Bytes text(1000, 'x');
    StoredResource packed = storeResource(key, text);
    EXPECT_TRUE(packed.compressed);
    EXPECT_EQ(packed.decompressedSize, 1000u);
    EXPECT_EQ(qfs::decompress(packed.bytes), text);

    struct Case {
        const char* name;
        ResourceKey key;
        Bytes bytes;
    };
    Bytes exactlyAtTheRatio = inputCompressingTo(80);
    // Pins the encoder's result, so that a change in it fails here instead of quietly moving the
    // case off the 0.8 limit.
    ASSERT_EQ(qfs::compress(exactlyAtTheRatio).size(), 80u);
    // Apart from the ratio case, the inputs are runs that would shrink well, so only the size
    // limits or the directory type can keep them plain.
    for (const Case& c :
         {Case{"49 bytes", key, Bytes(49, 'x')}, Case{"directory type", {kCompressionDirectoryType, 0, 1, 0}, text},
          Case{"16,000,001 bytes", key, Bytes(16'000'001, 'x')},
          Case{"ratio of exactly 0.8", key, exactlyAtTheRatio}}) {
        StoredResource stored = storeResource(c.key, c.bytes);
        EXPECT_FALSE(stored.compressed) << c.name;
        EXPECT_EQ(stored.bytes, c.bytes) << c.name;
        EXPECT_EQ(stored.decompressedSize, c.bytes.size()) << c.name;
    }
    // 79 of 100 bytes is just under the ratio, and the 50-byte run below is the smallest size
    // accepted, one more than the 49 refused above.
    Bytes justBelow = inputCompressingTo(79);
    ASSERT_EQ(qfs::compress(justBelow).size(), 79u);
    EXPECT_TRUE(storeResource(key, justBelow).compressed);
    EXPECT_TRUE(storeResource(key, Bytes(50, 'x')).compressed);
}

} // namespace
} // namespace wrn::dbpf
