#include "formats/package/package_append.h"

#include "formats/package/qfs.h"
#include "support/failure.h"
#include "support/raw_package.h"
#include "support/stored_resources.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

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

// Two plain resources and one compressed one, listed in a directory.
Bytes packageWithDirectory() {
    RawPackageBuilder builder;
    builder.add(0x20, 0x30, 1, test::bytesOf("one"));
    builder.add(0x20, 0x30, 2, test::bytesOf("two"));
    builder.add(0x20, 0x30, 3, qfs::compress(Bytes(90, 'p')));
    builder.addCompressionDirectory({{0x20, 0x30, 3, 0, 90}});
    return builder.build();
}

// The file's old bytes stay as they were, apart from the header words at 36 to 59.
void expectOldBytesKept(const Bytes& before, const Bytes& after) {
    ASSERT_GE(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i >= 36 && i < 60) continue;
        ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> holesOf(const Bytes& bytes) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> holes;
    std::uint32_t offset = getU32(bytes, 52);
    for (std::uint32_t i = 0; i < getU32(bytes, 48); ++i) {
        holes.emplace_back(getU32(bytes, offset + 8 * i), getU32(bytes, offset + 8 * i + 4));
    }
    return holes;
}

class PackageAppend : public testing::Test {
protected:
    test::TempFolder folder;
    std::filesystem::path path = folder / "ObjectThumbnails.package";

    Bytes appendTo(const Bytes& before, std::vector<StoredResource> resources) {
        test::writeFile(path, before);
        appendToPackage(path, resources);
        Bytes after = test::readFile(path);
        expectOldBytesKept(before, after);
        return after;
    }
};

TEST_F(PackageAppend, replacedResourceLeavesAHoleAndComesLastBeforeTheDirectory) {
    Bytes before = packageWithDirectory();
    Bytes after = appendTo(before, {plainResource(1, "ONE, longer")});
    Package package(path);
    ASSERT_EQ(package.entries.size(), 4u);
    EXPECT_EQ(package.entries[0].key.instance, 2u);
    EXPECT_EQ(package.entries[1].key.instance, 3u);
    EXPECT_EQ(package.entries[2].key.type, kCompressionDirectoryType);
    EXPECT_EQ(package.entries[3].key.instance, 1u);
    EXPECT_EQ(package.read(package.entries[3]), test::bytesOf("ONE, longer"));
    EXPECT_EQ(package.read(package.entries[1]), Bytes(90, 'p'));
    // The old entry's bytes, then the old index.
    auto holes = holesOf(after);
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_EQ(holes[0], std::pair(96u, 3u));
    EXPECT_EQ(holes[1], std::pair(getU32(before, 40), getU32(before, 44)));
    EXPECT_EQ(getU32(after, 60), 1u);
}

TEST_F(PackageAppend, compressedResourceOnAPackageWithoutDirectoryGetsOne) {
    RawPackageBuilder builder;
    builder.add(0x20, 0x30, 1, test::bytesOf("one"));
    appendTo(builder.build(), {plainResource(2, "two")});
    EXPECT_EQ(Package(path).entries.size(), 2u);

    appendToPackage(path, std::vector{packedResource(3, 70)});
    Package package(path);
    ASSERT_EQ(package.entries.size(), 4u);
    EXPECT_EQ(package.entries[3].key, kDirectoryKey);
    EXPECT_TRUE(package.entries[2].compressed);
    EXPECT_EQ(package.read(package.entries[2]), Bytes(70, 'p'));
}

TEST_F(PackageAppend, plainResourceOverTheOnlyCompressedOneDropsTheDirectory) {
    Bytes before = packageWithDirectory();
    Package old(before);
    const IndexEntry& oldDirectory = old.entries[3];
    Bytes after = appendTo(before, {plainResource(3, "now plain")});
    Package package(path);
    ASSERT_EQ(package.entries.size(), 3u);
    EXPECT_FALSE(package.entries[2].compressed);
    EXPECT_EQ(package.read(package.entries[2]), test::bytesOf("now plain"));
    auto holes = holesOf(after);
    ASSERT_EQ(holes.size(), 3u);
    EXPECT_EQ(holes[1], std::pair(oldDirectory.offset, oldDirectory.size));
}

