/*
 * Loads the packages of a temporary save folder and checks the log, the cache file and what a
 * resource index can then find. Loading sets one download set for the whole process, and
 * addDownloads gives that set to an index, so a test loads first and adds afterwards. A second
 * load in the same test plays the part of the next program start, with the cache file as the link
 * between the two. The tests at the end take the cache format by itself, encoding records to bytes
 * and decoding intact or damaged data.
 */
#include "content/downloads/downloads.h"

#include "formats/hash.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include <fmt/format.h>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr std::uint32_t kType = 0x0C560F39;
constexpr std::uint32_t kGroup = 0x7F000001;

dbpf::ResourceKey keyOf(std::uint32_t instance, std::uint32_t group = kGroup) { return {kType, group, instance, 0}; }

// Each package holds exactly one resource, so the resource count in the log equals the number of
// usable packages. Packages written with the same instance and group hold the same key and compete
// for it.
void writeDownload(const fs::path& path, std::uint32_t instance, std::string_view bytes = "data",
                   std::uint32_t group = kGroup) {
    test::RawPackageBuilder builder;
    builder.add(kType, group, instance, test::bytesOf(bytes));
    test::writeFile(path, builder.build());
}

struct Captured {
    std::string out; // info lines
    std::string err; // warnings
};

class Downloads : public testing::Test {
protected:
    // Replaces the process-wide set as well as returning the log, so what addDownloads gives
    // afterwards comes from the latest call.
    Captured load(const fs::path& indexFile) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        loadDownloads(save, indexFile);
        Captured captured;
        captured.out = testing::internal::GetCapturedStdout();
        captured.err = testing::internal::GetCapturedStderr();
        return captured;
    }
    Captured load() { return load(cache); }

    // Decodes the file on disk, so tests see what was saved and not what is in memory. Malformed
    // data also gives an empty list.
    std::vector<IndexedPackage> cacheRecords() const { return readDownloadIndex(test::readFile(cache)); }

    // The cached packages in walk order, relative to the save folder.
    std::vector<std::string> cachedPaths() const {
        std::vector<std::string> paths;
        for (const IndexedPackage& record : cacheRecords())
            paths.push_back(record.path.lexically_relative(save).generic_string());
        return paths;
    }

    // Reading goes back to the package file, so this throws if the package has changed since it
    // was indexed.
    std::string readFound(ResourceIndex& index, const dbpf::ResourceKey& key) {
        const ResourceIndex::Resource* resource = index.find(key);
        if (!resource) return "(none)";
        std::vector<std::uint8_t> bytes = index.read(*resource);
        return std::string(bytes.begin(), bytes.end());
    }

    // Tells whether the cache file was replaced: a rename over it brings in another inode, while
    // an untouched file keeps its own. A failed stat gives 0, so two missing files compare equal.
    static ino_t inodeOf(const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    TempFolder root;
    fs::path save = root / "Save";
    // The user folder isn't created here, so the first save has to make it.
    fs::path cache = root / "user/downloads-1.index";
};

// Folder names are compared whole and without regard to case, so CHARACTERS is skipped but
// LotsOfStuff and lots.backup are walked. Names ending in .files or .sgfiles are skipped by that
// ending.
TEST_F(Downloads, SkipsLotCharacterThumbnailAndCatalogFoldersAtAnyDepth) {
    for (std::string_view skipped :
         {"Thumbnails/a.package", "CHARACTERS/b.package", "Lots/c.package", "LotCatalog/d.package",
          "Page.files/e.package", "x.SGFILES/f.package", "Downloads/Lots/g.package",
          "Downloads/Deep/thumbnails/h.package", "Neighborhoods/N001/Lots/N001_Lot1.package",
          "Neighborhoods/N001/Characters/N001_User00000.package"})
        writeDownload(save / skipped, 1);
    for (std::string_view walked :
         {"LotsOfStuff/i.package", "lots.backup/j.package", "Downloads/k.package",
          "Neighborhoods/N001/N001_Neighborhood.package", "NeighborhoodManager.package", "Downloads/Deep/l.PACKAGE"})
        writeDownload(save / walked, 2);
    test::writeFile(save / "Downloads/readme.txt", "not a package");

    load();

    // Files and folders are sorted together with case ignored. The lots.backup folder comes before
    // LotsOfStuff because a dot sorts before o, and NeighborhoodManager.package comes before
    // Neighborhoods because m sorts before s.
    EXPECT_THAT(cachedPaths(), ElementsAre("Downloads/Deep/l.PACKAGE", "Downloads/k.package", "lots.backup/j.package",
                                           "LotsOfStuff/i.package", "NeighborhoodManager.package",
                                           "Neighborhoods/N001/N001_Neighborhood.package"));
}

