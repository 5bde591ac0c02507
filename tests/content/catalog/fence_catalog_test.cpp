/*
 * Tests the lookups that return the set of fence guids whose given property is true, and the
 * reading of numbers from property texts. The tests write packages into the Catalog/Patterns
 * folder of one or more packs, ask for a property and compare the resulting set, in which order
 * and repeats don't show. An answer is kept for the rest of the run, so packages must be written
 * before the first lookup that is meant to see them. The last tests turn to that cache, with
 * changed packages, empty answers and several threads.
 */
#include "content/catalog/fence_catalog.h"

#include "content/catalog/catalog_fixture.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using Guids = std::set<std::uint32_t>;

// The guid is passed as text so that tests can also give odd forms such as "true" or "0x10". The
// entries made here share the number 1, so only the guid tells them apart.
test::CatalogEntry fence(std::string guid, test::TextValues more) {
    test::TextValues values{{"guid", std::move(guid)}};
    values.insert(values.end(), more.begin(), more.end());
    return {kFenceEntryType, 1, std::move(values)};
}

// Every test reads its own temporary install, so the run-long cache never answers one test with another's fences.
class FenceCatalog : public testing::Test {
protected:
    // Must stay declared before the pack, whose initializer already uses the folder's path;
    // members are built in this order and destroyed in reverse.
    test::TempFolder temp;
    Product pack = test::catalogPack(temp.path(), "Base", 0);
};

TEST(FenceNumber, readsTrueHexadecimalAfterALowerCaseMarkAndElseDecimal) {
    // Decimal reading stops at the first character that doesn't fit, so "0X10" gives 0 and "7abc"
    // gives 7. A leading zero doesn't mean octal: "010" is 10. The last case shows that the result
    // is wider than 32 bits.
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"true", 1},
        {"True", 0},
        {"false", 0},
        {"1", 1},
        {"12", 12},
        {"0x10", 16},
        {"0X10", 0},
        {"0x0", 0},
        {"0", 0},
        {"", 0},
        {"0x", 0},
        {"x", 0},
        {"010", 10},
        {"7abc", 7},
        {" 5", 5},
        {"0xff", 255},
        {"4294967297", 4294967297},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(fenceNumber(text), number) << text;
}

TEST_F(FenceCatalog, selectsTheFencesWhosePropertyIsTrue) {
    Product early = test::catalogPack(temp.path(), "Early", 1);
    test::writeCatalog(pack, "Patterns", "a.package",
                       {fence("1", {{"isgreenhouse", "true"}}),
                        fence("2", {{"isgreenhouse", "1"}}),
                        fence("3", {{"isgreenhouse", "0x10"}}),
                        fence("4", {{"isgreenhouse", "12"}}),
                        fence("5", {{"isgreenhouse", "True"}}),
                        fence("6", {{"isgreenhouse", "false"}}),
                        fence("7", {{"isgreenhouse", "0"}}),
                        fence("8", {{"isgreenhouse", "0x0"}}),
                        fence("9", {{"isgreenhouse", ""}}),
                        fence("10", {{"maywalkover", "1"}}),
                        {kFenceEntryType, 2, {{"isgreenhouse", "1"}}}, // no guid
                        {0x12345678, 3, {{"guid", "11"}, {"isgreenhouse", "1"}}},
                        fence("true", {{"isgreenhouse", "1"}}),
                        fence("0x10", {{"isgreenhouse", "1"}}),
                        fence("4294967308", {{"isgreenhouse", "1"}})}); // low 32 bits: 12
    // Guid 2 is selected in both packs and appears once in the set.
    test::writeCatalog(early, "Patterns", "b.package",
                       {fence("2", {{"isgreenhouse", "1"}}), fence("20", {{"isgreenhouse", "1"}})});
    test::writeCatalog(early, "Patterns", "c.PACKAGE", {fence("30", {{"isgreenhouse", "1"}})});
    // Guids go through the same kinds of number text: "true" joins guid 1, "0x10" gives 16, and
    // 4294967308 - 2^32 gives 12. The entry without a guid, the one of another type and the file
    // ending in .PACKAGE add nothing.
    EXPECT_EQ(loadGreenhouseFences({pack, early}), (Guids{1, 2, 3, 4, 12, 16, 20}));
    EXPECT_EQ(loadWalkOverFences({pack, early}), (Guids{10}));
}

