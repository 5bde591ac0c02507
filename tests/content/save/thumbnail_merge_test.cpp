/*
 * Checks how thumbnail packages are merged into one, first through mergeThumbnailPackages and then
 * through fillNewSaveFolder, which does it for each file name an install ships. Tests build small
 * packages, merge them in a given order and read the result back as keys and stored bytes. The
 * order of the inputs matters: a later resource replaces an earlier one with the same type and
 * instance, whatever their groups. The rest covers limits, output that must not be written and
 * what is left after a failure.
 */
#include "content/save/thumbnail_merge.h"

#include "content/save/new_save_folder.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/qfs.h"
#include "paths/save_folder_lock.h"
#include "support/raw_package.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;
using test::getU32;
using test::RawEntry;
using test::RawPackageBuilder;
using test::readFile;
using test::writeFile;

constexpr std::uint32_t kPicture = 0x856DDBAC;
// The largest 64-bit value, so the size limit can't be reached.
constexpr std::uint64_t kNoBudgetLimit = ~std::uint64_t(0);

// One resource of a merged package: its key and stored bytes as text.
struct Merged {
    dbpf::ResourceKey key;
    std::string bytes;
    friend bool operator==(const Merged&, const Merged&) = default;
};

// Lists resources in index order, which the comparisons depend on, and skips the compression
// directory. Bytes are taken as stored, so a compressed resource would show up packed.
std::vector<Merged> resourcesOf(const fs::path& path) {
    dbpf::Package package(path);
    std::vector<Merged> resources;
    for (const dbpf::IndexEntry& entry : package.entries) {
        if (entry.key.type == dbpf::kCompressionDirectoryType) continue;
        std::vector<std::uint8_t> bytes = package.readRaw(entry);
        resources.push_back({entry.key, std::string(bytes.begin(), bytes.end())});
    }
    return resources;
}

// Index minor version 2 is the layout that stores the high half of the instance; the tests that
// tell highs apart need it.
void writePackage(const fs::path& path, std::vector<RawEntry> entries) {
    RawPackageBuilder builder;
    builder.indexMinorVersion = 2;
    for (RawEntry& entry : entries)
        builder.add(std::move(entry));
    writeFile(path, builder.build());
}

// The group is set to something other than all ones, so a merged key shows that it was rewritten.
RawEntry picture(std::uint32_t instance, std::uint32_t instanceHigh, std::string_view bytes, std::uint32_t group = 7) {
    return {kPicture, group, instance, instanceHigh, bytesOf(bytes), {}, {}};
}

dbpf::ResourceKey mergedKey(std::uint32_t instance, std::uint32_t instanceHigh) {
    return {kPicture, 0xFFFFFFFF, instance, instanceHigh};
}

TEST(ThumbnailMerge, laterPackageWinsByTypeAndInstanceWithGroupAllOnes) {
    test::TempFolder temp;
    writePackage(temp / "base.package", {picture(1, 0, "base one", 3), picture(2, 0, "base two")});
    writePackage(temp / "ep1.package", {picture(1, 0, "ep1 one", 9), {0x1234, 5, 2, 0, bytesOf("other type"), {}, {}}});
    std::uint64_t size =
        mergeThumbnailPackages({temp / "base.package", temp / "ep1.package"}, temp / "out.package", kNoBudgetLimit);

    EXPECT_EQ(size, fs::file_size(temp / "out.package"));
    // Instance 1 comes after instance 2 because the replacing resource takes its place in the
    // later package's turn, not the slot of the one it replaced. The last entry also has instance
    // 2 but another type, so it replaces nothing.
    std::vector<Merged> expected{
        {mergedKey(2, 0), "base two"}, {mergedKey(1, 0), "ep1 one"}, {{0x1234, 0xFFFFFFFF, 2, 0}, "other type"}};
    EXPECT_EQ(resourcesOf(temp / "out.package"), expected);
    std::vector<std::uint8_t> bytes = readFile(temp / "out.package");
    EXPECT_EQ(getU32(bytes, 8), 2u);
    EXPECT_EQ(getU32(bytes, 64), 65536u);
}

