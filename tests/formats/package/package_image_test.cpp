/*
 * Checks that packages survive the round trip between bytes and PackageImage, and that malformed
 * ones are refused with an exact message. Valid images go through writeImage and back through
 * readImage, and expectSameImage or verifyImage then compares the result with what was meant.
 * Input that writeImage would not produce comes from RawPackageBuilder or from overwriting fields
 * in bytes already written. The refusal tests are mostly tables of a name, an input and a message,
 * with failureOf giving the text of the failure to compare. Each test builds its own images, so
 * none depends on another having run.
 */
#include "formats/package/package_image.h"

#include "formats/package/qfs.h"
#include "support/failure.h"
#include "support/raw_package.h"
#include "support/stored_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::dbpf {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::getU32;
using test::RawPackageBuilder;

using test::failureOf;
using test::packedResource;
using test::plainResource;

// Bytes lie in another order than the index, and the directory sits between resources in both.
PackageImage mixedImage() {
    PackageImage image;
    // Each byte holds a value tied to its own offset, so a copy shifted by even one byte fails the
    // comparison.
    for (std::size_t i = 12; i < 32; ++i)
        image.header[i] = static_cast<std::uint8_t>(i);
    // 0xA0 + i runs from 0xE0 at 64 to 0xFF at 95, so it just fits in a byte and repeats no value
    // from the range above.
    for (std::size_t i = 64; i < 96; ++i)
        image.header[i] = static_cast<std::uint8_t>(0xA0 + i);
    image.resources = {plainResource(1, "first"), packedResource(2, 300), plainResource(3, "third"),
                       packedResource(4, 200)};
    // The numbers are positions in resources, not instance numbers. With directoryDataPlace at 3,
    // the bytes lie as instance 3, 1, 4, the directory, then 2, while the index runs 1, the
    // directory, 2, 3, 4.
    image.dataOrder = {2, 0, 3, 1};
    image.directoryIndexPlace = 1;
    image.directoryDataPlace = 3;
    // Instance 4 stands before 2, against index order, so a directory rebuilt by walking the index
    // would not match.
    image.directoryKeys = {{0x20, 0x30, 4, 0}, {0x20, 0x30, 2, 0}};
    return image;
}

void expectSameImage(const PackageImage& read, const PackageImage& meant) {
    // Bytes 0 to 11 and 32 to 63 are the writer's own words.
    EXPECT_TRUE(std::equal(read.header.begin() + 12, read.header.begin() + 32, meant.header.begin() + 12));
    EXPECT_TRUE(std::equal(read.header.begin() + 64, read.header.end(), meant.header.begin() + 64));
    // Stops this helper before the loop can index past the shorter list. It returns only from the
    // helper, so the calling test still runs on.
    ASSERT_EQ(read.resources.size(), meant.resources.size());
    for (std::size_t i = 0; i < meant.resources.size(); ++i) {
        EXPECT_EQ(read.resources[i].key, meant.resources[i].key) << i;
        EXPECT_EQ(read.resources[i].bytes, meant.resources[i].bytes) << i;
        EXPECT_EQ(read.resources[i].compressed, meant.resources[i].compressed) << i;
        EXPECT_EQ(read.resources[i].decompressedSize, meant.resources[i].decompressedSize) << i;
    }
    EXPECT_EQ(read.dataOrder, meant.dataOrder);
    EXPECT_EQ(read.directoryIndexPlace, meant.directoryIndexPlace);
    EXPECT_EQ(read.directoryDataPlace, meant.directoryDataPlace);
    EXPECT_EQ(read.directoryKeys, meant.directoryKeys);
}

TEST(PackageImage, unchangedImageWritesBackByteForByte) {
    PackageImage image = mixedImage();
    Bytes written = writeImage(image);
    // The header bytes the reader does not interpret come from the image, the words from the writer.
    EXPECT_EQ(written[12], 12);
    EXPECT_EQ(written[95], 0xA0 + 95);
    EXPECT_EQ(getU32(written, 8), 2u);
    // Four resources plus the directory, which takes an index entry of its own.
    EXPECT_EQ(getU32(written, 36), 5u);
    PackageImage read = readImage(written);
    expectSameImage(read, image);
    // Also covers what expectSameImage does not look at, such as the offsets and the words the
    // writer computes.
    EXPECT_EQ(writeImage(read), written);
    verifyImage(written, image);
}

