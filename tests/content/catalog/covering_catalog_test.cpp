/*
 * Tests the loaders of wall and floor coverings, fences and half walls, and also a sort and a
 * picture-name function, on packages built entry by entry inside a synthetic install. The helpers
 * turn properties into raw entries, and the fixture writes them as packages into a pack's
 * Catalog/Patterns folder. products() then searches the install, and the loaders read what it
 * found. Most tests compare only the guids of the answer in order, so a guid tells which entry won
 * and where it was placed. Writing comes before products(), because the loaders see nothing but
 * the products handed to them.
 */
#include "content/catalog/covering_catalog.h"

#include "formats/code/propset.h"
#include "formats/code/str.h"
#include "formats/package/qfs.h"
#include "support/raw_package.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using test::RawEntry;
using test::RawPackageBuilder;
using testing::HasSubstr;
using Properties = std::map<std::string, std::string>;

// Numbers are written as text too, so the loaders' own text-to-number reading is under test. The
// map hands out its keys sorted, so the bytes don't depend on the order in which a test names the
// properties.
std::vector<std::uint8_t> propertySet(const Properties& properties) {
    std::vector<propset::Property> list;
    for (const auto& [key, value] : properties)
        list.push_back({propset::AnyString, key, 0, value, {}});
    return propset::writeBinary(list);
}

// The instance only tells entries of one package apart. Which covering an entry describes is
// decided by its guid property, so instance 1 may recur in another package with another guid.
RawEntry covering(std::uint32_t instance, const Properties& properties) {
    return {kCoveringSetType, 1, instance, 0, propertySet(properties), {}, {}};
}

RawEntry fenceSet(std::uint32_t instance, const Properties& properties) {
    return {kFenceSetType, 1, instance, 0, propertySet(properties), {}, {}};
}

// A fence reaches this table through its properties: stringsetgroupid 5 with stringsetid 6 asks
// for texts(5, 6, ...). The first number of an entry is its language, and the fence texts come
// from language 1.
RawEntry texts(std::uint32_t group, std::uint32_t instance, std::vector<str::Entry> entries) {
    return {kCatalogTextsType, group, instance, 0, str::writeRecord({"texts", std::move(entries)}), {}, {}};
}

// The type and guid are enough for a covering to be listed; the filename is added because the list
// is ordered by it.
Properties floorCovering(std::string guid, std::string filename) {
    return {{"type", "floor"}, {"guid", std::move(guid)}, {"filename", std::move(filename)}};
}

// Keeps order and repeats, so one comparison checks which items are listed, how often and in what
// sequence.
std::vector<std::uint32_t> guidsOf(const std::vector<Covering>& coverings) {
    std::vector<std::uint32_t> guids;
    for (const Covering& covering : coverings)
        guids.push_back(covering.guid);
    return guids;
}

std::vector<std::uint32_t> guidsOf(const std::vector<CatalogFence>& fences) {
    std::vector<std::uint32_t> guids;
    for (const CatalogFence& fence : fences)
        guids.push_back(fence.guid);
    return guids;
}

// GoogleTest builds a new fixture for each test, so packages written by one test can't reach the
// next.
class CoveringCatalog : public testing::Test {
protected:
    // Tests call this repeatedly with one pack name and rely on getting the same folder each time.
    // That is how several packages come to lie beside each other in one pack.
    fs::path patterns(std::string_view pack) { return install.addPack(pack).parent_path() / "Catalog" / "Patterns"; }

    void package(std::string_view pack, std::string_view file, std::vector<RawEntry> entries) {
        RawPackageBuilder builder;
        for (RawEntry& entry : entries)
            builder.add(std::move(entry));
        test::writeFile(patterns(pack) / file, builder.build());
    }

    // Searches the install anew on each call, so a pack or bundle added since the last call is
    // included.
    std::vector<Product> products() { return findProducts(install.install()); }

    // Runs the call with the console captured, so that a test sees what was logged.
    template <typename Call> auto logged(Call call) {
        testing::internal::CaptureStderr();
        auto result = call();
        // Replaces the text of an earlier call, so the log holds the output of the latest call
        // only.
        log = testing::internal::GetCapturedStderr();
        return result;
    }