TEST(ThumbnailMerge, instanceHighZeroReplacesAnyAndDifferentHighsBothStay) {
    struct Case {
        const char* name;
        std::uint32_t earlierHigh;
        std::uint32_t laterHigh;
        std::vector<Merged> expected;
    };
    // A high of zero on either side matches any high, and the survivor keeps the later one's key:
    // 0 then 1 leaves 1. Two highs that differ and are both nonzero, such as 1 and 2, are separate
    // pictures.
    const Case cases[] = {
        {"zero replaces zero", 0, 0, {{mergedKey(1, 0), "later"}}},
        {"zero replaces one", 1, 0, {{mergedKey(1, 0), "later"}}},
        {"one replaces zero", 0, 1, {{mergedKey(1, 1), "later"}}},
        {"one replaces one", 1, 1, {{mergedKey(1, 1), "later"}}},
        {"one and two both stay", 1, 2, {{mergedKey(1, 1), "earlier"}, {mergedKey(1, 2), "later"}}},
    };
    for (const Case& c : cases) {
        test::TempFolder temp;
        writePackage(temp / "a.package", {picture(1, c.earlierHigh, "earlier")});
        writePackage(temp / "b.package", {picture(1, c.laterHigh, "later")});
        mergeThumbnailPackages({temp / "a.package", temp / "b.package"}, temp / "out.package", kNoBudgetLimit);
        EXPECT_EQ(resourcesOf(temp / "out.package"), c.expected) << c.name;
    }
}

TEST(ThumbnailMerge, rewritesASinglePackageKeepingCompressedBytesAsStored) {
    test::TempFolder temp;
    std::vector<std::uint8_t> plain(200, 'z');
    std::vector<std::uint8_t> packed = qfs::compress(plain);
    RawPackageBuilder builder;
    builder.add(kPicture, 5, 1, packed);
    // The directory lists resources by key, so changing the group from 5 to all ones would orphan
    // this entry if it were copied as it is. The 200 is the unpacked length.
    builder.addCompressionDirectory({{kPicture, 5, 1, 0, 200}});
    builder.indexPadding = 12;
    writeFile(temp / "one.package", builder.build());

    mergeThumbnailPackages({temp / "one.package"}, temp / "out.package", kNoBudgetLimit);
    dbpf::Package merged(temp / "out.package");
    ASSERT_EQ(merged.entries.size(), 2u); // the resource and a rebuilt directory naming its new key
    EXPECT_EQ(merged.entries[0].key, mergedKey(1, 0));
    EXPECT_TRUE(merged.entries[0].compressed);
    EXPECT_EQ(merged.entries[0].decompressedSize, 200u);
    EXPECT_EQ(merged.readRaw(merged.entries[0]), packed);
    EXPECT_EQ(merged.read(merged.entries[0]), plain);
    EXPECT_EQ(merged.header.indexMinorVersion, 1u);
    EXPECT_EQ(getU32(readFile(temp / "out.package"), 64), 65536u);
}

TEST(ThumbnailMerge, packagesWithoutResourcesGiveAnEmptyPackage) {
    test::TempFolder temp;
    writePackage(temp / "empty.package", {});
    // A budget of 0 is enough because it counts resource bytes only; the 96 bytes written are the
    // header.
    EXPECT_EQ(mergeThumbnailPackages({temp / "empty.package"}, temp / "out.package", 0), 96u);
    EXPECT_TRUE(resourcesOf(temp / "out.package").empty());
}