TEST(PackageImage, rewriteSetsMinorVersionTwoAndDropsHoles) {
    RawPackageBuilder builder;
    builder.minorVersion = 1;
    builder.holeCount = 3;
    builder.holeOffset = 40;
    builder.holeSize = 24;
    builder.add(1, 1, 1, test::bytesOf("kept"));
    PackageImage image = readImage(builder.build());
    // Without a directory both places equal the number of resources, here 1, which is the position
    // after the last one.
    EXPECT_EQ(image.directoryIndexPlace, 1u);
    EXPECT_EQ(image.directoryDataPlace, 1u);
    Bytes written = writeImage(image);
    EXPECT_EQ(getU32(written, 8), 2u);
    EXPECT_EQ(getU32(written, 48), 0u);
    EXPECT_EQ(getU32(written, 52), 0u);
    EXPECT_EQ(getU32(written, 60), 1u);
    verifyImage(written, image);
}

TEST(PackageImage, addedResourcesGoAfterTheDirectoryAndUnlistedKeysAreDropped) {
    PackageImage image = mixedImage();
    image.directoryKeys.push_back({0x20, 0x30, 99, 0}); // no such resource
    image.resources.push_back(packedResource(5, 150));
    // The new resource is at position 4. Without this entry writeImage would refuse the image,
    // because the data order must name every resource exactly once.
    image.dataOrder.push_back(4);
    Bytes written = writeImage(image);
    PackageImage read = readImage(written);
    // Listed keys keep their order, 99 disappears because no resource bears it, and the compressed
    // instance 5, which directoryKeys did not name, is appended.
    std::vector<ResourceKey> keys{{0x20, 0x30, 4, 0}, {0x20, 0x30, 2, 0}, {0x20, 0x30, 5, 0}};
    EXPECT_EQ(read.directoryKeys, keys);
    EXPECT_EQ(read.dataOrder, (std::vector<std::size_t>{2, 0, 3, 1, 4}));
    // The place counts resources whose bytes come before the directory: 2, 0 and 3. Resources 1
    // and 4 follow it.
    EXPECT_EQ(read.directoryDataPlace, 3u);
}

TEST(PackageImage, wideKeysGiveWideIndexAndDirectory) {
    PackageImage image = mixedImage();
    // One nonzero high word is enough to widen every index entry from 20 to 24 bytes, so the five
    // entries take 120.
    image.resources[0].key.instanceHigh = 0xCAFE;
    Bytes written = writeImage(image);
    EXPECT_EQ(getU32(written, 60), 2u);
    EXPECT_EQ(getU32(written, 44), 5u * 24);
    expectSameImage(readImage(written), image);
}

TEST(PackageImage, equalPlacesKeepIndexOrder) {
    // All three entries start at offset 96, two of them empty and one a byte long. The instances
    // fall from 2 to 0, so breaking the tie by key instead of index position would give the
    // reverse order.
    RawPackageBuilder builder;
    builder.add({1, 1, 2, 0, {}, 96, 0});
    builder.add({1, 1, 1, 0, {}, 96, 0});
    builder.add({1, 1, 0, 0, test::bytesOf("x"), 96, 1});
    EXPECT_EQ(readImage(builder.build()).dataOrder, (std::vector<std::size_t>{0, 1, 2}));
}