TEST_F(Downloads, OrdersPackagesDepthFirstAndTheLaterOneWins) {
    writeDownload(save / "A.package", 1, "from A");
    writeDownload(save / "b/x.package", 1, "from b/x");
    writeDownload(save / "c.package", 1, "from c");
    load();

    EXPECT_THAT(cachedPaths(), ElementsAre("A.package", "b/x.package", "c.package"));
    ResourceIndex index;
    // The result counts packages, not distinct keys: all three hold the same key, yet it is 3.
    EXPECT_EQ(addDownloads(index), 3u);
    EXPECT_EQ(readFound(index, keyOf(1)), "from c");
    EXPECT_EQ(index.packagePath(index.find(keyOf(1))->package), save / "c.package");
}

// Resources stored under group 0xFFFFFFFF get a group made from the file name up to its first dot,
// so Hair.Long.package uses hair and not hair.long. The stored group no longer finds them.
TEST_F(Downloads, GivesEachDownloadTheGroupOfItsStem) {
    writeDownload(save / "Hair.Long.package", 7, "hair", 0xFFFFFFFF);
    writeDownload(save / "Plain.package", 8, "plain", 0xFFFFFFFF);
    load();

    ResourceIndex index;
    addDownloads(index);
    EXPECT_EQ(packageNameGroup("x/Hair.Long.package"), hash::groupId("hair"));
    EXPECT_EQ(readFound(index, keyOf(7, hash::groupId("hair"))), "hair");
    EXPECT_EQ(readFound(index, keyOf(8, hash::groupId("plain"))), "plain");
    EXPECT_EQ(index.find(keyOf(7, 0xFFFFFFFF)), nullptr);
}

TEST_F(Downloads, LeavesOutAppleDoubleFilesSilently) {
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end. At 18 bytes the file is also shorter than a package header, so without its
    // special treatment it would be logged as unreadable.
    test::writeFile(save / "._Hair.package", std::string("\x00\x05\x16\x07 resource fork", 18));
    writeDownload(save / "Hair.package", 1);

    Captured log = load();

    std::vector<IndexedPackage> records = cacheRecords();
    // The file left out still gets a record, marked as not usable, so the cache has two records
    // while only one package reaches the index.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].path.filename(), "._Hair.package");
    EXPECT_FALSE(records[0].usable);
    EXPECT_TRUE(records[1].usable);
    EXPECT_THAT(log.err, Not(HasSubstr("downloads:")));
    EXPECT_THAT(log.out, HasSubstr("downloads: 2 packages, 1 left out, 1 resources, 2 read anew, in "));
    ResourceIndex index;
    EXPECT_EQ(addDownloads(index), 1u);
}

TEST_F(Downloads, LogsUnreadablePackagesInListOrder) {
    // Enough packages that several workers take them; the lines still come out in walk order.
    std::vector<std::string> expected;
    for (int i = 0; i < 24; ++i) {
        // Two digits keep name order equal to number order; without the padding p10 would sort
        // before p2.
        std::string name = fmt::format("p{:02}.package", i);
        // Numbers 0, 3 and so on up to 21 give 8 unreadable files of 4 bytes each, which leaves 16
        // readable packages.
        if (i % 3 == 0) {
            test::writeFile(save / name, "tiny");
            expected.push_back("downloads: a package that can't be read is left out: " + name +
                               ": DBPF: file is smaller than the 96-byte header");
        } else {
            writeDownload(save / name, static_cast<std::uint32_t>(i));
        }
    }

    Captured log = load();

    std::size_t position = 0;
    for (const std::string& line : expected) {
        // Each search starts where the previous match ended, so a line that came out too early is
        // not found.
        std::size_t found = log.err.find(line, position);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log.err;
        position = found + line.size();
    }
    EXPECT_THAT(log.out, HasSubstr("downloads: 24 packages, 8 left out, 16 resources, 24 read anew"));
    ResourceIndex index;
    EXPECT_EQ(addDownloads(index), 16u);
}

