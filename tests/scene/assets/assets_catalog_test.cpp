/*
 * Checks what opening an install makes of the build and buy catalog. Coverings end up in a map
 * from guid to material, while roof entries and fences become records kept by guid. Each test
 * fills a SceneInstall, stores a package of entries as catalog.package, opens the install and
 * compares the maps of the resulting Assets with the expected ones. The package has to be written
 * before openAssets, because the catalog is read during opening. Two tables of cases cover the
 * text rules for guids and fence values; the single tests cover which of several entries wins.
 */
#include "scene/assets/open_assets.h"

#include "support/catalog_package.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wrn::test {
namespace {

using scene::Assets;
using testing::HasSubstr;
namespace type = scene::assettype;

constexpr std::string_view kBase = "The Zora 2";

void writeCatalog(SceneInstall& install, const std::vector<std::uint8_t>& package) {
    writeFile(install.addRes(kBase) / "Catalog/Patterns/catalog.package", package);
}

// The install object ends with this function, so callers look only at maps that opening has
// already filled.
std::unique_ptr<Assets> withCatalog(const std::vector<CatalogEntry>& entries) {
    SceneInstall install;
    writeCatalog(install, catalogPackage(entries));
    return openAssets(install);
}

struct GuidCase {
    const char* name;
    std::optional<std::string> guid; // nothing: no "guid" key
    // The guid the covering should be stored under; nothing means the map must stay empty.
    std::optional<std::uint32_t> read;
};

class AssetsCatalogGuid : public testing::TestWithParam<GuidCase> {};

// One covering is written, so the map holds one pair or none. Comparing the whole map also catches
// an unreadable guid that was stored as 0 instead of being passed over.
TEST_P(AssetsCatalogGuid, ReadsADecimalNumberOrPassesTheEntryOver) {
    TextValues values{{"material", "brick"}};
    if (GetParam().guid) values.push_back({"guid", *GetParam().guid});
    std::unique_ptr<Assets> assets = withCatalog({{type::kCoveringEntry, 1, values}});
    std::map<std::uint32_t, std::string> expected;
    if (GetParam().read) expected[*GetParam().read] = "brick";
    EXPECT_EQ(assets->coveringMaterials, expected);
}

// Blanks before the number are skipped and reading stops at the first character that is no digit,
// so " 42x" gives 42. 4294967295 still fits 32 bits; 4294967296 is passed over, not wrapped to 0.
// A plus sign makes the text unreadable as a guid.
INSTANTIATE_TEST_SUITE_P(
    Guids, AssetsCatalogGuid,
    testing::Values(GuidCase{"blanksThenDigits", " 42x", 42u}, GuidCase{"largest", "4294967295", 4294967295u},
                    GuidCase{"noDigits", "x", std::nullopt}, GuidCase{"past32Bits", "4294967296", std::nullopt},
                    GuidCase{"signed", "+5", std::nullopt}, GuidCase{"absent", std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<GuidCase>& info) { return info.param.name; });

// Pattern 7 is in both the script and the catalog. The catalog entry names only top and trim, so
// the script's b and c must turn empty and not shine through. Pattern 8 is only in the script and
// stays as it was.
TEST(AssetsCatalog, ARoofEntryReplacesTheBuildScriptPatternWhole) {
    SceneInstall install;
    install.buildScript(kBase, "roofPatterns.txt",
                        "roofPattern 7\nrooftop a\nroofunder b\nroofedges c\nrooftrim d\nroofPattern 8\nrooftop k\n");
    writeCatalog(install,
                 catalogPackage({{type::kRoofEntry, 1, {{"guid", "7"}, {"texturetop", "x"}, {"texturetrim", "y"}}}}));
    std::unique_ptr<Assets> assets = openAssets(install);
    EXPECT_EQ(assets->roofPatterns,
              (std::map<std::uint32_t, Assets::RoofPattern>{{7, {"x", "", "", "y"}}, {8, {"k", "", "", ""}}}));
}

// The second entry repeats guid 3 without a material and leaves "wood" alone, while the fourth has
// one and replaces "a" with "b". The last entry's type isn't the covering type, so guid 5 must not
// appear.
TEST(AssetsCatalog, ACoveringWithoutMaterialKeepsTheEarlierOne) {
    std::unique_ptr<Assets> assets = withCatalog({{type::kCoveringEntry, 1, {{"guid", "3"}, {"material", "wood"}}},
                                                  {type::kCoveringEntry, 2, {{"guid", "3"}}},
                                                  {type::kCoveringEntry, 3, {{"guid", "4"}, {"material", "a"}}},
                                                  {type::kCoveringEntry, 4, {{"guid", "4"}, {"material", "b"}}},
                                                  {0x12345678, 5, {{"guid", "5"}, {"material", "other type"}}}});
    EXPECT_EQ(assets->coveringMaterials, (std::map<std::uint32_t, std::string>{{3, "wood"}, {4, "b"}}));
}

struct FenceCase {
    const char* name;
    TextValues values; // beside "guid"
    // The whole expected record; fields a case doesn't set must keep their defaults.
    Assets::Fence fence;
};

class AssetsCatalogFence : public testing::TestWithParam<FenceCase> {};

// The guid is added here so that a case lists only the values it is about. The size is asserted
// first because it ends the test on failure, where at(9) would throw for an absent fence.
TEST_P(AssetsCatalogFence, ReadsEachValueByItsOwnRule) {
    TextValues values = GetParam().values;
    values.push_back({"guid", "9"});
    std::unique_ptr<Assets> assets = withCatalog({{type::kFenceEntry, 1, values}});
    ASSERT_EQ(assets->fences.size(), 1u);
    EXPECT_EQ(assets->fences.at(9), GetParam().fence);
}

Assets::Fence posted(std::uint32_t spacing) { return {.post = "p", .postTileSpacing = spacing}; }
Assets::Fence greenhouse(bool is) { return {.isGreenhouse = is}; }

// The switches want exactly "1": "true" and "01" leave mayWalkOver and isHalfWall false.
// isGreenhouse also takes "true" and "0x10", but case counts, so "True" and "0X10" are false. The
// spacing matters only beside a post: absent it is 1, unreadable or past 32 bits it is 0, and
// without a post even a given 3 is dropped.
INSTANTIATE_TEST_SUITE_P(
    Fences, AssetsCatalogFence,
    testing::Values(FenceCase{"models",
                              {{"rail", "r"}, {"diagrail", "d"}, {"post", "p"}, {"posttilespacing", "2"}},
                              {.rail = "r", .diagRail = "d", .post = "p", .postTileSpacing = 2}},
                    FenceCase{"switchesAreExactlyOne",
                              {{"maywalkover", "1"}, {"ishalfwall", "1"}, {"bearsload", "1"}},
                              {.mayWalkOver = true, .isHalfWall = true, .bearsLoad = true}},
                    FenceCase{"switchesTrueAreFalse", {{"maywalkover", "true"}, {"ishalfwall", "01"}}, {}},
                    FenceCase{"greenhouseTrue", {{"isgreenhouse", "true"}}, greenhouse(true)},
                    FenceCase{"greenhouseOne", {{"isgreenhouse", "1"}}, greenhouse(true)},
                    FenceCase{"greenhouseHex", {{"isgreenhouse", "0x10"}}, greenhouse(true)},
                    FenceCase{"greenhouseCapitalTrue", {{"isgreenhouse", "True"}}, greenhouse(false)},
                    FenceCase{"greenhouseCapitalHex", {{"isgreenhouse", "0X10"}}, greenhouse(false)},
                    FenceCase{"greenhouseZero", {{"isgreenhouse", "0"}}, greenhouse(false)},
                    FenceCase{"greenhouseEmpty", {{"isgreenhouse", ""}}, greenhouse(false)},
                    FenceCase{"spacingAbsentWithPost", {{"post", "p"}}, posted(1)},
                    FenceCase{"spacingAbsentWithoutPost", {}, {}},
                    FenceCase{"spacingWithoutPost", {{"posttilespacing", "3"}}, {}},
                    FenceCase{"spacingThree", {{"post", "p"}, {"posttilespacing", "3"}}, posted(3)},
                    FenceCase{"spacingNoDigits", {{"post", "p"}, {"posttilespacing", "abc"}}, posted(0)},
                    FenceCase{"spacingPast32Bits", {{"post", "p"}, {"posttilespacing", "4294967296"}}, posted(0)}),
    [](const testing::TestParamInfo<FenceCase>& info) { return info.param.name; });

// The two entries aren't merged: "old" must be gone from rail. The spacing is 1 because the second
// entry has a post and gives no spacing.
TEST(AssetsCatalog, ALaterFenceReplacesAnEarlierOneWhole) {
    std::unique_ptr<Assets> assets = withCatalog({{type::kFenceEntry, 1, {{"guid", "9"}, {"rail", "old"}}},
                                                  {type::kFenceEntry, 2, {{"guid", "9"}, {"post", "new"}}}});
    EXPECT_EQ(assets->fences.at(9), (Assets::Fence{.post = "new", .postTileSpacing = 1}));
}

// The cut entry is placed first, so finding the covering after it shows that one failure doesn't
// end the reading of the package.
TEST(AssetsCatalog, AnEntryThatCantBeReadIsLeftOutWithAWarning) {
    SceneInstall install;
    writeCatalog(install, rawCatalogPackage({{type::kFenceEntry, cutPropertySet()},
                                             {type::kCoveringEntry, propertySet({{"guid", "2"}, {"material", "m"}})}}));
    // The capture has to start before openAssets, since the warning is printed while the install
    // opens.
    testing::internal::CaptureStderr();
    std::unique_ptr<Assets> assets = openAssets(install);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_THAT(printed, HasSubstr("catalog: a build or buy catalog entry that can't be read is left out: "
                                   "BinaryReader: unexpected end of data"));
    EXPECT_EQ(assets->fences.size(), 0u);
    EXPECT_EQ(assets->coveringMaterials, (std::map<std::uint32_t, std::string>{{2, "m"}}));
}

} // namespace
} // namespace wrn::test