    test::SyntheticInstall install;
    std::string log;
};

// The tests that read the log come first: each sentence is logged once per run from its source site.
TEST_F(CoveringCatalog, logsAnUnreadablePatternPackageAndKeepsWhatItGaveBefore) {
    test::writeFile(patterns("The Zora 2") / "a_broken.package", "not a package");
    std::vector<std::uint8_t> damaged = propertySet(floorCovering("3", "c"));
    // Two missing bytes leave this property set incomplete, while the package around it is built
    // afterwards and stays well formed. The failure thus comes at one entry and not at opening the
    // file.
    damaged.resize(damaged.size() - 2);
    package("The Zora 2", "b_damaged.package",
            {covering(1, floorCovering("1", "a")),
             {kCoveringSetType, 1, 2, 0, damaged, {}, {}},
             covering(3, floorCovering("4", "d"))});
    package("The Zora 2", "c_good.package", {covering(1, floorCovering("2", "b"))});
    std::vector<Covering> coverings = logged([&] { return loadCoverings(products()); });
    EXPECT_THAT(log, HasSubstr("build catalog: a pattern package that can't be read is left out: "));
    // Guid 1 lay before the damage and stays. Guid 4 lay behind it in the same package and is
    // lost, while guid 2 shows that the next package is still read.
    EXPECT_EQ(guidsOf(coverings), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(CoveringCatalog, logsAnUnreadableFencePackageAndKeepsTheFencesBeforeTheDamage) {
    std::vector<std::uint8_t> damaged = propertySet({{"guid", "3"}});
    damaged.resize(damaged.size() - 2);
    package("The Zora 2", "a_damaged.package",
            {fenceSet(1, {{"guid", "1"}}), {kFenceSetType, 1, 2, 0, damaged, {}, {}}, fenceSet(3, {{"guid", "4"}})});
    // Adds the second kind of failure, a file that is no package at all. Guid 2 in the answer
    // proves that neither failure ends the reading of the folder.
    test::writeFile(patterns("The Zora 2") / "b_broken.package", "not a package");
    package("The Zora 2", "c_good.package", {fenceSet(1, {{"guid", "2"}})});
    std::vector<CatalogFence> fences = logged([&] { return loadFences(products(), {}); });
    EXPECT_THAT(log, HasSubstr("build catalog: a fence package that can't be read is left out: "));
    EXPECT_EQ(guidsOf(fences), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(CoveringCatalog, givesEmptyListsWithoutPatternPackages) {
    install.addPack("The Zora 2");
    fs::create_directories(patterns("EP1"));
    // The content is sound and would give guid 1. Only the upper-case ending keeps it out, since
    // package names are matched by exact case.
    test::writeFile(patterns("EP1") / "upper.PACKAGE",
                    RawPackageBuilder{}.add(covering(1, floorCovering("1", "a"))).build());
    EXPECT_TRUE(loadCoverings(products()).empty());
    EXPECT_TRUE(loadHalfWalls(products()).empty());
    // With nothing to read, the given fences are still filtered and sorted: guid 6 is not listed
    // and drops out, then guid 7 at price 10 goes before guid 5 at price 20.
    std::vector<CatalogFence> given{{5, "b", "", 20, true}, {6, "hidden", "", 1, false}, {7, "a", "", 10, true}};
    EXPECT_EQ(guidsOf(loadFences(products(), given)), (std::vector<std::uint32_t>{7, 5}));
}

// The later entry takes the place of the whole earlier one, with no merging of single properties.
// An entry that is hidden or deprecated also removes what an earlier package gave for its guid,
// which is why guids 2 and 3 vanish.
TEST_F(CoveringCatalog, letsTheLaterPackageReplaceOrHideACovering) {
    package("The Zora 2", "floors.package",
            {covering(1, {{"type", "floor"}, {"guid", "1"}, {"subsort", "tile"}, {"name", "Old"}, {"filename", "a"}}),
             covering(2, floorCovering("2", "b")), covering(3, floorCovering("3", "c")),
             covering(4, floorCovering("4", "d"))});
    package("EP1", "floors.package",
            {covering(1, {{"type", "wall"}, {"guid", "1"}, {"name", "New"}, {"filename", "a"}, {"cost", "4294967297"}}),
             covering(2, {{"type", "floor"}, {"guid", "2"}, {"showincatalog", "0"}}),
             covering(3, {{"type", "floor"}, {"guid", "3"}, {"deprecated", "1"}}),
             covering(4, {{"type", "floor"},
                          {"guid", "4"},
                          {"showincatalog", "1"},
                          {"deprecated", "0"},
                          {"filename", "d2"},
                          {"description", "kept"},
                          {"cost", " -12abc"}})});
    std::vector<Covering> coverings = loadCoverings(products());
    ASSERT_EQ(coverings.size(), 2u);
    // The kind changes from floor to wall, and the old subsort "tile" is not carried over. The
    // cost 4294967297 is 2^32 + 1, of which the low 32 bits leave 1.
    EXPECT_EQ(coverings[0], (Covering{CoveringKind::wall, 1, "", "New", "", "a", 1}));
    // The explicit values showincatalog 1 and deprecated 0 keep the item listed. The cost "
    // -12abc" is read past the blank and up to the first letter, giving -12.
    EXPECT_EQ(coverings[1], (Covering{CoveringKind::floor, 4, "", "", "kept", "d2", -12}));
}

TEST_F(CoveringCatalog, readsEveryPackInThePacksOrderWhenAnObjectsPackageCantBeRanked) {
    package("The Zora 2", "items.package",
            {covering(1, {{"type", "floor"}, {"guid", "1"}, {"name", "Base"}, {"filename", "a"}}),
             fenceSet(2, {{"guid", "5"}, {"ishalfwall", "1"}})});
    package("EP1", "items.package",
            {covering(1, {{"type", "floor"}, {"guid", "1"}, {"name", "EP1"}, {"filename", "a"}}),
             covering(2, floorCovering("2", "b")), fenceSet(3, {{"guid", "6"}, {"ishalfwall", "1"}})});
    // Adding the pack again yields its existing path, so this overwrites the objects package that
    // the load order would be ranked by. The order of the packs then decides.
    test::writeFile(install.addPack("The Zora 2").parent_path() / "Objects" / "objects.package", "not a package");
    std::vector<Covering> coverings = loadCoverings(products());
    ASSERT_EQ(guidsOf(coverings), (std::vector<std::uint32_t>{1, 2}));
    // Coverings are read oldest pack first and the last one wins, so EP1 supplies guid 1. Half
    // walls are gathered newest pack first, which puts 6 from EP1 before 5.
    EXPECT_EQ(coverings[0].name, "EP1");
    EXPECT_EQ(guidsOf(loadHalfWalls(products())), (std::vector<std::uint32_t>{6, 5}));
}

TEST_F(CoveringCatalog, looksForPatternsBesideObjectPackagesOnly) {
    package("The Zora 2", "floors.package", {covering(1, floorCovering("1", "a"))});
    // A bundle package's folder two levels up is the Catalog folder itself.
    fs::path catalog = install.addPack("The Zora 2").parent_path() / "Catalog";
    test::writeFile(catalog / "Bins" / "extra.bundle.package", RawPackageBuilder{}.build());
    // Treating the bundle like an objects package would lead to this folder, and guid 9 would turn
    // up in the list.
    test::writeFile(catalog / "Catalog" / "Patterns" / "beside_bins.package",
                    RawPackageBuilder{}.add(covering(1, floorCovering("9", "z"))).build());
    // Without this check the test would also pass if the bundle weren't found at all, and would
    // then prove nothing.
    ASSERT_EQ(products().front().bundlePackages.size(), 1u);
    EXPECT_EQ(guidsOf(loadCoverings(products())), (std::vector<std::uint32_t>{1}));
}

TEST_F(CoveringCatalog, ordersByLowerCasedFileNameThenGuid) {
    package("The Zora 2", "floors.package",
            {covering(1, floorCovering("9", "b_tex")), covering(2, floorCovering("5", "B_TEX")),
             covering(3, floorCovering("7", "a_tex")), covering(4, floorCovering("8", "a")),
             covering(5, floorCovering("6", "\xC3\xA9")), covering(6, floorCovering("4", "b_tex"))});
    // The keys are "a" (8), "a_tex" (7), then three that are equal once lower-cased and so fall in
    // guid order 4, 5, 9. The name starting with byte 0xC3 comes last, which holds only if bytes
    // are compared as unsigned values.
    EXPECT_EQ(guidsOf(loadCoverings(products())), (std::vector<std::uint32_t>{8, 7, 4, 5, 9, 6}));
}

TEST_F(CoveringCatalog, passesOverItemsItMustNotList) {
    // The text alone has the size of the limit, so the property set around it is sure to exceed
    // it.
    std::string big(kMaxCatalogResourceBytes, 'x');
    std::vector<std::uint8_t> packed = propertySet({{"type", "floor"}, {"guid", "11"}, {"description", big}});
    std::vector<std::uint8_t> compressed = qfs::compress(packed);
    // The packed form must stay below the limit. Otherwise entry 8 could be refused for its stored
    // size, and the check of its unpacked size would go untested.
    ASSERT_LT(compressed.size(), kMaxCatalogResourceBytes);
    RawPackageBuilder builder;
    builder.add(covering(1, {{"type", "Floor"}, {"guid", "1"}}))
        .add(covering(2, {{"type", "floor"}, {"guid", "-1"}}))
        .add(covering(3, {{"type", "floor"}}))
        .add(covering(4, {{"type", "floor"}, {"guid", "4294967296"}}))
        .add(covering(5, {{"type", "floor"}, {"guid", "0x10"}}))
        .add(covering(6, {{"type", "floor"}, {"guid", "4294967295"}}))
        .add(covering(7, {{"type", "floor"}, {"guid", "12"}, {"description", big}}))
        .add({kCoveringSetType, 1, 8, 0, compressed, {}, {}})
        .addCompressionDirectory({{kCoveringSetType, 1, 8, 0, static_cast<std::uint32_t>(packed.size())}})
        .add({kFenceSetType, 1, 9, 0, propertySet(floorCovering("13", "")), {}, {}});
    test::writeFile(patterns("The Zora 2") / "floors.package", builder.build());
    // "Floor" fails on its capital, "0x10" yields no guid 16, and guids 12 and 11 are too large,
    // stored or unpacked. Guid 13 has floor properties but the entry type of a fence. Both ends of
    // the 32-bit range are valid guids, and each appears once although several entries have odd or
    // missing guids.
    EXPECT_EQ(guidsOf(loadCoverings(products())), (std::vector<std::uint32_t>{0, 4294967295}));
}

TEST_F(CoveringCatalog, readsTheNewestPackFirstAndLetsAGreenhouseClaimItsGuid) {
    // The game's release order puts sp3 after ep5, though its pack number is lower.
    package("EP5", "fences.package",
            {fenceSet(1, {{"guid", "7"}, {"stringsetgroupid", "2"}, {"stringsetid", "1"}}),
             fenceSet(2, {{"guid", "8"}, {"stringsetgroupid", "2"}, {"stringsetid", "1"}}),
             texts(2, 1, {{1, "Older", ""}})});
    package("SP3", "fences.package",
            {fenceSet(1, {{"guid", "7"}, {"isgreenhouse", "1"}}),
             fenceSet(2, {{"guid", "8"}, {"stringsetgroupid", "0x2"}, {"stringsetid", "1"}}),
             fenceSet(3, {{"guid", "9"}, {"ishalfwall", "1"}}), texts(2, 1, {{1, "Newer", ""}})});
    // The greenhouse in SP3 isn't listed but still claims guid 7, so the plain EP5 fence of that
    // guid can't take its place. Guid 9 is a half wall, which belongs to loadHalfWalls.
    std::vector<CatalogFence> fences = loadFences(products(), {});
    // "0x2" reads as 0, so the newest item of guid 8 has no texts, and still wins.
    EXPECT_EQ(fences, (std::vector<CatalogFence>{{8, "", "", 0, true}}));
}

TEST_F(CoveringCatalog, takesTheFenceTextsFromTheEnglishEntriesOfItsStringSet) {
    package("The Zora 2", "fences.package",
            {fenceSet(1, {{"guid", "1"}, {"stringsetgroupid", "5"}, {"stringsetid", "6"}}),
             fenceSet(2, {{"guid", "2"}, {"stringsetgroupid", "5"}, {"stringsetid", "7"}}),
             fenceSet(3, {{"guid", "3"}, {"stringsetgroupid", "5"}, {"stringsetid", "8"}}),
             fenceSet(4, {{"guid", "4"}, {"stringsetgroupid", "5"}, {"stringsetid", "-1"}}),
             texts(5, 6, {{1, "Picket", ""}, {1, "White", ""}, {1, "  120 dollars", ""}, {2, "Zaun", ""}}),
             texts(5, 6, {{1, "Second table", ""}}), texts(5, 7, {{1, "Only", ""}}),
             texts(9, 8, {{1, "Other group", ""}}),
             texts(5, 8, {{1, "Lone", ""}, {1, "", ""}, {1, "4294967396", ""}})});
    std::vector<CatalogFence> fences = loadFences(products(), {});
    // The English entries give name, description and price in turn, so "  120 dollars" becomes 120
    // and the entry of language 2 is ignored. Of two tables with one key, the first counts. Guid 3
    // costs 4294967396 - 2^32 = 100, and a table of another group doesn't serve it. Guid 2 has a
    // name only, and guid 4 finds no table. Both cost 0 and so lead the price order.
    EXPECT_EQ(fences, (std::vector<CatalogFence>{{2, "Only", "", 0, true},
                                                 {4, "", "", 0, true},
                                                 {3, "Lone", "", 100, true},
                                                 {1, "Picket", "White", 120, true}}));
}

TEST_F(CoveringCatalog, readsFencesInTheOrderTheirBytesLie) {
    RawPackageBuilder builder;
    builder.add(fenceSet(1, {{"guid", "1"}, {"ishalfwall", "1"}}))
        .add(fenceSet(2, {{"guid", "2"}, {"ishalfwall", "1"}}));
    // The header holds the position of the index at byte 40, and each index entry takes 20 bytes,
    // so the two can be exchanged in place without touching the data they point to.
    std::vector<std::uint8_t> bytes = builder.build();
    // Swap the two index entries, so the index lists the second item's bytes first.
    std::size_t index = test::getU32(bytes, 40);
    std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(index),
                     bytes.begin() + static_cast<std::ptrdiff_t>(index + 20),
                     bytes.begin() + static_cast<std::ptrdiff_t>(index + 20));
    // Byte 8 of an index entry is its instance. Reading 2 here proves that the swap worked,
    // without which the expected order would hold for any reader.
    ASSERT_EQ(test::getU32(bytes, index + 8), 2u);
    test::writeFile(patterns("The Zora 2") / "walls.package", bytes);
    EXPECT_EQ(guidsOf(loadHalfWalls(products())), (std::vector<std::uint32_t>{1, 2}));
}

// Unlike fences, half walls aren't merged across packs: guid 1 appears once for EP1 and once for
// the older pack. The greenhouse mark doesn't exclude a half wall, ishalfwall 2 counts as true,
// and guid 3 lacks the property.
TEST_F(CoveringCatalog, listsAHalfWallOnceForEachPackNewestGroupFirst) {
    package("The Zora 2", "walls.package",
            {fenceSet(1, {{"guid", "1"}, {"ishalfwall", "1"}, {"isgreenhouse", "1"}}), fenceSet(2, {{"guid", "3"}})});
    package("EP1", "walls.package",
            {fenceSet(1, {{"guid", "1"}, {"ishalfwall", "2"}}), fenceSet(2, {{"guid", "2"}, {"ishalfwall", "1"}})});
    std::vector<CatalogFence> halfWalls = loadHalfWalls(products());
    EXPECT_EQ(guidsOf(halfWalls), (std::vector<std::uint32_t>{1, 2, 1}));
    for (const CatalogFence& wall : halfWalls)
        EXPECT_TRUE(wall.listed);
}

TEST_F(CoveringCatalog, putsTheGivenFencesFirstAndNeverComparesThemWithTheRead) {
    package("The Zora 2", "fences.package", {fenceSet(1, {{"guid", "1"}})});
    std::vector<CatalogFence> given{{1, "given", "", 0, true}, {2, "unlisted", "", 0, false}};
    std::vector<CatalogFence> fences = loadFences(products(), given);
    // The given guid 1 doesn't displace the one read from the package, so both appear. Their
    // prices are equal, and the given one stays in front; the unlisted guid 2 is dropped.
    EXPECT_EQ(fences, (std::vector<CatalogFence>{{1, "given", "", 0, true}, {1, "", "", 0, true}}));
}

// Items with equal prices, named by their place in the input.
std::vector<CatalogFence> equalPrices(std::uint32_t count) {
    std::vector<CatalogFence> fences;
    for (std::uint32_t at = 0; at < count; ++at)
        fences.push_back({at, "", "", 5, true});
    return fences;
}

// Looks at the price alone, so items of one price are equal to the sort and their guids reveal how
// it moved them.
bool byPrice(const CatalogFence& a, const CatalogFence& b) { return a.price < b.price; }

// Pins the exact order left among equal items, which std::sort does not promise. A different
// pivot, cut or size limit for the insertion passes would still sort correctly but fail here.
TEST(CatalogSort, keepsTheGameOrderOfEqualItems) {
    std::vector<CatalogFence> sixteen = equalPrices(16);
    catalogSort(sixteen, byPrice);
    EXPECT_EQ(sixteen, equalPrices(16)) << "only the insertion passes run";

    // One partition around the middle item swaps the ends inwards, and the passes then move nothing.
    std::vector<CatalogFence> seventeen = equalPrices(17);
    catalogSort(seventeen, byPrice);
    EXPECT_EQ(guidsOf(seventeen),
              (std::vector<std::uint32_t>{16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));

    // Price 1 at 0, 2 at 1 and 17, 0 elsewhere. The pivot is price 0 (the middle of items 0, 9 and 18); the
    // partition swaps 0 with 18, 1 with 16 (17 is above the pivot), then 2 with 15 … 8 with 9 and cuts at 9.
    // The insertion passes then move only item 0 (price 1), down before the two of price 2.
    std::vector<CatalogFence> mixed = equalPrices(19);
    for (CatalogFence& fence : mixed)
        fence.price = 0;
    mixed[0].price = 1;
    mixed[1].price = 2;
    mixed[17].price = 2;
    catalogSort(mixed, byPrice);
    // After the partition the list ends in items 2, 1, 17, 0 with prices 0, 2, 2, 1. Item 0 moves
    // past the two of price 2 and stops behind item 2, while 1 stays ahead of 17.
    EXPECT_EQ(guidsOf(mixed),
              (std::vector<std::uint32_t>{18, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 0, 1, 17}));
}

TEST(CatalogSort, sortsAnyListByPrice) {
    // The fixed seed gives the same lists on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // The counts cover empty and single lists, both sides of the limit of 16, and lengths that
    // need many partitions.
    for (std::uint32_t count : {0u, 1u, 2u, 15u, 16u, 17u, 100u, 1000u}) {
        std::vector<CatalogFence> fences = equalPrices(count);
        for (CatalogFence& fence : fences)
            fence.price = static_cast<std::int32_t>(random() % 50) - 25;
        std::vector<CatalogFence> sorted = fences;
        catalogSort(sorted, byPrice);
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), byPrice)) << count;
        // Being in order isn't enough, as a list with items lost or doubled could be too. The
        // sorted guids must again be 0 to count - 1.
        std::vector<std::uint32_t> guids = guidsOf(sorted);
        std::sort(guids.begin(), guids.end());
        EXPECT_EQ(guids, guidsOf(fences)) << count;
    }
}

// Small numbers are padded with zeros to the full width, and the largest 32-bit value fills it
// exactly.
TEST(CoveringPictureName, writesEightLowerCaseHexadecimalDigits) {
    EXPECT_EQ(coveringPictureName(0), "00000000");
    EXPECT_EQ(coveringPictureName(0x1A2B), "00001a2b");
    EXPECT_EQ(coveringPictureName(0xFFFFFFFF), "ffffffff");
}

} // namespace
} // namespace wrn::content
