/*
 * Checks that a picture cache reads back as the pictures written to it, or is refused as a whole.
 * Most tests start from a RawCache, which holds the file field by field, change something in it
 * and turn it into bytes, so they can build files that a map of pictures could not give. The last
 * two tests cover the key taken from the lot file, which a cache has to match to be read, and the
 * name the cache file gets.
 */
#include "scene/imposter/imposter_cache.h"

#include "imposter_cache_fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wrn::scene::cachetest {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// Names the span type outright, so the overload for bytes in memory is called and not the one for
// a path.
std::optional<std::map<std::string, Image>> readBytes(const Bytes& bytes, ImposterCacheKey key = kKey) {
    return readImposterCache(std::span<const std::uint8_t>(bytes), key);
}

TEST(ImposterCacheReading, WrittenPagesReadBackAndTheFileHoldsTheFieldsInNameOrder) {
    test::TempFolder folder;
    const fs::path file = folder / "lot.zelimposter";
    ASSERT_TRUE(writeImposterCache(file, kKey, twoPageMap()));

    // Compares with bytes the fixture lays out by itself. A round trip alone would still pass if
    // writer and reader made the same mistake.
    EXPECT_EQ(test::readFile(file), twoPages().bytes());
    auto read = readImposterCache(file, kKey);
    ASSERT_TRUE(read);
    expectSamePictures(*read, twoPageMap());
}

TEST(ImposterCacheReading, AnyBrokenFieldRefusesTheWholeFile) {
    struct Case {
        const char* what;
        std::function<void(RawCache&)> breakIt;
    };
    // Limits are tried one step outside: 513 pictures, a 65-byte name, 2049 pixels. The writing
    // tests show that 512, 64 and 2048 are still taken.
    const std::vector<Case> cases = {
        {"wrong magic", [](RawCache& c) { c.magic = "ZELIMPSX"; }},
        {"version 5", [](RawCache& c) { c.version = 5; }},
        {"another size", [](RawCache& c) { c.size += 1; }},
        {"another write time", [](RawCache& c) { c.writeTime += 1; }},
        {"513 pictures",
         [](RawCache& c) {
             // Naming each page after the current count keeps the added names different from one
             // another, so the count is what breaks the file.
             while (c.pictures.size() < 513)
                 c.pictures.push_back(rawPage("slices_" + std::to_string(c.pictures.size()), 1, 1, 2));
         }},
        {"name length 0", [](RawCache& c) { c.pictures[1].nameLength = 0; }},
        {"name length 65", [](RawCache& c) { c.pictures[1].name = std::string(65, 'w'); }},
        {"width 0", [](RawCache& c) { c.pictures[1] = rawPage("walls_0", 0, 4, 1); }},
        {"width 2049", [](RawCache& c) { c.pictures[1] = rawPage("walls_0", 2049, 4, 1); }},
        {"height 0", [](RawCache& c) { c.pictures[1] = rawPage("walls_0", 4, 0, 1); }},
        {"height 2049", [](RawCache& c) { c.pictures[1] = rawPage("walls_0", 4, 2049, 1); }},
        {"format 5", [](RawCache& c) { c.pictures[1].format = 5; }},
        {"5 x 5 of 63 bytes",
         [](RawCache& c) {
             // The count and the data shrink together, so the file still agrees with itself. Only
             // the 64 bytes that a 5 x 5 picture needs in this format are missed, by one.
             c.pictures[0].byteCount = 63;
             c.pictures[0].bytes.resize(63);
         }},
        {"5 x 5 of 65 bytes",
         [](RawCache& c) {
             c.pictures[0].byteCount = 65;
             c.pictures[0].bytes.resize(65);
         }},
    };
    // If the unbroken file were refused too, each case below would pass without testing its field.
    ASSERT_TRUE(readBytes(twoPages().bytes())); // each case breaks this file in one field only
    for (const Case& test : cases) {
        RawCache cache = twoPages();
        test.breakIt(cache);
        EXPECT_FALSE(readBytes(cache.bytes())) << test.what;
    }
}

TEST(ImposterCacheReading, AFileCutAtAnyByteIsRefused) {
    const Bytes whole = twoPages().bytes();
    ASSERT_TRUE(readBytes(whole));
    // Stops one short of the full size, because the whole file is readable. Length 0, the empty
    // file, is among the cuts.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(readBytes(cut)) << "cut at " << length;
    }
}

TEST(ImposterCacheReading, NoPicturesGiveAnEmptyMapAndBytesAfterTheLastAreIgnored) {
    RawCache empty;
    auto none = readBytes(empty.bytes());
    ASSERT_TRUE(none);
    // An empty map is a successful read and must stay distinct from the empty optional that a
    // refusal gives.
    EXPECT_TRUE(none->empty());

    Bytes longer = twoPages().bytes();
    longer.insert(longer.end(), {0xFF, 0x00, 0x41});
    auto read = readBytes(longer);
    ASSERT_TRUE(read);
    expectSamePictures(*read, twoPageMap());
}

TEST(ImposterCacheReading, ANameThatComesTwiceKeepsTheLaterPicture) {
    RawCache cache;
    // A map can't hold one name twice, so such a file has to be built by hand. The sizes differ, 4
    // x 4 and 8 x 8, to show which picture was kept.
    cache.pictures = {rawPage("roofs", 4, 4, 1), rawPage("roofs", 8, 8, 2)};
    auto read = readBytes(cache.bytes());
    ASSERT_TRUE(read);
    expectSamePictures(*read, {{"roofs", page(8, 8, 2)}});
}

TEST(ImposterCacheReading, AMissingFileOrFolderGivesNothing) {
    test::TempFolder folder;
    EXPECT_FALSE(readImposterCache(folder / "none.zelimposter", kKey));
    // The folder exists, so this fails at reading it as a file and not at finding it.
    EXPECT_FALSE(readImposterCache(folder.path(), kKey));
}

TEST(ImposterCacheKeys, TheKeyIsTheLotFileSizeAndWriteTimeInNanoseconds) {
    test::TempFolder folder;
    const fs::path lot = folder / "lot.package";
    EXPECT_FALSE(imposterCacheKey(lot));

    test::writeFile(lot, Bytes(37, 1));
    // Takes the time the file system stored, which may be coarser than the clock, so the
    // comparison below can be exact.
    const fs::file_time_type when = fs::last_write_time(lot);
    auto first = imposterCacheKey(lot);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 37u);
    EXPECT_EQ(first->writeTime, std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count());

    // Leaves size and content alone, so only the write time can change the key. Three seconds must
    // appear as 3,000,000,000 nanoseconds.
    fs::last_write_time(lot, when + std::chrono::seconds(3));
    auto later = imposterCacheKey(lot);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->writeTime - first->writeTime, 3'000'000'000);
    EXPECT_FALSE(readImposterCache(std::span<const std::uint8_t>(twoPages().bytes()), *later));
}

TEST(ImposterCacheKeys, TheCacheFileKeepsTheLotFileStem) {
    const fs::path folder = "/cache/hood";
    // Only the last extension is replaced: a.b.package keeps a.b, and a name without an extension
    // just gains one.
    EXPECT_EQ(imposterCacheFile(folder, "/saves/Lots/a.b.package"), folder / "a.b.zelimposter");
    EXPECT_EQ(imposterCacheFile(folder, "N001_Lot7.package"), folder / "N001_Lot7.zelimposter");
    EXPECT_EQ(imposterCacheFile(folder, "plain"), folder / "plain.zelimposter");
}

} // namespace
} // namespace wrn::scene::cachetest