TEST(PackageImage, refusesMalformedImagesAndPackages) {
    Bytes twice = [] {
        RawPackageBuilder builder;
        builder.add(1, 1, 1, test::bytesOf("a"));
        builder.add(1, 1, 1, test::bytesOf("b"));
        return builder.build();
    }();
    Bytes twoDirectories = [] {
        RawPackageBuilder builder;
        builder.addCompressionDirectory({});
        builder.addCompressionDirectory({});
        return builder.build();
    }();
    Bytes sharing = [] {
        RawPackageBuilder builder;
        // One block of 100 bytes is claimed by 21 entries: the first stores it, and the 20 added
        // by the loop point at offset 96 with the same size.
        builder.add({1, 1, 1, 0, Bytes(100, 's'), {}, {}});
        for (std::uint32_t i = 2; i < 22; ++i)
            builder.add({1, 1, i, 0, {}, 96, 100});
        return builder.build();
    }();
    Bytes unsigned_ = [] {
        RawPackageBuilder builder;
        builder.add(1, 1, 1, test::bytesOf("not a stream"));
        // The text is 12 bytes long and is listed with size 12, so comparing lengths alone would
        // accept it. It must be refused because it is no compressed stream.
        builder.addCompressionDirectory({{1, 1, 1, 0, 12}});
        return builder.build();
    }();
    struct Case {
        const char* name;
        std::function<void()> action;
        std::string message;
    };
    // Applies one change to a fresh mixedImage, so each case is wrong in a single respect and its
    // message can come only from that.
    auto changed = [](std::function<void(PackageImage&)> change) {
        PackageImage image = mixedImage();
        change(image);
        return image;
    };
    std::vector<Case> cases = {
        {"two keys", [&] { readImage(twice); }, "DBPF: two resources have one key"},
        {"two directories", [&] { readImage(twoDirectories); }, "DBPF: more than one compression directory"},
        {"apple double",
         [] {
             // These four bytes are the AppleDouble magic number. The message is expected although
             // no full header follows, so this check has to come before any complaint about
             // length.
             readImage(Bytes{0x00, 0x05, 0x16, 0x07});
         },
         "DBPF: an AppleDouble file is not a package"},
        {"shared bytes", [&] { readImage(sharing); }, "DBPF: resources share bytes"},
        {"unsigned", [&] { readImage(unsigned_); }, "DBPF: a compressed resource does not unpack to its listed size"},
        {"order twice", [&] { writeImage(changed([](auto& i) {
                                  // The length is right, but 0 appears twice and 3 is missing, so
                                  // a check of count and range alone would let it through.
                                  i.dataOrder = {0, 0, 1, 2};
                              })); },
         "DBPF: the data order does not name every resource once"},
        {"order short", [&] { writeImage(changed([](auto& i) { i.dataOrder.pop_back(); })); },
         "DBPF: the data order does not name every resource once"},
        {"order out of range", [&] { writeImage(changed([](auto& i) { i.dataOrder[0] = 4; })); },
         "DBPF: the data order does not name every resource once"},
        {"directory place", [&] { writeImage(changed([](auto& i) { i.directoryDataPlace = 5; })); },
         "DBPF: the compression directory's place lies past the resources"},
        {"directory type", [&] { writeImage(changed([](auto& i) { i.resources[0].key.type = 0xE86B1EEF; })); },
         "DBPF: a resource has the compression directory's type"},
        {"same key", [&] { writeImage(changed([](auto& i) { i.resources[2].key = i.resources[0].key; })); },
         "DBPF: two resources have one key"},
        {"marked compressed", [&] { writeImage(changed([](auto& i) { i.resources[0].compressed = true; })); },
         "DBPF: a resource marked compressed holds no compressed data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(c.action), c.message) << c.name;
}

TEST(PackageImage, verifyRefusesBytesThatDifferFromTheImage) {
    PackageImage image = mixedImage();
    Bytes written = writeImage(image);
    // Works on a copy, so written stays intact for the cases that compare it with a changed image.
    auto withWord = [&](std::size_t offset, std::uint32_t value) {
        Bytes bytes = written;
        test::putU32(bytes, offset, value);
        return bytes;
    };
    PackageImage plainOnly;
    plainOnly.resources = {plainResource(1, "first")};
    plainOnly.dataOrder = {0};
    // There is no directory, so both places are set to the resource count.
    plainOnly.directoryIndexPlace = plainOnly.directoryDataPlace = 1;
    struct Case {
        const char* name;
        Bytes bytes;
        PackageImage image;
        std::string message;
    };
    PackageImage otherBytes = image;
    // Same length as "third", so offsets and sizes still agree and only comparing the content can
    // tell them apart.
    otherBytes.resources[2].bytes = test::bytesOf("THIRD");
    PackageImage otherKey = image;
    otherKey.resources[0].key.group = 7;
    PackageImage otherSize = image;
    // The stored stream unpacks to 300 bytes, one fewer than this claims.
    otherSize.resources[1].decompressedSize = 301;
    PackageImage fewer = image;
    fewer.resources.pop_back();
    // Position 3 was removed with the last resource, so it must leave the order too.
    // directoryDataPlace stays 3, which is now exactly the resource count and still allowed.
    fewer.dataOrder = {2, 0, 1};
    PackageImage wide = image;
    // This image needs the wide index, while the written bytes have the narrow one. The version
    // mismatch is reported ahead of the differing key.
    wide.resources[0].key.instanceHigh = 1;
    std::vector<Case> cases = {
        {"minor version", withWord(8, 1), image, "DBPF: check: the written header is not the one meant"},
        {"holes", withWord(48, 1), image, "DBPF: check: the written header is not the one meant"},
        {"index version", written, wide, "DBPF: check: the written index version is not the one meant"},
        {"count", written, fewer, "DBPF: check: the written package holds a different number of resources"},
        {"key", written, otherKey, "DBPF: check: a written index entry differs from the one meant"},
        {"bytes", written, otherBytes, "DBPF: check: a written resource's bytes differ from the ones meant"},
        {"size", written, otherSize, "DBPF: check: a written resource does not unpack to its size"},
        {"directory", writeImage(image), plainOnly,
         "DBPF: check: the written package holds a different number of resources"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { verifyImage(c.bytes, c.image); }), c.message) << c.name;
}

TEST(PackageImage, verifyRefusesRegionsThatOverlapOrLieOutsideTheFile) {
    PackageImage image = test::directoryBetweenImage();
    Bytes written = writeImage(image);
    // The untouched bytes must pass first, so that each failure below is due to the one field
    // changed.
    verifyImage(written, image);
    auto withField = [&](std::uint32_t type, test::EntryField field, std::uint32_t value) {
        Bytes bytes = written;
        test::setEntryField(bytes, type, field, value);
        return bytes;
    };
    // Used as a resource's size: starting anywhere after the header, a region as long as the whole
    // file must run past its end.
    auto size = static_cast<std::uint32_t>(written.size());
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    // A narrow directory record takes 16 bytes, so a size of 17 leaves one byte over. Offset 0
    // puts a resource on top of the 96-byte header.
    std::vector<Case> cases = {
        {"directory over the next resource and the index", test::packageWithOverlappingDirectory(),
         "DBPF: check: two regions of the package overlap"},
        {"directory of a record and a byte", withField(kCompressionDirectoryType, test::EntryField::size, 17),
         "DBPF: check: the compression directory is not a whole number of records"},
        {"resource over the header", withField(0x20, test::EntryField::offset, 0),
         "DBPF: check: two regions of the package overlap"},
        {"resource past the end", withField(0x20, test::EntryField::size, size),
         "DBPF: check: a resource or the index lies outside the file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { verifyImage(c.bytes, image); }), c.message) << c.name;
}

TEST(PackageImage, verifyPackageRequiresTheBytesToWriteBackUnchanged) {
    Bytes written = writeImage(test::directoryBetweenImage());
    verifyPackage(written);
    Bytes trailing = written;
    trailing.insert(trailing.end(), 8, 0);
    RawPackageBuilder padded;
    // Matches the version the writer puts out, so the index padding is left as the reason for the
    // mismatch.
    padded.minorVersion = 2;
    padded.indexPadding = 4;
    padded.add(0x20, 0x30, 1, test::bytesOf("a"));
    EXPECT_EQ(failureOf([&] { verifyPackage(trailing); }),
              "DBPF: check: the package does not write back as the same bytes");
    EXPECT_EQ(failureOf([&] { verifyPackage(padded.build()); }),
              "DBPF: check: the package does not write back as the same bytes");
    // The region check must come before the comparison of rewritten bytes, or this package would
    // be reported with the other message.
    EXPECT_EQ(failureOf([&] { verifyPackage(test::packageWithOverlappingDirectory()); }),
              "DBPF: check: two regions of the package overlap");
}

} // namespace
} // namespace wrn::dbpf