TEST_F(Downloads, WarmStartOpensNoPackageAndKeepsTheCache) {
    for (std::uint32_t i = 0; i < 5; ++i)
        writeDownload(save / fmt::format("d{}.package", i), i, "abcdef");
    load();
    ino_t cacheInode = inodeOf(cache);
    auto cacheTime = fs::last_write_time(cache);

    // Spoil every package but keep its size and time: a start that opened one would leave it out.
    for (std::uint32_t i = 0; i < 5; ++i) {
        fs::path package = save / fmt::format("d{}.package", i);
        auto time = fs::last_write_time(package);
        // Writing sets a new time, so the old one is put back below. Size and write time together
        // decide whether a cached record still holds.
        test::writeFile(package, std::string(fs::file_size(package), 'x'));
        fs::last_write_time(package, time);
    }
    Captured log = load();

    EXPECT_THAT(log.out, HasSubstr("downloads: 5 packages, 0 left out, 5 resources, 0 read anew"));
    EXPECT_THAT(log.err, Not(HasSubstr("can't be read")));
    // An unchanged list must not cause a save: a rewrite with equal contents would still show as a
    // new inode.
    EXPECT_EQ(inodeOf(cache), cacheInode);
    EXPECT_EQ(fs::last_write_time(cache), cacheTime);
    ResourceIndex index;
    EXPECT_EQ(addDownloads(index), 5u);
    EXPECT_NE(index.find(keyOf(4)), nullptr);
}

TEST_F(Downloads, ReadsAChangedPackageAnewAndRewritesTheCacheThroughPart) {
    writeDownload(save / "a.package", 1, "old");
    writeDownload(save / "b.package", 2, "kept");
    load();
    ino_t cacheInode = inodeOf(cache);

    writeDownload(save / "a.package", 3, "new");
    // Both versions of the package have the same size, as "old" and "new" are 3 bytes each. Only
    // the time tells them apart, and two quick writes could share one timestamp, so it is moved on
    // by 5 seconds.
    fs::last_write_time(save / "a.package", fs::last_write_time(save / "a.package") + std::chrono::seconds(5));
    Captured log = load();

    EXPECT_THAT(log.out, HasSubstr("downloads: 2 packages, 0 left out, 2 resources, 1 read anew"));
    // The old file still exists while the part file is written, so the two can't share an inode.
    EXPECT_NE(inodeOf(cache), cacheInode);
    EXPECT_FALSE(fs::exists(cache.string() + ".part"));
    std::vector<IndexedPackage> records = cacheRecords();
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[0].entries.size(), 1u);
    EXPECT_EQ(records[0].entries[0].key, keyOf(3));
    ResourceIndex index;
    addDownloads(index);
    EXPECT_EQ(readFound(index, keyOf(3)), "new");
    EXPECT_EQ(index.find(keyOf(1)), nullptr);

    // A package gone changes the count, so the cache is rewritten although nothing was read.
    fs::remove(save / "a.package");
    log = load();
    EXPECT_THAT(log.out, HasSubstr("0 read anew"));
    EXPECT_EQ(cacheRecords().size(), 1u);
}

TEST_F(Downloads, KeepsTheOldCacheWhenThePartFileCantBeWritten) {
    writeDownload(save / "a.package", 1);
    // A folder under the part file's name makes opening that file for writing fail.
    fs::create_directories(cache.string() + ".part");

    Captured log = load();

    EXPECT_THAT(log.err, HasSubstr("downloads: the index can't be saved, so the packages will be read again next "
                                   "time"));
    EXPECT_FALSE(fs::exists(cache));
    // The set in memory doesn't depend on the save, so the package is available in this run all
    // the same.
    ResourceIndex index;
    EXPECT_EQ(addDownloads(index), 1u);
}

TEST_F(Downloads, IgnoresACacheCutShortAndRebuildsIt) {
    for (std::uint32_t i = 0; i < 3; ++i)
        writeDownload(save / fmt::format("d{}.package", i), i);
    load();
    std::vector<std::uint8_t> bytes = test::readFile(cache);
    // One missing byte damages only the last record, yet all 3 packages are read again, because a
    // cache is taken whole or not at all.
    bytes.pop_back();
    test::writeFile(cache, bytes);

    Captured log = load();

    EXPECT_THAT(log.out, HasSubstr("3 read anew"));
    EXPECT_EQ(cacheRecords().size(), 3u);
}

TEST_F(Downloads, WithoutAnIndexFileReadsEverythingAndWritesNothing) {
    writeDownload(save / "a.package", 1);
    // An empty path turns the cache off. The second load reads the package again, so nothing is
    // carried over from the first.
    EXPECT_THAT(load(fs::path()).out, HasSubstr("1 read anew"));
    EXPECT_THAT(load(fs::path()).out, HasSubstr("1 read anew"));
    EXPECT_FALSE(fs::exists(root / "user"));
}

