/*
 * Checks the catalog reader in three stages: finding the package files of an install's packs,
 * turning one index's properties and its reference list into an entry, and reading whole packages
 * into collections and entry lists. The package tests build their own install through
 * SkinsFixture, while the entry tests work on plain property maps and one shared reference list.
 * The helpers collection, binIndex and joined make matching resources, and readWith loads the
 * downloads before it reads. The log remembers which places have warned, so a test that looks at
 * stderr must clear that memory before it captures.
 */
#include "scene/zora/catalog_bins.h"

#include "content/install/resource_index.h"
#include "diag/log.h"
#include "support/failure.h"
#include "support/skins_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wrn::scene {
namespace {

namespace fs = std::filesystem;
using scenegraph::Link;
using test::propertyResource;
using testing::HasSubstr;

// The expected order comes from the game's numbers, not from the order in which the packs are
// added: base (0) gives a.package and b.package, then EP5 (7), then SP3 (12). Within one folder
// the files are sorted by path.
TEST(CatalogBinPackages, ListsEachPacksRegularPackageFilesSortedInGameOrder) {
    test::SkinsFixture install;
    // Release order base, SP3, EP5; the game numbers them 0, 12 and 7.
    const fs::path baseB = install.binPackage("The Zora 2", "b", {});
    const fs::path sp3 = install.binPackage("SP3", "hair", {});
    const fs::path ep5 = install.binPackage("EP5", "tops", {});
    const fs::path bins = baseB.parent_path();
    test::writeFile(install / "elsewhere.package", test::packageBytes({}));
    // A link to a regular file counts as one, and it is listed under its own path in the folder,
    // not under the path of its target.
    fs::create_symlink(install / "elsewhere.package", bins / "a.package");
    // The extension is matched with its case, so this valid package is not in the expected list.
    test::writeFile(bins / "x.PACKAGE", test::packageBytes({}));
    test::writeFile(bins / "notes.txt", std::string_view("no"));
    // A folder with a package's name must be passed over, since only files are listed.
    fs::create_directories(bins / "sub.package");
    // A link without a target must be skipped without an error that would end the whole listing.
    fs::create_symlink(install / "missing.package", bins / "dangling.package");
    install.addPack("EP1"); // no Bins folder

    const std::vector<content::Product> products = install.products();
    // The pack without a folder is still a product, so an empty result for it comes from the
    // listing and not from the product search.
    ASSERT_EQ(products.size(), 4u);
    EXPECT_EQ(catalogBinPackages(products), (std::vector<fs::path>{bins / "a.package", baseB, ep5, sp3}));
}

TEST(CatalogBinPackages, ListsNothingWithoutBinFolders) {
    test::SkinsFixture install;
    install.addPack("The Zora 2");
    EXPECT_TRUE(catalogBinPackages(install.products()).empty());
    EXPECT_TRUE(catalogBinPackages({}).empty());
}

// The text must match exactly: a capital letter or a trailing space gives 0, the same as an empty
// text. The numbers can share bits: 1280 for "lotcollection" is 1024 + 256, the values of
// "communitylotcollection" and "collection".
TEST(CollectionKind, FollowsTheGamesTypeTexts) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"gamezora", 1},
        {"cosmetics", 16},
        {"clothing", 128},
        {"collection", 256},
        {"lotcollection", 1280},
        {"toolmodifier", 4096},
        {"hiddenpetbreed", 262144},
        {"communitylotcollection", 1024},
        {"Clothing", 0},
        {"", 0},
        {"clothing ", 0},
    };
    for (const auto& [type, kind] : cases)
        EXPECT_EQ(collectionKind(type), kind) << type;
}

propset::Map mapOf(const test::TextValues& values) { return {values.begin(), values.end()}; }

// Tests refer to these links by position: 0 is the object, 1 the bin, 2 a link whose type is 0,
// and 3 the icon. Index 4 is the first one past the end, so adding a link here changes what the
// cases below check.
const std::vector<Link> kReferences{
    {0xEBCF3E27, 1, 10, 0}, {0x6C4F359D, 2, 20, 3}, {0, 5, 6, 0}, {0x856DDBAC, 7, 8, 0}};