TEST(ThumbnailMerge, refusesWhatNoInstallShips) {
    test::TempFolder temp;
    std::vector<RawEntry> sameInstance;
    // Distinct nonzero highs don't replace one another, so all 65 stay live under one type and
    // instance, one more than maxLive allows.
    for (std::uint32_t high = 1; high <= 65; ++high)
        sameInstance.push_back(picture(1, high, "x"));
    writePackage(temp / "crowded.package", sameInstance);
    writePackage(temp / "three.package", {picture(1, 0, "abc"), picture(2, 0, "def"), picture(3, 0, "ghi")});

    auto message = [&](const char* name, std::uint64_t budget, MergeLimits limits, const char* out = "merged.out") {
        try {
            mergeThumbnailPackages({temp / name}, temp / out, budget, limits);
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message("crowded.package", kNoBudgetLimit, {}), "more thumbnails than any install ships");
    EXPECT_EQ(message("three.package", kNoBudgetLimit, {.maxEntries = 2}), "more thumbnails than any install ships");
    // Three resources of 3 bytes make 9, so a budget of 8 is one short and 9 just fits.
    EXPECT_EQ(message("three.package", 8, {}), "the thumbnails are larger than any install ships");
    EXPECT_EQ(message("three.package", 9, {}), "no error");
    // The link points to a file that doesn't exist. Opening the output by following it would
    // create elsewhere.package, so the merge has to refuse the name itself.
    fs::create_symlink(temp / "elsewhere.package", temp / "planted.out");
    EXPECT_EQ(message("three.package", kNoBudgetLimit, {}, "planted.out"), "can't create the package");
    EXPECT_FALSE(fs::exists(temp / "elsewhere.package"));
    MergeLimits limits;
    EXPECT_EQ(limits.maxEntries, 500'000u);
    EXPECT_EQ(limits.maxLive, 64u);
}

TEST(ThumbnailMerge, newSaveFolderGetsOnePackagePerNameInGameOrder) {
    test::SyntheticInstall setup;
    // SP3 comes after EP5 in the game's numbering, though it was released first.
    writePackage(setup.addPack("SP3") / "Thumbnails" / "objectthumbnails.package", {picture(1, 0, "festive")});
    // Same file as SP3's apart from letter case, so the two are merged into one, named as EP5
    // spells it. SP3 was added first here, yet it is merged last and wins instance 1.
    writePackage(setup.addPack("EP5") / "Thumbnails" / "ObjectThumbnails.package",
                 {picture(1, 0, "weather"), picture(2, 0, "rain")});
    writePackage(setup.addPack("EP5") / "Thumbnails" / "WallThumbnails.package", {picture(3, 0, "wall")});
    writeFile(setup.addPack("EP5") / "Thumbnails" / "readme.txt", "not a package");
    paths::SaveFolderLock lock(setup.save());

    FillResult result = fillNewSaveFolder(setup.install(), lock);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(result.files, 2);
    fs::path thumbnails = setup.save() / "Thumbnails";
    EXPECT_EQ(result.bytes, fs::file_size(thumbnails / "ObjectThumbnails.package") +
                                fs::file_size(thumbnails / "WallThumbnails.package"));
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(thumbnails))
        names.push_back(entry.path().filename());
    // A directory iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<fs::path>{"ObjectThumbnails.package", "WallThumbnails.package"}));
    std::vector<Merged> expected{{mergedKey(2, 0), "rain"}, {mergedKey(1, 0), "festive"}};
    EXPECT_EQ(resourcesOf(thumbnails / "ObjectThumbnails.package"), expected);
}

TEST(ThumbnailMerge, newSaveFolderFailsOnABrokenThumbnailPackage) {
    test::SyntheticInstall setup;
    // Starts like a package but has only 22 bytes, so the reader fails on its length. The failure
    // must leave neither the save folder nor the staging folder behind.
    writeFile(setup.addPack("The Zora 2") / "Thumbnails" / "Broken.package", "DBPF but far too short");
    paths::SaveFolderLock lock(setup.save());
    FillResult result = fillNewSaveFolder(setup.install(), lock);
    EXPECT_FALSE(result.done);
    EXPECT_EQ(result.error,
              "can't merge the thumbnails in Broken.package: DBPF: file is smaller than the 96-byte header");
    EXPECT_FALSE(fs::exists(setup.save()));
    EXPECT_FALSE(fs::exists(setup.staging()));
}

TEST(ThumbnailMerge, newSaveFolderRefusesMoreListedEntriesThanTheLimit) {
    test::SyntheticInstall setup;
    writeFile(setup.addPack("The Zora 2") / "Thumbnails" / "a.txt", "a");
    writeFile(setup.addPack("EP1") / "Thumbnails" / "b.txt", "b");
    paths::SaveFolderLock lock(setup.save());
    FillLimits limits;
    // Entries count towards the limit even when they aren't packages: the two text files pass at 2
    // and are refused at 1.
    limits.maxListed = 2;
    EXPECT_TRUE(fillNewSaveFolder(setup.install(), lock, limits).done);
    // Puts the folder back to not existing, so the second call differs from the first only in its
    // limit.
    fs::remove_all(setup.save());
    limits.maxListed = 1;
    EXPECT_EQ(fillNewSaveFolder(setup.install(), lock, limits).error,
              "the install ships more thumbnail files than any real install");
}

} // namespace
} // namespace wrn::content
