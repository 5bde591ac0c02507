/*
 * Tests the loader that gathers skin, hair and eye colours from the packages in each pack's
 * Catalog/Skins folder, and the search for a colour by name. The tests write small packages into a
 * temporary folder, load them and reduce the lists to pairs of family and genetic value. Families
 * are lower-cased on loading, and the first usable entry of a family wins, so the order of packs
 * and packages decides the result. findColour relies on this, as it lower-cases only the name it
 * is asked for.
 */
#include "content/catalog/genetics_catalog.h"

#include "content/catalog/catalog_fixture.h"
#include "support/comma_locale.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The entries made here share the number 1, so the family is what tells them apart. Both values
// are texts, which lets a test pass a genetic value that is no number.
test::CatalogEntry skin(std::string family, std::string genetic) {
    return {kSkinToneType, 1, {{"family", std::move(family)}, {"genetic", std::move(genetic)}}};
}

// Keeps the order of the list, so a comparison also checks the order of reading. Floats can be
// compared exactly because the tests use values such as 0.5 that binary fractions hold without
// rounding.
std::vector<std::pair<std::string, float>> colours(const std::vector<GeneticColour>& list) {
    std::vector<std::pair<std::string, float>> pairs;
    for (const GeneticColour& colour : list)
        pairs.emplace_back(colour.family, colour.genetic);
    return pairs;
}

using Colours = std::vector<std::pair<std::string, float>>;

TEST(GeneticsCatalog, readsTheThreeKindsAndOnlyEyeOverlaysOfSubtypeExactlyThree) {
    test::TempFolder temp;
    Product pack = test::catalogPack(temp.path(), "Base", 0);
    test::writeCatalog(pack, "Skins", "a.package",
                       {skin("Tan", "2"),
                        {kHairColourType, 2, {{"family", "Black"}, {"genetic", "0.5"}}},
                        {kTextureOverlayType, 3, {{"family", "Blue"}, {"genetic", "1"}, {"subtype", "3"}}},
                        {kTextureOverlayType, 4, {{"family", "Green"}, {"genetic", "1"}, {"subtype", "03"}}},
                        {kTextureOverlayType, 5, {{"family", "Grey"}, {"genetic", "1"}, {"subtype", " 3"}}},
                        {kTextureOverlayType, 6, {{"family", "Brown"}, {"genetic", "1"}}},
                        {0x12345678, 7, {{"family", "Other"}, {"genetic", "1"}}},
                        {kHairColourType, 8, {{"family", "Red"}}},  // no genetic value
                        {kHairColourType, 9, {{"genetic", "4"}}}}); // no family: the empty family
    GeneticsCatalog catalog = loadGeneticsCatalog({pack});
    EXPECT_EQ(colours(catalog.skins), (Colours{{"tan", 2.0f}}));
    // The two gaps are treated differently: a missing family is kept as an empty name, while red,
    // without a genetic value, is left out.
    EXPECT_EQ(colours(catalog.hairs), (Colours{{"black", 0.5f}, {"", 4.0f}}));
    // The subtype is compared as text. "03" and " 3" would both equal 3 as numbers, yet green and
    // grey are left out, and so is brown, which has no subtype.
    EXPECT_EQ(colours(catalog.eyes), (Colours{{"blue", 1.0f}}));
}

TEST(GeneticsCatalog, keepsTheFirstOfAFamilyWithPacksInLoadOrderAndPackagesByPath) {
    test::TempFolder temp;
    Product late = test::catalogPack(temp.path(), "Late", 0, 2); // larger objects package: loads last
    Product early = test::catalogPack(temp.path(), "Early", 1);
    test::writeCatalog(late, "Skins", "a.package", {skin("TAN", "9"), skin("Pale", "5")});
    test::writeCatalog(early, "Skins", "b.package", {skin("tan", "3"), skin("Dark", "7")});
    test::writeCatalog(early, "Skins", "a.package", {skin("Dark", "6")});
    test::writeCatalog(early, "Skins", "c.PACKAGE", {skin("Olive", "1")}); // not a package file
    // The early pack is read first: a.package gives dark 6, then b.package adds tan 3, and its
    // dark 7 comes too late. From the late pack only pale is new, since "TAN" is the same family
    // as "tan" once lower-cased.
    EXPECT_EQ(colours(loadGeneticsCatalog({late, early}).skins),
              (Colours{{"dark", 6.0f}, {"tan", 3.0f}, {"pale", 5.0f}}));
}