// The text is read as a 32-bit pattern and taken as signed, so 0xFFFFFFFF becomes -1. Text without
// usable digits, such as "0x" or "abc", gives 0, as does a property that is absent, which the null
// row stands for.
TEST(BinaryIndexEntry, ReadsSortIndexesAsSignedNumbers) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"-5", -5}, {"0xFFFFFFFF", -1}, {"0x10", 16}, {"0x", 0}, {"abc", 0}, {"12", 12}, {nullptr, 0},
    };
    for (const auto& [text, number] : cases) {
        // Both indexes must point into the list, or there would be no entry whose sort index could
        // be checked.
        test::TextValues values{{"objectidx", "0"}, {"binidx", "1"}};
        if (text) values.push_back({"sortindex", text});
        const std::optional<CatalogBinEntry> entry = binaryIndexEntry(mapOf(values), kReferences);
        ASSERT_TRUE(entry) << (text ? text : "absent");
        EXPECT_EQ(entry->sortIndex, number) << (text ? text : "absent");
    }
}

// The object and the bin are required and the icon is not. With four links, binidx 4 is out of
// range and drops the whole entry, while iconidx 4 only leaves the entry without an icon. Mixing
// objectidx with binid completes neither form, so it gives nothing.
TEST(BinaryIndexEntry, TakesTheIndexFormFromTheReferenceList) {
    struct Case {
        test::TextValues values;
        bool entry;
        bool icon;
    };
    const Case cases[] = {
        {{{"objectidx", "0"}, {"binidx", "1"}}, true, false},
        {{{"objectidx", "0"}, {"binidx", "4"}}, false, false},
        {{{"objectidx", "4"}, {"binidx", "1"}}, false, false},
        {{{"objectidx", "0"}, {"binidx", "1"}, {"iconidx", "3"}}, true, true},
        {{{"objectidx", "0"}, {"binidx", "1"}, {"iconidx", "2"}}, true, false}, // a link of type 0
        {{{"objectidx", "0"}, {"binidx", "1"}, {"iconidx", "4"}}, true, false},
        {{{"objectidx", "0"}, {"binid", "1"}}, false, false},
        {{{"sortindex", "1"}}, false, false},
    };
    for (const Case& c : cases) {
        // The trace prints the number of properties, so rows of equal length show the same number.
        SCOPED_TRACE(c.values.size());
        const std::optional<CatalogBinEntry> entry = binaryIndexEntry(mapOf(c.values), kReferences);
        ASSERT_EQ(entry.has_value(), c.entry);
        if (!entry) continue;
        // Each row that yields an entry uses objectidx 0 and binidx 1, which is why the expected
        // links can be fixed here.
        EXPECT_TRUE(sameKey(entry->object, kReferences[0]));
        EXPECT_TRUE(sameKey(entry->bin, kReferences[1]));
        EXPECT_EQ(entry->hasIcon, c.icon);
        if (c.icon) {
            EXPECT_TRUE(sameKey(entry->icon, kReferences[3]));
        }
    }
}

// The id form builds its links from type, group and instance numbers, so an empty reference list
// is enough. The icon's group and instance are present in all three rounds, but they count only
// when its type is present and not zero.
TEST(BinaryIndexEntry, TakesTheIdFormFromItsOwnNumbers) {
    const test::TextValues ids{{"objectrestypeid", "0xEBCF3E27"},
                               {"objectgroupid", "1"},
                               {"objectid", "2"},
                               {"binrestypeid", "0x6C4F359D"},
                               {"bingroupid", "3"},
                               {"binid", "4"},
                               {"icongroupid", "5"},
                               {"iconid", "6"}};
    const std::optional<CatalogBinEntry> absent = binaryIndexEntry(mapOf(ids), {});
    ASSERT_TRUE(absent);
    EXPECT_TRUE(sameKey(absent->object, {0xEBCF3E27, 1, 2, 0}));
    EXPECT_TRUE(sameKey(absent->bin, {0x6C4F359D, 3, 4, 0}));
    EXPECT_FALSE(absent->hasIcon);
    // The icon's group stays 0 although icongroupid is 5: without an icon type the icon's other
    // numbers aren't copied.
    EXPECT_EQ(absent->icon.group, 0u);

    test::TextValues zero = ids;
    zero.push_back({"iconrestypeid", "0"});
    const std::optional<CatalogBinEntry> none = binaryIndexEntry(mapOf(zero), {});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->hasIcon);
    EXPECT_EQ(none->icon.group, 0u);

    test::TextValues set = ids;
    set.push_back({"iconrestypeid", "0x856DDBAC"});
    const std::optional<CatalogBinEntry> icon = binaryIndexEntry(mapOf(set), {});
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->hasIcon);
    EXPECT_TRUE(sameKey(icon->icon, {0x856DDBAC, 5, 6, 0}));
}