TEST_F(Downloads, AnEmptySaveFolderChoosesNothingAndLogsNothing) {
    writeDownload(save / "a.package", 1);
    load();
    fs::remove(save / "a.package");
    ino_t cacheInode = inodeOf(cache);

    Captured log = load();

    // No summary line is logged and the cache keeps its outdated record, unlike a removal that
    // leaves other packages in the folder, which rewrites it.
    EXPECT_THAT(log.out, Not(HasSubstr("downloads:")));
    EXPECT_EQ(inodeOf(cache), cacheInode);
    ResourceIndex index;
    // The set from the first load must be gone, or the index would offer a package that no longer
    // exists.
    EXPECT_EQ(addDownloads(index), 0u);
}

TEST_F(Downloads, EveryIndexGetsTheSameSharedSet) {
    writeDownload(save / "a.package", 1);
    writeDownload(save / "b.package", 2);
    load();

    ResourceIndex first;
    ResourceIndex second;
    EXPECT_EQ(addDownloads(first), 2u);
    // Adding doesn't use up the set, so the second index gets both packages too.
    EXPECT_EQ(addDownloads(second), 2u);
    // Download slots live in the set itself, so one set gives both indexes the very same record.
    ASSERT_NE(first.find(keyOf(2)), nullptr);
    EXPECT_EQ(first.find(keyOf(2)), second.find(keyOf(2)));
    EXPECT_EQ(readFound(second, keyOf(1)), "data");
}

TEST_F(Downloads, WalksFoldersDownTo32LevelsBelowTheSaveFolder) {
    fs::path folder = save;
    // The folder at depth 32 is the last one walked, so at33.package is missing from the list.
    for (int depth = 1; depth <= 33; ++depth) {
        folder /= "f";
        writeDownload(folder / fmt::format("at{}.package", depth), static_cast<std::uint32_t>(depth));
    }

    Captured log = load();

    std::vector<IndexedPackage> records = cacheRecords();
    ASSERT_EQ(records.size(), 32u);
    // At each level the package sorts before the folder f, so the deepest package comes last.
    EXPECT_EQ(records.back().path.filename(), "at32.package");
    EXPECT_THAT(log.err, HasSubstr("downloads: folders nested more than 32 deep are left out"));
}

TEST_F(Downloads, WalksAFolderReachedThroughSeveralLinksOnce) {
    writeDownload(save / "real/a.package", 1);
    // This link leads back to the folder being walked and would never end if it were followed.
    fs::create_directory_symlink(save, save / "loop");
    fs::create_directory_symlink(save / "real", save / "second");
    fs::create_directory_symlink(save / "real", save / "third");

    Captured log = load();

    EXPECT_THAT(log.err, HasSubstr("downloads: a folder reached again through a link is walked once: "));
    // Of the three names for the same folder, real sorts first and is the one listed; second and
    // third are then passed over.
    EXPECT_THAT(cachedPaths(), ElementsAre("real/a.package"));
}

// A lot save rewrites the neighborhood package behind the run's download set; its handle must not read the
// new file at the old offsets.
TEST_F(Downloads, RefusesToReadADownloadRewrittenSinceItWasIndexed) {
    fs::path neighborhood = save / "Neighborhoods/N001/N001_Neighborhood.package";
    writeDownload(neighborhood, 1, "before");
    load();
    ResourceIndex index;
    addDownloads(index);
    const ResourceIndex::Resource* resource = index.find(keyOf(1));
    ASSERT_NE(resource, nullptr);

    auto time = fs::last_write_time(neighborhood);
    // Both texts are 6 bytes long, so the package keeps its size and only the write time set below
    // shows the change.
    writeDownload(neighborhood, 1, "after!");
    fs::last_write_time(neighborhood, time + std::chrono::seconds(2));

    try {
        index.read(*resource);
        FAIL() << "a rewritten download was read";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "DBPF: " + neighborhood.string() + " changed since its index was read");
    }
}