TEST_F(PackageAppend, unlistedPlainResourceKeepsTheOldDirectory) {
    Bytes before = packageWithDirectory();
    Package old(before);
    appendTo(before, {plainResource(9, "new")});
    Package package(path);
    ASSERT_EQ(package.entries.size(), 5u);
    EXPECT_EQ(package.entries[3].offset, old.entries[3].offset);
    EXPECT_EQ(package.entries[3].size, old.entries[3].size);
    EXPECT_TRUE(package.entries[2].compressed);
}

TEST_F(PackageAppend, oldHoleListBecomesAHoleItself) {
    Bytes before = packageWithDirectory();
    test::writeFile(path, before);
    appendToPackage(path, std::vector{plainResource(1, "first change")});
    Bytes once = test::readFile(path);
    appendToPackage(path, std::vector{plainResource(2, "second change")});
    Bytes twice = test::readFile(path);
    expectOldBytesKept(once, twice);
    auto holes = holesOf(twice);
    ASSERT_EQ(holes.size(), 5u);
    EXPECT_EQ(holes[4], std::pair(getU32(once, 52), getU32(once, 56)));
}

TEST_F(PackageAppend, emptyListLeavesEvenAMissingFileAlone) {
    appendToPackage(folder / "missing.package", {});
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.package"));
}

TEST_F(PackageAppend, refusesBrokenPackagesAndLeavesThemUnchanged) {
    Bytes valid = packageWithDirectory();
    auto withWord = [&](std::size_t offset, std::uint32_t value) {
        Bytes bytes = valid;
        test::putU32(bytes, offset, value);
        return bytes;
    };
    Bytes outside = [] {
        RawPackageBuilder builder;
        builder.add({0x20, 0x30, 1, 0, {}, 90, 1000});
        return builder.build();
    }();
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<StoredResource> resources;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"short", Bytes(95, 0), {plainResource(1, "x")}, "it is missing or shorter than a header"},
        {"twice", valid, {plainResource(1, "x"), plainResource(1, "y")}, "a resource is added twice"},
        {"magic", withWord(0, 0x58504244), {plainResource(1, "x")}, "it is not a version 1 package"},
        {"major", withWord(4, 2), {plainResource(1, "x")}, "it is not a version 1 package"},
        {"index major", withWord(32, 6), {plainResource(1, "x")}, "its index is not version 7.1 or 7.2"},
        {"index minor 0", withWord(60, 0), {plainResource(1, "x")}, "its index is not version 7.1 or 7.2"},
        {"index past end", withWord(40, 0x10000), {plainResource(1, "x")}, "its index or hole list is broken"},
        {"huge index", withWord(36, 3'355'444), {plainResource(1, "x")}, "its index or hole list is broken"},
        {"too many holes", withWord(48, 8'388'609), {plainResource(1, "x")}, "its index or hole list is broken"},
        {"holes past end", withWord(48, 100), {plainResource(1, "x")}, "its index or hole list is broken"},
        {"no instance-high", valid, {plainResource(1, "x", 5)}, "its index has no instance-high fields"},
        {"outside", outside, {plainResource(1, "x")}, "a resource lies outside the file"},
        {"directory",
         valid,
         {{kDirectoryKey, {1}, false, 1}},
         "the compression directory can't be added as a resource"},
    };
    for (const Case& c : cases) {
        test::writeFile(path, c.bytes);
        EXPECT_EQ(failureOf([&] { appendToPackage(path, c.resources); }),
                  "package ObjectThumbnails.package can't be added to: " + c.reason)
            << c.name;
        EXPECT_EQ(test::readFile(path), c.bytes) << c.name;
    }
    EXPECT_EQ(failureOf([&] { appendToPackage(folder / "missing.package", std::vector{plainResource(1, "x")}); }),
              "package missing.package can't be added to: it is missing or shorter than a header");
}

TEST_F(PackageAppend, wideIndexKeepsInstanceHigh) {
    RawPackageBuilder builder;
    builder.indexMinorVersion = 2;
    builder.add({0x20, 0x30, 1, 7, test::bytesOf("one"), {}, {}});
    appendTo(builder.build(), {plainResource(2, "two", 0xBEEF)});
    Package package(path);
    ASSERT_EQ(package.entries.size(), 2u);
    EXPECT_EQ(package.entries[1].key, (ResourceKey{0x20, 0x30, 2, 0xBEEF}));
    EXPECT_EQ(package.read(package.entries[1]), test::bytesOf("two"));
}

} // namespace
} // namespace wrn::dbpf