// The group is always 2, which binIndex relies on when it builds the link to a collection.
test::SceneResource collection(std::uint32_t instance, const test::TextValues& values) {
    return propertyResource({catalogtype::kCollection, 2, instance, 0}, values);
}

// A bin index of the index form with its reference list: object (part, 1, instance), bin (collection, 2, bin).
test::SceneResources binIndex(std::uint32_t instance, std::uint32_t bin, const char* sortIndex) {
    // The properties and their reference list share group and instance and differ only in type.
    // That is how the two are paired, so both must be changed together.
    return {propertyResource({catalogtype::kBinIndex, 3, instance, 0},
                             {{"objectidx", "0"}, {"binidx", "1"}, {"sortindex", sortIndex}}),
            {{catalogtype::kReferences, 3, instance, 0},
             test::referenceList({{catalogtype::kPart, 1, instance, 0}, {catalogtype::kCollection, 2, bin, 0}})}};
}

// Keeps the order of the parts, which the tests depend on when they pick entries by position.
test::SceneResources joined(std::vector<test::SceneResources> parts) {
    test::SceneResources all;
    for (test::SceneResources& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The downloads must be loaded before the read, because their list comes from the loaded downloads
// and not from the packages passed in.
CatalogBins readWith(const test::SkinsFixture& install, const std::vector<fs::path>& packages) {
    install.loadDownloads();
    return readCatalogBins(packages);
}

// Collections from all sources go into one flat list, while entries stay grouped: entries[0] and
// entries[1] belong to the two packages in the order given, and entries[2] to the downloads.
TEST(ReadCatalogBins, ReadsEachPackageIntoItsOwnListThenTheDownloads) {
    test::SkinsFixture install;
    const fs::path first =
        install.binPackage("The Zora 2", "a",
                           joined({{collection(1, {{"type", "clothing"}, {"flags", "2"}, {"sortindex", "-3"}})},
                                   binIndex(11, 1, "4"),
                                   binIndex(12, 1, "5")}));
    // The index form without its reference list gives nothing; the id form needs none.
    const fs::path second =
        install.binPackage("The Zora 2", "b",
                           {collection(2, {{"type", "Clothing"}}), collection(3, {}),
                            propertyResource({catalogtype::kBinIndex, 3, 13, 0}, {{"objectidx", "0"}, {"binidx", "1"}}),
                            propertyResource({catalogtype::kBinIndex, 3, 14, 0},
                                             {{"objectrestypeid", "0xEBCF3E27"}, {"objectid", "14"}, {"binid", "2"}})});
    install.download("Bins/mine.package", joined({{collection(4, {{"type", "cosmetics"}})}, binIndex(15, 4, "1")}));

    const CatalogBins bins = readWith(install, {first, second});
    ASSERT_EQ(bins.collections.size(), 4u);
    EXPECT_TRUE(sameKey(bins.collections[0].key, {catalogtype::kCollection, 2, 1, 0}));
    EXPECT_EQ(bins.collections[0].kind, 128u);
    EXPECT_EQ(bins.collections[0].flags, 2u);
    EXPECT_EQ(bins.collections[0].sortIndex, -3);
    // "Clothing" with a capital is no known type, and the next collection has no type at all; both
    // are kept with kind 0.
    EXPECT_EQ(bins.collections[1].kind, 0u);
    EXPECT_EQ(bins.collections[2].kind, 0u);
    EXPECT_EQ(bins.collections[2].sortIndex, 0);
    EXPECT_EQ(bins.collections[3].kind, 16u);

    ASSERT_EQ(bins.entries.size(), 3u);
    ASSERT_EQ(bins.entries[0].size(), 2u);
    EXPECT_TRUE(sameKey(bins.entries[0][1].object, {catalogtype::kPart, 1, 12, 0}));
    EXPECT_TRUE(sameKey(bins.entries[0][1].bin, {catalogtype::kCollection, 2, 1, 0}));
    EXPECT_EQ(bins.entries[0][1].sortIndex, 5);
    ASSERT_EQ(bins.entries[1].size(), 1u);
    // The object's group was left out of the id form and reads as 0. Index 13 leaves no trace, so
    // this list holds one entry and not two.
    EXPECT_TRUE(sameKey(bins.entries[1][0].object, {catalogtype::kPart, 0, 14, 0}));
    ASSERT_EQ(bins.entries[2].size(), 1u);
    EXPECT_EQ(bins.entries[2][0].object.instance, 15u);
}

// Without downloads no empty list is added at the end, so the number of lists equals the number of
// packages read.
TEST(ReadCatalogBins, GivesNoDownloadListWithoutDownloads) {
    test::SkinsFixture install;
    const fs::path only = install.binPackage("The Zora 2", "a", {collection(1, {})});
    const CatalogBins bins = readWith(install, {only});
    EXPECT_EQ(bins.collections.size(), 1u);
    EXPECT_EQ(bins.entries.size(), 1u);
}

TEST(ReadCatalogBins, LeavesOutWhatCantBeReadAndWarnsOnce) {
    test::SkinsFixture install;
    const fs::path broken = install / "broken.package";
    test::writeFile(broken, std::string_view("not a package"));
    // Takes the error text from the index itself, so the expected warning follows that message if
    // its wording changes. The next line makes sure that the file really fails.
    const std::string packageError = test::failureOf([&] { content::ResourceIndex().addPackage(broken); });
    ASSERT_NE(packageError, "(no failure)");
    // One cut collection and one cut index lie beside good ones, to show that a bad resource costs
    // only itself and not its package.
    const fs::path good =
        install.binPackage("The Zora 2", "a",
                           joined({{{{catalogtype::kCollection, 2, 1, 0}, test::cutPropertySet()}, collection(2, {})},
                                   {{{catalogtype::kBinIndex, 3, 9, 0}, test::cutPropertySet()}},
                                   binIndex(11, 2, "1")}));

    // A place that has already warned stays silent, so a warning from an earlier test would leave
    // the captured text empty.
    diag::forgetWarnedSites();
    testing::internal::CaptureStderr();
    const CatalogBins bins = readWith(install, {broken, good, broken});
    const std::string warnings = testing::internal::GetCapturedStderr();
    const std::string packageWarning = "catalog bins: a package that can't be read is left out: " + packageError;
    EXPECT_THAT(warnings, HasSubstr(packageWarning));
    // The first and the last find agree only when the text occurs once, although the broken
    // package is passed in twice.
    EXPECT_EQ(warnings.find(packageWarning), warnings.rfind(packageWarning)) << "warned once";
    EXPECT_THAT(warnings, HasSubstr("catalog bins: a resource that can't be read is left out: "));
    ASSERT_EQ(bins.collections.size(), 1u);
    EXPECT_EQ(bins.collections[0].key.instance, 2u);
    // A package that can't be opened gets no list at all, so the good package is at position 0
    // even though it was passed second.
    ASSERT_EQ(bins.entries.size(), 1u);
    ASSERT_EQ(bins.entries[0].size(), 1u);
    EXPECT_EQ(bins.entries[0][0].object.instance, 11u);
}

// The bin index 5 lies past a list of one link. That counts as an entry that isn't there, not as a
// read error, so nothing is logged.
TEST(ReadCatalogBins, LeavesOutIndexesPastTheirListsWithoutAMessage) {
    test::SkinsFixture install;
    const fs::path package = install.binPackage(
        "The Zora 2", "a",
        {propertyResource({catalogtype::kBinIndex, 3, 9, 0}, {{"objectidx", "0"}, {"binidx", "5"}}),
         {{catalogtype::kReferences, 3, 9, 0}, test::referenceList({{catalogtype::kPart, 1, 1, 0}})}});
    diag::forgetWarnedSites();
    testing::internal::CaptureStderr();
    const CatalogBins bins = readWith(install, {package});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A package that was read keeps its list even when no entry came of it, unlike one that
    // couldn't be opened.
    ASSERT_EQ(bins.entries.size(), 1u);
    EXPECT_TRUE(bins.entries[0].empty());
}

} // namespace
} // namespace wrn::scene
