/*
 * Pins down how property sets become catalog parts and how packages become a sorted outfit
 * catalog. The first tests feed single values to the pure functions, catalogPart, catalogGuid and
 * partProduct; the later ones write real packages into a temporary install and read them back.
 * There, package paths and pack numbers travel as two parallel lists, and the number at a path's
 * position feeds the product of the parts found in it. Catalog reading warns about broken input
 * and goes on, while reading a single character file throws.
 */
#include "scene/zora/outfit_catalog.h"

#include "content/install/resource_index.h"
#include "support/skins_fixture.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

namespace wrn::scene {
namespace {

namespace fs = std::filesystem;
using test::partResource;
using test::propertyResource;
using testing::HasSubstr;

// A property map as the reader gives it.
propset::Map mapOf(const test::TextValues& values) { return {values.begin(), values.end()}; }

// One property set and the numbers expected from it. Values not listed in a row are absent from
// the set, so the rows also fix the defaults: species 1, the other three 0.
struct PartCase {
    const char* name;
    std::uint32_t type;
    test::TextValues values;
    std::uint32_t parts;
    std::uint32_t categories;
    std::uint32_t species;
    std::uint32_t age;
};

class CatalogPartFields : public testing::TestWithParam<PartCase> {};

TEST_P(CatalogPartFields, ReadsTheSetsNumbers) {
    const PartCase& row = GetParam();
    // The key is type, group, instance, high instance, so the 3 checked at the end is the last of
    // the four.
    const CatalogPart part = catalogPart({row.type, 1, 2, 3}, mapOf(row.values));
    EXPECT_EQ(part.parts, row.parts);
    EXPECT_EQ(part.categories, row.categories);
    EXPECT_EQ(part.species, row.species);
    EXPECT_EQ(part.age, row.age);
    EXPECT_EQ(part.key.instanceHigh, 3u);
}

constexpr std::uint32_t kPart = catalogtype::kPart;
constexpr std::uint32_t kMesh = catalogtype::kMeshOverlay;

// The category rows show when 0x1000 is added. A hair part (parts 1) gets it without a version but
// not at version 5. A face part (parts 2) still gets it at version 5 if it has one gender: 0x10001
// becomes 0x1001, which also loses the 0x10000 bit. Mesh overlays get it at version 5 but not 6,
// and only the low bits of their version count, so 0x10005 reads as 5. Age is cut to seven bits:
// 0x81 becomes 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, CatalogPartFields,
    testing::Values(
        PartCase{"PartsWinsOverOutfit", kPart, {{"parts", "4"}, {"outfit", "8"}, {"species", "2"}}, 4, 0, 2, 0},
        PartCase{"OutfitWithoutParts", kPart, {{"outfit", "8"}, {"age", "0x18"}}, 8, 0, 1, 0x18},
        PartCase{"NeitherIsPartTypeZero", kPart, {{"age", "8"}}, 0, 0, 1, 8},
        PartCase{"SpeciesZeroReadsOne", kPart, {{"species", "0"}}, 0, 0, 1, 0},
        PartCase{"AgeKeepsSevenBits", kPart, {{"age", "0x81"}}, 0, 0, 1, 1},
        PartCase{"OldHairGetsTheOldBodyCategory", kPart, {{"parts", "1"}, {"category", "1"}}, 1, 0x1001, 1, 0},
        PartCase{"HairOfVersionFiveDoesNot", kPart, {{"parts", "1"}, {"category", "1"}, {"version", "5"}}, 1, 1, 1, 0},
        PartCase{"OneGenderFaceOfVersionFive",
                 kPart,
                 {{"parts", "2"}, {"category", "0x10001"}, {"version", "5"}, {"gender", "2"}},
                 2,
                 0x1001,
                 1,
                 0},
        PartCase{"TwoGenderFaceDoesNot",
                 kPart,
                 {{"parts", "2"}, {"category", "1"}, {"version", "5"}, {"gender", "3"}},
                 2,
                 1,
                 1,
                 0},
        PartCase{"MeshOverlayOfVersionSixDoesNot", kMesh, {{"category", "1"}, {"version", "6"}}, 0, 1, 1, 0},
        PartCase{
            "MeshOverlayReadsTheVersionsLowBits", kMesh, {{"category", "1"}, {"version", "0x10005"}}, 0, 0x1001, 1, 0},
        PartCase{"MeshOverlayWithoutVersion", kMesh, {{"category", "3"}}, 0, 0x1003, 1, 0},
        PartCase{
            "OtherTypesKeepTheirVersionSixCategories", kPart, {{"category", "1"}, {"version", "0x10005"}}, 0, 1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Gender 0x102 comes out as 2, so its higher bits are dropped. The set has no hairtone at all and
// its family is a lone dash; both end as 32 zeros, so tones can be compared as text without a
// special case for missing ones.
TEST(CatalogPart, ReadsEveryFieldAndPutsTonesInGuidForm) {
    const CatalogPart part =
        catalogPart({kPart, 7, 8, 0}, mapOf({{"age", "8"},
                                             {"gender", "0x102"},
                                             {"flags", "5"},
                                             {"fitness", "2"},
                                             {"subtype", "3"},
                                             {"layer", "4"},
                                             {"bin", "6"},
                                             {"product", "9"},
                                             {"skintone", "{6BAF064A-85AD-4E37-8D81-A987E9F8DA46}"},
                                             {"family", "-"}}));
    EXPECT_EQ(part.gender, 2u);
    EXPECT_EQ(part.flags, 5u);
    EXPECT_EQ(part.fitness, 2u);
    EXPECT_EQ(part.subtype, 3u);
    EXPECT_EQ(part.layer, 4u);
    EXPECT_EQ(part.bin, 6u);
    EXPECT_EQ(part.product, 9u);
    EXPECT_EQ(part.skinTone, "6baf064a85ad4e378d81a987e9f8da46");
    EXPECT_EQ(part.hairTone, std::string(32, '0'));
    EXPECT_EQ(part.family, std::string(32, '0'));
    // A set without a product reads 0xFFFF, which can't be confused with a product number 0.
    EXPECT_EQ(catalogPart({kPart, 0, 1, 0}, {}).product, 0xFFFFu);
}

// Two spellings of one GUID have to give the same text, or tones from different sets would not
// match. Only text without a single hex digit becomes 32 zeros; shorter results are not padded, so
// "xyz-Ab" gives just "ab".
TEST(CatalogGuid, KeepsOnlyHexDigitsInLowerCase) {
    EXPECT_EQ(catalogGuid("{6BAF064A-85AD-4E37-8D81-A987E9F8DA46}"),
              catalogGuid("6baf064a-85ad-4e37-8d81-a987e9f8da46"));
    EXPECT_EQ(catalogGuid("6baf064a-85ad-4e37-8d81-a987e9f8da46"), "6baf064a85ad4e378d81a987e9f8da46");
    EXPECT_EQ(catalogGuid(""), std::string(32, '0'));
    EXPECT_EQ(catalogGuid("-"), std::string(32, '0'));
    EXPECT_EQ(catalogGuid("xyz-Ab"), "ab");
}

// Each pair is a pack number and the product that the pack's copy of the part states, if it states
// one.
TEST(PartProduct, TakesTheNewestOwnProductElseTheOldestPack) {
    EXPECT_EQ(partProduct({}), 0xFFFFu);
    // Without any stated product the lowest pack number is the answer, here 1 out of 1 and 4.
    EXPECT_EQ(partProduct({{1, {}}, {4, {}}}), 1u);
    EXPECT_EQ(partProduct({{1, 3}, {4, 7}}), 7u);
    // Pack 4 is newer but states nothing, so it is passed over and the 7 of pack 1 counts.
    EXPECT_EQ(partProduct({{1, 7}, {4, {}}}), 7u);
    EXPECT_EQ(partProduct({{4, 5}, {1, 2}, {4, 6}}), 5u); // the first of the newest
    // A pack number that doesn't fit 16 bits gives the "no product" value and not its low half,
    // 0x2345.
    EXPECT_EQ(partProduct({{0x12345, {}}}), 0xFFFFu);
}

TEST(SkinCatalogPackages, ListsEverySkinsBeforeAnyJewelryEachInGameOrder) {
    test::SkinsFixture install;
    // Release order base, SP3, EP5; the game numbers them 0, 12 and 7.
    const fs::path baseSkins = install.skins("The Zora 2", {});
    const fs::path baseJewelry = install.jewelry("The Zora 2", {});
    const fs::path sp3Skins = install.skins("SP3", {});
    const fs::path sp3Jewelry = install.jewelry("SP3", {});
    const fs::path ep5Skins = install.skins("EP5", {});
    // A directory under the package's name must not be listed; only EP6's existence as a product
    // counts.
    fs::create_directories(install.addRes("EP6") / "Catalog" / "Skins" / "Jewelry.package"); // a folder
    install.addPack("EP1");

    // Five products, but EP6 and EP1 add no path: one has only the folder, the other no catalog at
    // all.
    const std::vector<content::Product> products = install.products();
    ASSERT_EQ(products.size(), 5u);
    // Game order puts EP5 (7) before SP3 (12), although SP3 was released and added first.
    EXPECT_EQ(skinCatalogPackages(products),
              (std::vector<fs::path>{baseSkins, ep5Skins, sp3Skins, baseJewelry, sp3Jewelry}));
    // One number for each path above, in the same order: the game's number plus one, so 0, 7 and
    // 12 become 1, 8 and 13. The jewelry paths repeat the numbers of their products.
    EXPECT_EQ(skinCatalogProducts(products), (std::vector<std::uint32_t>{1, 8, 13, 1, 13}));
}

// Reads with no downloads but those the test made, since the download set is the run's.
OutfitCatalog readWith(const test::SkinsFixture& install, const std::vector<fs::path>& packages,
                       const std::vector<std::uint32_t>& numbers) {
    // The downloads must be loaded before the catalog is read, since the call below takes only the
    // packs' paths and numbers.
    install.loadDownloads();
    return readOutfitCatalog(packages, numbers);
}

// Writes the high instance before the low one, the order in which the catalog sorts. The type is
// in hex without leading zeros, the other numbers are decimal.
std::string keysOf(const std::vector<CatalogPart>& list) {
    std::string text;
    for (const CatalogPart& part : list)
        text += fmt::format("{:x}/{}/{}/{} ", part.key.type, part.key.group, part.key.instanceHigh, part.key.instance);
    return text;
}

// Resources are written in descending or mixed order, so a list that merely kept the package's
// order would fail. The type 0x12345678 belongs to no list and must turn up in none.
TEST(ReadOutfitCatalog, FilesEachTypeInItsListInKeyOrder) {
    test::SkinsFixture install;
    const fs::path skins = install.skins(
        "The Zora 2",
        {propertyResource({kPart, 1, 1, 0}, {}), propertyResource({kPart, 0, 0, 1}, {}), partResource(5, {}),
         partResource(2, {}), propertyResource({catalogtype::kTextureOverlay, 0, 1, 0}, {}),
         propertyResource({kMesh, 0, 3, 0}, {}), propertyResource({kMesh, 0, 2, 0}, {}),
         propertyResource({catalogtype::kSkinTone, 0, 4, 0}, {}),
         propertyResource({catalogtype::kSkinTone, 0, 3, 0}, {}),
         propertyResource({catalogtype::kHairTone, 2, 0, 0}, {}),
         propertyResource({catalogtype::kHairTone, 1, 0, 0}, {}),
         propertyResource({catalogtype::kFaceTemplate, 0, 9, 0}, {}),
         propertyResource({catalogtype::kFaceTemplate, 0, 8, 0}, {}), propertyResource({0x12345678, 0, 1, 0}, {})});
    const OutfitCatalog catalog = readWith(install, {skins}, {1});
    // Group comes first, then high instance, then low: 0/1/0 stands after 0/0/5 although its low
    // instance is smaller.
    EXPECT_EQ(keysOf(catalog.parts), "ebcf3e27/0/0/2 ebcf3e27/0/0/5 ebcf3e27/0/1/0 ebcf3e27/1/0/1 ");
    // Mesh and texture overlays share one list. Type is the first sort key, so c1fe246 comes
    // before 2c1fd8a1.
    EXPECT_EQ(keysOf(catalog.overlays), "c1fe246/0/0/2 c1fe246/0/0/3 2c1fd8a1/0/0/1 ");
    EXPECT_EQ(keysOf(catalog.skinTones), "4c158081/0/0/3 4c158081/0/0/4 ");
    EXPECT_EQ(keysOf(catalog.hairTones), "8c1580b5/1/0/0 8c1580b5/2/0/0 ");
    EXPECT_EQ(keysOf(catalog.faceTemplates), "8c93e35c/0/0/8 8c93e35c/0/0/9 ");
}

// Part 1 lies in packs 1 and 4 as the row says; part 2 only in the downloads.
struct PackCase {
    const char* name;
    test::TextValues inPack1;
    test::TextValues inPack4;
    // Numbers for the two pack paths, by position. The pack rule applies only if there is one for
    // each path.
    std::vector<std::uint32_t> numbers;
    test::TextValues downloaded;
    std::uint32_t product;
    std::uint32_t downloadedProduct;
};

class PackRule : public testing::TestWithParam<PackCase> {};

// The mesh overlay lies in pack 4 alone and states no product, so it shows the pack number itself:
// 4 with two numbers, 0xFFFF when the list is too short.
TEST_P(PackRule, GivesEachPartThePackThatCarriesIt) {
    const PackCase& row = GetParam();
    test::SkinsFixture install;
    const fs::path pack1 = install.skins("The Zora 2", {partResource(1, row.inPack1)});
    const fs::path pack4 = install.skins("EP3", {partResource(1, row.inPack4), propertyResource({kMesh, 0, 1, 0}, {})});
    install.download("Hair/long.package", {partResource(2, row.downloaded)});
    const OutfitCatalog catalog = readWith(install, {pack1, pack4}, row.numbers);
    // The copies of part 1 merge into one entry, and key order puts the downloaded part 2 after
    // it.
    ASSERT_EQ(catalog.parts.size(), 2u);
    EXPECT_EQ(catalog.parts[0].product, row.product);
    EXPECT_EQ(catalog.parts[1].product, row.downloadedProduct);
    ASSERT_EQ(catalog.overlays.size(), 1u);
    EXPECT_EQ(catalog.overlays[0].product, row.numbers.size() == 2 ? 4u : 0xFFFFu);
}

// With numbers 1 and 4, products 3 and 7 give 7, and a 7 in pack 1 alone still gives 7. With one
// number for two paths, the copy from the later path speaks for itself: 7 and 5 give 5, and 7 and
// nothing give 0xFFFF. A downloaded part has its own product or none in every row.
INSTANTIATE_TEST_SUITE_P(
    Rows, PackRule,
    testing::Values(
        PackCase{"NoProductsTakeTheOldestPack", {}, {}, {1, 4}, {}, 1, 0xFFFF},
        PackCase{"TheNewestPacksProductWins", {{"product", "3"}}, {{"product", "7"}}, {1, 4}, {{"product", "3"}}, 7, 3},
        PackCase{"AnOlderPacksProductStillCounts", {{"product", "7"}}, {}, {1, 4}, {}, 7, 0xFFFF},
        PackCase{"FewerNumbersThanPathsKeepTheSetsOwn", {{"product", "7"}}, {{"product", "5"}}, {1}, {}, 5, 0xFFFF},
        PackCase{"FewerNumbersWithoutProductGiveNone", {{"product", "7"}}, {}, {4}, {{"product", "2"}}, 0xFFFF, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// What a resource index raises for the file; empty when it reads.
std::string indexError(const fs::path& file) {
    try {
        // A fresh index raises its own text for the file, so the tests compare with that and don't
        // repeat its wording.
        content::ResourceIndex().addPackage(file);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

TEST(ReadOutfitCatalog, LeavesOutWhatCantBeReadAndWarnsOnce) {
    test::SkinsFixture install;
    const fs::path broken = install / "broken.package";
    test::writeFile(broken, std::string_view("not a package"));
    const std::string packageError = indexError(broken);
    ASSERT_FALSE(packageError.empty());
    // One sound part and one whose property set is cut short, in the same package: the bad part
    // must not take its neighbor with it.
    const fs::path skins =
        install.skins("The Zora 2", {partResource(1, {{"age", "8"}}), {{kPart, 0, 2, 0}, test::cutPropertySet()}});

    testing::internal::CaptureStderr();
    const OutfitCatalog catalog = readWith(install, {broken, skins}, {1, 2});
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_THAT(warnings, HasSubstr("skin catalog: a package that can't be read is left out: " + packageError));
    EXPECT_THAT(warnings, HasSubstr("skin catalog: a part that can't be read is left out: "));
    ASSERT_EQ(catalog.parts.size(), 1u);
    EXPECT_EQ(catalog.parts[0].key.instance, 1u);
    EXPECT_EQ(catalog.parts[0].age, 8u);
    // The broken package stood first with number 1. The part still gets 2, so leaving out a
    // package must not shift the numbers of the paths after it.
    EXPECT_EQ(catalog.parts[0].product, 2u);
}

TEST(ReadOutfitCatalog, ThePackRulesOwnReadingNeverWarns) {
    test::SkinsFixture install;
    // The index keeps pack 4's sound copy, so only the pack rule meets pack 1's broken one.
    const fs::path pack1 = install.skins("The Zora 2", {{{kPart, 0, 1, 0}, test::cutPropertySet()}});
    const fs::path pack4 = install.skins("EP3", {partResource(1, {})});
    testing::internal::CaptureStderr();
    const OutfitCatalog catalog = readWith(install, {pack1, pack4}, {1, 4});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(catalog.parts.size(), 1u);
    // A copy that can't be read doesn't count as carrying the part. Otherwise the oldest pack
    // would be 1 and the product 1.
    EXPECT_EQ(catalog.parts[0].product, 4u);
}

// Unlike the catalog's lists, these parts are not sorted: instance 7 stays before 3, as written.
// 4294967295 in the keys is group 0xFFFFFFFF in decimal.
TEST(CharacterParts, ReadsTheFilesOwnPartSetsInIndexOrder) {
    test::SkinsFixture install;
    const fs::path file = install.characterFile("N001_User00001.package", {{"age", "8"}}, {},
                                                {propertyResource({kPart, 0xFFFFFFFF, 7, 0}, {{"parts", "4"}}),
                                                 propertyResource({kPart, 0xFFFFFFFF, 3, 0}, {{"parts", "16"}})});
    const std::vector<CatalogPart> parts = characterParts(file);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(keysOf(parts), "ebcf3e27/4294967295/0/7 ebcf3e27/4294967295/0/3 ");
    EXPECT_EQ(parts[0].parts, 4u);
    EXPECT_EQ(parts[1].parts, 16u);
}

// A bad character file is an error for the caller, with the index's text unchanged, where the
// catalog would only warn and leave the package out.
TEST(CharacterParts, RaisesTheIndexsErrorForAFileThatIsNoPackage) {
    test::TempFolder folder;
    const fs::path file = folder / "N001_User00002.package";
    test::writeFile(file, std::string_view("junk"));
    const std::string expected = indexError(file);
    ASSERT_FALSE(expected.empty());
    try {
        characterParts(file);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), expected);
    }
}

} // namespace
} // namespace wrn::scene