TEST(DownloadIndex, RoundTripsEveryField) {
    // The size needs more than 32 bits and the time is negative with all 8 bytes in use, so a
    // field stored too narrow or without its sign would not come back equal.
    IndexedPackage big{"/saves/Downloads/Big Hair.package", 0x1'2345'6789ull, -0x0123'4567'89AB'CDEFll, true, {}};
    big.entries.push_back({{1, 2, 3, 4}, 96, 10, true, 40});
    big.entries.push_back({{5, 6, 7, 0}, 106, 3, false, 3});
    IndexedPackage leftOut{"/saves/é.package", 12, 34, false, {}};
    std::vector<IndexedPackage> packages{big, leftOut};

    std::vector<std::uint8_t> bytes = writeDownloadIndex(packages);

    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "WDLI");
    EXPECT_EQ(test::getU32(bytes, 4), 1u);
    EXPECT_EQ(test::getU32(bytes, 8), 2u);
    // The header takes 12 bytes, each package 28 plus its path, and each resource 32. Here that is
    // 12 + 56 + 33 + 17 + 64 = 182, where the é counts as two bytes in UTF-8.
    EXPECT_EQ(bytes.size(), 12u + 2 * 28 + big.path.native().size() + leftOut.path.native().size() + 2 * 32);
    std::vector<IndexedPackage> read = readDownloadIndex(bytes);
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read[i].path, packages[i].path);
        EXPECT_EQ(read[i].size, packages[i].size);
        EXPECT_EQ(read[i].writeTime, packages[i].writeTime);
        EXPECT_EQ(read[i].usable, packages[i].usable);
        ASSERT_EQ(read[i].entries.size(), packages[i].entries.size());
        for (std::size_t e = 0; e < read[i].entries.size(); ++e) {
            EXPECT_EQ(read[i].entries[e].key, packages[i].entries[e].key);
            EXPECT_EQ(read[i].entries[e].offset, packages[i].entries[e].offset);
            EXPECT_EQ(read[i].entries[e].size, packages[i].entries[e].size);
            EXPECT_EQ(read[i].entries[e].compressed, packages[i].entries[e].compressed);
            EXPECT_EQ(read[i].entries[e].decompressedSize, packages[i].entries[e].decompressedSize);
        }
    }
}

TEST(DownloadIndex, RefusesMalformedDataAsAWhole) {
    IndexedPackage first{"/s/a.package", 100, 200, true, {{{1, 2, 3, 0}, 96, 4, false, 4}}};
    IndexedPackage second{"/s/b.package", 300, 400, true, {}};
    std::vector<IndexedPackage> packages{first, second};
    const std::vector<std::uint8_t> good = writeDownloadIndex(packages);
    ASSERT_EQ(readDownloadIndex(good).size(), 2u);
    // With a 12-byte path this is 12 + 28 + 12 + 32 = 84, the offset at which the second record
    // starts.
    const std::size_t secondRecord = 12 + 28 + first.path.native().size() + 32;

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    auto changed = [&](std::size_t offset, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    auto flipped = [&](std::size_t offset, int bit) { return changed(offset, good[offset] ^ (1u << bit)); };
    // Numbers are stored low byte first. Three bytes past the second record's start falls inside
    // its 4-byte path length. Flipping bit 7 of byte 15 adds 2^31 to the first path length.
    // Flipping bit 3 of the entry count turns 1 into 9, which needs 288 bytes where only 72
    // remain. In each case the intact records before the damage must be dropped too.
    std::vector<Case> cases = {
        {"empty", {}},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 12)},
        {"last byte cut", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"second record cut to its length", std::vector<std::uint8_t>(good.begin(), good.begin() + secondRecord + 3)},
        {"magic bit flipped", flipped(0, 5)},
        {"version 2", changed(4, 2)},
        {"count too large for the data", changed(8, 200)},
        {"count zero", changed(8, 0)},
        {"path length past the end", flipped(12 + 3, 7)},
        {"path of 65537 bytes",
         writeDownloadIndex(std::vector{IndexedPackage{std::string(65537, 'p'), 1, 2, false, {}}})},
        {"entry count past the end", flipped(12 + 4 + first.path.native().size() + 20, 3)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(readDownloadIndex(c.bytes).empty()) << c.name;

    // 65536 bytes is the longest path accepted. The writer doesn't enforce this limit, which is
    // why the case one byte longer above can be made with it.
    EXPECT_EQ(
        readDownloadIndex(writeDownloadIndex(std::vector{IndexedPackage{std::string(65536, 'p'), 1, 2, false, {}}}))
            .size(),
        1u);
    // Reading stops after the number of records in the header, so extra bytes behind them do no
    // harm.
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0xAB);
    EXPECT_EQ(readDownloadIndex(trailing).size(), 2u);
    // The usable flag follows the path, the 8-byte size and the 8-byte time, hence the 16. A value
    // other than 0 or 1, here 7, counts as usable.
    EXPECT_TRUE(readDownloadIndex(changed(12 + 4 + first.path.native().size() + 16, 7))[0].usable);
}

} // namespace
} // namespace wrn::content