TEST_F(FenceCatalog, passesOverWhatCantBeReadAndGoesOn) {
    fs::path folder = test::resOf(pack) / "Catalog" / "Patterns";
    std::vector<std::uint8_t> selected = test::propertySet({{"guid", "5"}, {"isgreenhouse", "1"}});
    // The cut entry comes first on purpose: guid 5 behind it must still be found, so a bad fence
    // costs only itself and not the rest of its package.
    test::writeFile(folder / "a.package",
                    test::rawCatalogPackage({{kFenceEntryType, test::cutPropertySet()}, {kFenceEntryType, selected}}));
    test::writeFile(folder / "b.package", "not a package");
    testing::internal::CaptureStderr();
    Guids fences = loadGreenhouseFences({pack});
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fences, (Guids{5}));
    EXPECT_THAT(printed,
                HasSubstr("fences: a fence that can't be read is left out: BinaryReader: unexpected end of data"));
    // A file that fails as a whole is reported with its path. Its text of 13 bytes is shorter than
    // the 96-byte header, which is the reason given.
    EXPECT_THAT(printed, HasSubstr("fences: " + (folder / "b.package").string() +
                                   " can't be read and is passed over: "
                                   "DBPF: file is smaller than the 96-byte header"));
}

// Its answer doesn't depend on the load order, so no object package's header is read: an object package that
// can't be opened without a writer (a pipe) would hold the lookup.
TEST_F(FenceCatalog, readsNoObjectPackageHeader) {
    test::writeCatalog(pack, "Patterns", "a.package", {fence("7", {{"isgreenhouse", "1"}})});
    const fs::path objects = pack.objectPackages.front();
    // mkfifo fails on a path that exists, so the real package has to go first.
    fs::remove(objects);
    ASSERT_EQ(::mkfifo(objects.c_str(), 0600), 0);
    // Runs on a thread of its own so that the test can stop waiting; called directly, a blocked
    // lookup would hang the whole run.
    std::future<Guids> lookup = std::async(std::launch::async, [&] { return loadGreenhouseFences({pack}); });
    const bool answered = lookup.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Done only when no answer came, since opening a pipe for writing blocks while nobody reads
    // it. Without this step get() below would wait forever.
    if (!answered) ::close(::open(objects.c_str(), O_WRONLY)); // lets a read of the header go on, and end
    EXPECT_TRUE(answered) << "the lookup read an object package's header";
    EXPECT_EQ(lookup.get(), (Guids{7}));
}

TEST_F(FenceCatalog, keepsEachAnswerForTheRunEvenWhenThePackagesChange) {
    // Both properties are set in both versions of the file, so only the moment of reading can
    // explain the different answers.
    test::writeCatalog(pack, "Patterns", "a.package", {fence("1", {{"isgreenhouse", "1"}, {"maywalkover", "1"}})});
    EXPECT_EQ(loadGreenhouseFences({pack}), (Guids{1}));
    test::writeCatalog(pack, "Patterns", "a.package", {fence("2", {{"isgreenhouse", "1"}, {"maywalkover", "1"}})});
    // The file now holds guid 2, yet the first answer for this property is returned again.
    EXPECT_EQ(loadGreenhouseFences({pack}), (Guids{1}));
    // Another property is another answer, read now.
    EXPECT_EQ(loadWalkOverFences({pack}), (Guids{2}));
}

TEST_F(FenceCatalog, keepsAnEmptyAnswerToo) {
    fs::create_directories(test::resOf(pack) / "Catalog" / "Patterns");
    // An empty set must be remembered as an answer and not be taken for a question not asked yet.
    // The fence written next therefore stays unseen.
    EXPECT_EQ(loadFencesWith({pack}, "isempty"), Guids{});
    test::writeCatalog(pack, "Patterns", "a.package", {fence("3", {{"isempty", "1"}})});
    EXPECT_EQ(loadFencesWith({pack}, "isempty"), Guids{});
    EXPECT_EQ(loadFencesWith({}, "isgreenhouse"), Guids{});
    Product bare;
    // A product without object packages has no folder to look in, which gives an empty set and no
    // error.
    EXPECT_EQ(loadFencesWith({bare}, "isgreenhouse"), Guids{});
}

TEST_F(FenceCatalog, givesCallersOnSeveralThreadsOneAnswer) {
    std::vector<test::CatalogEntry> fences;
    for (std::uint32_t guid = 1; guid <= 200; ++guid)
        fences.push_back(fence(std::to_string(guid), {{"maywalkover", guid % 2 ? "1" : "0"}}));
    test::writeCatalog(pack, "Patterns", "a.package", fences);
    Guids odd;
    for (std::uint32_t guid = 1; guid <= 200; guid += 2)
        odd.insert(guid);

    // Holds the callers back until the eight are launched, so that their first lookups fall as
    // close together as possible and compete for an answer not yet kept.
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    std::vector<std::future<Guids>> answers;
    for (int caller = 0; caller < 8; ++caller) {
        answers.push_back(std::async(std::launch::async, [&] {
            start.wait();
            return loadWalkOverFences({pack});
        }));
    }
    // Must come before the first get(), because the callers wait for it and none could finish
    // otherwise.
    go.set_value();
    for (std::future<Guids>& answer : answers)
        EXPECT_EQ(answer.get(), odd);
}

} // namespace
} // namespace wrn::content
