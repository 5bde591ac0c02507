/*
 * Neighborhood object types are gathered from the CANHObjects catalogs of a list of packs and
 * checked as a map from GUID to model name. The tests write packages under the Res folders of
 * packs in a temporary folder, call neighborhoodObjectTypes on the packs and compare the map it
 * returns. Pack number decides which entry wins a shared GUID, with list order settling ties. A
 * broken entry costs only itself and a warning, while a package that can't be opened ends the call
 * with an exception.
 */
#include "content/catalog/nhood_catalog.h"

#include "content/catalog/catalog_fixture.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The instance is fixed at 1, so entries made here share a key when their types match. The guid
// property tells them apart in the result.
test::CatalogEntry object(std::string guid, std::string model, std::uint32_t type = kNeighborhoodObjectEntryType) {
    return {type, 1, {{"guid", std::move(guid)}, {"modelname", std::move(model)}, {"sort", "trees"}}};
}

std::map<std::uint32_t, std::string> models(const NeighborhoodObjectTypes& types) {
    std::map<std::uint32_t, std::string> list;
    for (const auto& [guid, type] : types)
        list[guid] = type.modelName;
    return list;
}

using Models = std::map<std::uint32_t, std::string>;

TEST(NeighborhoodObjectTypes, readsTheGuidModelAndSortOfEachEntry) {
    test::TempFolder temp;
    Product pack = test::catalogPack(temp.path(), "Base", 0);
    // The GUID is read from the leading digits after an optional blank or sign and kept to 32
    // bits: "12abc" gives 12, and 4294967297, which is 2^32 + 1, gives 1. A missing or empty GUID
    // leaves the entry out, but a missing model or sort just stays empty. Of two entries with GUID
    // 44 the later one wins.
    test::writeCatalog(pack, "CANHObjects", "a.package",
                       {object("42", "oak"),
                        {kNeighborhoodObjectEntryType, 2, {{"guid", "43"}}}, // no model or sort
                        {kNeighborhoodObjectEntryType, 3, {{"modelname", "nameless"}}},
                        object("", "empty guid"),
                        object(" 9", "blank"),
                        object("+3", "signed"),
                        object("12abc", "trailing"),
                        object("4294967297", "wrapped"),
                        object("50", "other", 0x1234),
                        object("44", "first"),
                        object("44", "second")});
    NeighborhoodObjectTypes types = neighborhoodObjectTypes({pack});
    EXPECT_EQ(
        models(types),
        (Models{{1, "wrapped"}, {3, "signed"}, {9, "blank"}, {12, "trailing"}, {42, "oak"}, {43, ""}, {44, "second"}}));
    EXPECT_EQ(types.at(42).sort, "trees");
    EXPECT_EQ(types.at(43).sort, "");
}

TEST(NeighborhoodObjectTypes, leavesOutABrokenEntryWithAWarningAndGoesOn) {
    test::TempFolder temp;
    Product pack = test::catalogPack(temp.path(), "Base", 0);
    // The good entry comes last, so finding GUID 5 proves that reading went on past both broken
    // ones. "abc" has no digits to convert, which is why the expected warning ends in stoul.
    test::writeFile(test::resOf(pack) / "Catalog" / "CANHObjects" / "a.package",
                    test::rawCatalogPackage({{kNeighborhoodObjectEntryType, test::propertySet({{"guid", "abc"}})},
                                             {kNeighborhoodObjectEntryType, test::cutPropertySet()},
                                             {kNeighborhoodObjectEntryType, test::propertySet({{"guid", "5"}})}}));
    testing::internal::CaptureStderr();
    NeighborhoodObjectTypes types = neighborhoodObjectTypes({pack});
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(models(types), (Models{{5, ""}}));
    EXPECT_THAT(printed, HasSubstr("neighborhood objects: a broken catalog entry is left out: stoul"));
}

TEST(NeighborhoodObjectTypes, letsLaterPacksByNumberWinAndReadsEachFolderOnce) {
    test::TempFolder temp;
    // High is listed before Low, yet its number 2 must beat Low's 1 for GUID 7. The two packs
    // numbered 3 keep their list order, so TieLater wins GUID 9.
    Product high = test::catalogPack(temp.path(), "High", 2);
    Product low = test::catalogPack(temp.path(), "Low", 1);
    Product tieFirst = test::catalogPack(temp.path(), "TieFirst", 3);
    Product tieLater = test::catalogPack(temp.path(), "TieLater", 3);
    test::writeCatalog(high, "CANHObjects", "a.package", {object("7", "high")});
    test::writeCatalog(low, "CANHObjects", "a.package", {object("7", "low"), object("8", "low")});
    test::writeCatalog(tieFirst, "CANHObjects", "a.package", {object("9", "tie first")});
    test::writeCatalog(tieLater, "CANHObjects", "a.package", {object("9", "tie later")});
    // A later pack whose objects lie under the low pack's Res folder must not read that folder again.
    Product again;
    // Number 4 puts this pack last, so a second reading of Low's folder would turn GUID 7 back to
    // "low".
    again.number = 4;
    again.objectPackages = {test::resOf(low) / "StuffPack" / "Objects" / "spobjects.package"};
    // Files are read by their exact extension.
    test::writeCatalog(high, "CANHObjects", "b.PACKAGE", {object("8", "capitals")});
    EXPECT_EQ(models(neighborhoodObjectTypes({tieFirst, tieLater, high, low, again})),
              (Models{{7, "high"}, {8, "low"}, {9, "tie later"}}));
}

TEST(NeighborhoodObjectTypes, findsTheResFolderAboveThePackageInAnyCase) {
    test::TempFolder temp;
    Product upper;
    // The object package itself isn't written here; its path is enough to find the catalog.
    upper.objectPackages = {temp / "Pack" / "RES" / "Objects" / "objects.package"};
    test::writeFile(temp / "Pack" / "RES" / "Catalog" / "CANHObjects" / "a.package",
                    test::catalogPackage({object("1", "upper")}));
    Product noRes;
    // No folder of this pack is called Res, so its catalog isn't found and GUID 2 stays out of the
    // result.
    noRes.objectPackages = {temp / "Loose" / "Objects" / "objects.package"};
    test::writeFile(temp / "Loose" / "Catalog" / "CANHObjects" / "a.package",
                    test::catalogPackage({object("2", "loose")}));
    EXPECT_EQ(models(neighborhoodObjectTypes({upper, noRes})), (Models{{1, "upper"}}));
    EXPECT_TRUE(neighborhoodObjectTypes({}).empty());
}

TEST(NeighborhoodObjectTypes, throwsForAPackageFileThatCantBeOpened) {
    test::TempFolder temp;
    Product pack = test::catalogPack(temp.path(), "Base", 0);
    // These 13 bytes are fewer than the 96 of a header, so opening fails before an entry can be
    // read.
    test::writeFile(test::resOf(pack) / "Catalog" / "CANHObjects" / "a.package", "not a package");
    try {
        neighborhoodObjectTypes({pack});
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "DBPF: file is smaller than the 96-byte header");
    }
}

} // namespace
} // namespace wrn::content