TEST(GeneticsCatalog, convertsGeneticTextsLikeTheCLibrary) {
    struct Case {
        const char* text;
        std::optional<float> kept; // none: left out
    };
    // Text without a leading number gives 0 and is kept, and "0x10" is read as hexadecimal 16. A
    // result that isn't finite is left out: 1e50 lies beyond the largest float, about 3.4e38, and
    // so ends up with "inf" and "nan".
    const Case cases[] = {
        {"0.25", 0.25f}, {" 2", 2.0f}, {"-1.5e1", -15.0f},     {"3px", 3.0f},         {"0x10", 16.0f},
        {"abc", 0.0f},   {"", 0.0f},   {"1e50", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
    };
    // Where the comma is the decimal sign, the C library's strtof stops at the point in "0.25" and
    // gives 0 instead of 0.25.
    test::CommaDecimalLocale comma; // the reading must not follow the process locale
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::TempFolder temp;
        Product pack = test::catalogPack(temp.path(), "Base", 0);
        // A later entry of the family stands in when the first is left out.
        test::writeCatalog(pack, "Skins", "a.package", {skin("Tan", c.text), skin("tan", "42")});
        // For a text that is left out, the expected value is 42 from the second entry. For the
        // others the first entry must win, even with the value 0.
        Colours expected{{"tan", c.kept.value_or(42.0f)}};
        EXPECT_EQ(colours(loadGeneticsCatalog({pack}).skins), expected);
    }
}

TEST(GeneticsCatalog, dropsAPackageFromItsFirstBadEntryAndReadsTheNext) {
    test::TempFolder temp;
    Product pack = test::catalogPack(temp.path(), "Base", 0);
    fs::path skins = test::resOf(pack) / "Catalog" / "Skins";
    auto skinValues = [](const char* family) { return test::propertySet({{"family", family}, {"genetic", "1"}}); };
    // The damaged entry stands between two sound ones, so the result tells what is kept before it
    // from what is dropped after it.
    test::writeFile(skins / "a.package", test::rawCatalogPackage({{kSkinToneType, skinValues("Kept")},
                                                                  {kSkinToneType, test::cutPropertySet()},
                                                                  {kSkinToneType, skinValues("Lost")}}));
    test::writeFile(skins / "b.package", "not a package");
    test::writeFile(skins / "c.package", test::rawCatalogPackage({{kSkinToneType, skinValues("Next")}}));

    testing::internal::CaptureStderr();
    GeneticsCatalog catalog = loadGeneticsCatalog({pack});
    std::string printed = testing::internal::GetCapturedStderr();
    // "Lost" is missing although its own bytes are sound, because reading of a package ends at its
    // first bad entry. "Next" shows that neither this nor the file that is no package stops the
    // loader.
    EXPECT_EQ(colours(catalog.skins), (Colours{{"kept", 1.0f}, {"next", 1.0f}}));
    EXPECT_THAT(printed, HasSubstr("genetics: a skin catalog that can't be read is left out: BinaryReader: "
                                   "unexpected end of data"));
}

TEST(GeneticsCatalog, givesEmptyListsForProductsWithoutObjectPackages) {
    // The catalog folders are found from the object packages, so a product that has a code but no
    // such package contributes nothing.
    Product bare;
    bare.code = "base";
    GeneticsCatalog catalog = loadGeneticsCatalog({bare});
    EXPECT_TRUE(catalog.skins.empty() && catalog.hairs.empty() && catalog.eyes.empty());
    catalog = loadGeneticsCatalog({});
    EXPECT_TRUE(catalog.skins.empty() && catalog.hairs.empty() && catalog.eyes.empty());
}

TEST(GeneticsCatalog, findColourLowerCasesTheNameAndComparesExactly) {
    std::vector<GeneticColour> list{{"blond", 1.0f}, {"brown", 2.0f}, {"brown", 3.0f}};
    ASSERT_NE(findColour(list, "BrOwN"), nullptr);
    // The result points into the caller's list, at the first of two equal families, and so is
    // valid only as long as that list is.
    EXPECT_EQ(findColour(list, "BrOwN"), &list[1]);
    // Blanks aren't trimmed and a beginning isn't enough: "brown " and "bro" both find nothing.
    EXPECT_EQ(findColour(list, "brown "), nullptr);
    EXPECT_EQ(findColour(list, "bro"), nullptr);
    EXPECT_EQ(findColour({}, "brown"), nullptr);
}

} // namespace
} // namespace wrn::content
