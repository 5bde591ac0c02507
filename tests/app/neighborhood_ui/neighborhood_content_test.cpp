/*
 * Checks what NeighborhoodUi::read gathers from a neighborhood folder and a save folder: family
 * pictures, catalog pictures, lived-in lots and lot cards. Each fixture test writes small packages
 * into a temporary folder, reads them and tells the pictures apart by their widths. Width 0 means
 * that an entry kept its place without a picture. The last tests check that content is moved
 * without copying pixels and that the sample install gives the expected cards.
 */
#include "app/neighborhood_ui/neighborhood_ui.h"

#include "app/neighborhood/neighborhood_build.h"
#include "app/neighborhood_ui/neighborhood_ui_fixture.h"
#include "diag/log.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app::test {
namespace {

namespace fs = std::filesystem;
using neighborhood_ui_detail::lotCards;

// The instance the catalog picture is expected under. writeCatalogLot stores a second picture
// under instance 1, which must not be taken instead.
constexpr std::uint32_t kCatalogPictureInstance = 0x35CA0002;

class NeighborhoodContent : public testing::Test {
protected:
    // Declared first because folder and save are built from its path, and members are initialized
    // in the order of their declaration.
    TempFolder temp;
    NeighborhoodFolder folder{temp.path() / "Neighborhoods"};
    fs::path save = temp.path();

    // The grey value is also the picture's width, so a test can name the lot a picture came from
    // by its width alone. It must be above 0, since width 0 is how an empty picture reads.
    void writeCatalogLot(const std::string& file, std::uint8_t grey) {
        LotPackageBuilder package;
        package.raw(kPictureType, 1, stbPng(solid(2, 2, {1, 1, 1, 255})));
        package.raw(kPictureType, kCatalogPictureInstance, stbPng(solid(grey, 1, {grey, grey, grey, 255})));
        fs::create_directories(save / "LotCatalog");
        package.write(save / "LotCatalog" / file);
    }
};

// Families 4 and 9 remain, in that order although 9 is written first. Family 4 has two records and
// still gives one picture. Family 32736 is left out despite its member and its thumbnail, and
// thumbnail 7 belongs to no family, so it adds nothing.
TEST_F(NeighborhoodContent, familyPicturesAreTheHomelessFamiliesWithMembersInInstanceOrder) {
    folder.raw(wrn::fami::kResourceType, 9, familyBytes({.members = {1}}));
    folder.raw(wrn::fami::kResourceType, 4, familyBytes({.members = {1}}));
    folder.raw(wrn::fami::kResourceType, 4, familyBytes({.members = {2}}));
    folder.raw(wrn::fami::kResourceType, 6, familyBytes({}));                          // no members
    folder.raw(wrn::fami::kResourceType, 8, familyBytes({.home = 1, .members = {1}})); // has a home
    folder.raw(wrn::fami::kResourceType, 32736, familyBytes({.members = {1}}));
    folder.write();
    writeThumbnails(folder, {{4, solid(1, 1, {10, 0, 0, 255})},
                             {7, solid(7, 7, {0, 0, 0, 255})},
                             {4, solid(2, 1, {20, 0, 0, 255})},
                             {32736, solid(5, 5, {0, 0, 0, 255})}});
    const NeighborhoodUi::Content content = NeighborhoodUi::read(folder.folder, save);
    ASSERT_EQ(content.familyPictures.size(), 2u);
    EXPECT_EQ(content.familyPictures[0].width, 2u); // the later thumbnail of family 4
    EXPECT_EQ(content.familyPictures[0].rgba.at(0), 20);
    EXPECT_EQ(content.familyPictures[1].width, 0u); // family 9 has none
}

TEST_F(NeighborhoodContent, aHugeThumbnailStaysEmpty) {
    folder.raw(wrn::fami::kResourceType, 4, familyBytes({.members = {1}}));
    folder.write();
    writeThumbnailBytes(folder, {{4, claimedPng(4096, 4096)}});
    const NeighborhoodUi::Content content = NeighborhoodUi::read(folder.folder, save);
    // The family keeps its entry, so a picture that isn't taken doesn't shift the pictures of the
    // families after it.
    ASSERT_EQ(content.familyPictures.size(), 1u);
    EXPECT_EQ(content.familyPictures[0].width, 0u);
}

TEST_F(NeighborhoodContent, catalogPicturesComeGreatestNameFirst) {
    folder.write();
    writeCatalogLot("cx_00000002.package", 2);
    writeCatalogLot("cx_00000010.package", 10);
    // This name, the one with the upper-case extension and the one without an extension give no
    // picture. Their widths 3, 4 and 5 would show which of them slipped in.
    writeCatalogLot("cx_Character1.package", 3);
    writeCatalogLot("cx_a.PACKAGE", 4);
    writeCatalogLot("cx", 5);
    const NeighborhoodUi::Content content = NeighborhoodUi::read(folder.folder, save);
    ASSERT_EQ(content.catalogPictures.size(), 2u);
    EXPECT_EQ(content.catalogPictures[0].width, 10u);
    EXPECT_EQ(content.catalogPictures[1].width, 2u);
}

TEST_F(NeighborhoodContent, aCatalogLotThatCantBeReadKeepsAnEmptyPicture) {
    folder.write();
    writeCatalogLot("cx_00000001.package", 1);
    writeFile(save / "LotCatalog" / "cx_00000002.package", std::string_view("not a package"));
    writeCatalogLot("cx_00000003.package", 3);
    NeighborhoodUi::Content content;
    // The content is declared outside because warned hands back the log, not the result of the
    // call. The log must hold the warning once, for the one broken file.
    const std::string log = warned([&] { content = NeighborhoodUi::read(folder.folder, save); });
    EXPECT_EQ(occurrences(log, "lot catalog: a lot whose picture can't be read is shown without one: "), 1u) << log;
    ASSERT_EQ(content.catalogPictures.size(), 3u);
    // The broken lot stays in the middle, between 3 and 1, so the order by name holds for lots
    // without a picture too.
    EXPECT_EQ(content.catalogPictures[0].width, 3u);
    EXPECT_EQ(content.catalogPictures[1].width, 0u);
    EXPECT_EQ(content.catalogPictures[2].width, 1u);
}

TEST_F(NeighborhoodContent, noCatalogFolderGivesNoCatalogPictures) {
    folder.write();
    // Only writeCatalogLot makes the LotCatalog folder, so here it doesn't exist. That must give
    // an empty list and not an exception.
    EXPECT_TRUE(NeighborhoodUi::read(folder.folder, save).catalogPictures.empty());
}

TEST_F(NeighborhoodContent, livedInLotsAndCardsAreTheNeighborhoodsOwn) {
    // Lot 2 gets a family whose home it is and lot 3 gets only a value, so exactly one of the two
    // is lived in.
    folder.lot({.number = 2, .name = "home"}).lot({.number = 3, .name = "empty"});
    folder.raw(wrn::fami::kResourceType, 5, familyBytes({.home = 2, .funds = 12, .members = {1}}));
    folder.write();
    writeLotValue(folder, 3, {500, 0, 0, 0});
    const NeighborhoodUi::Content content = NeighborhoodUi::read(folder.folder, save);
    EXPECT_EQ(content.livedInLots, app::livedInLots(folder.folder));
    EXPECT_EQ(content.livedInLots, std::vector<std::uint32_t>{2});
    // The cards are built a second time straight from the folder, to check that read passes them
    // on unchanged.
    const NeighborhoodUi::Cards cards = lotCards(folder.folder);
    ASSERT_EQ(content.cards.size(), cards.size());
    for (const auto& [lot, card] : cards) {
        const NeighborhoodUi::LotCard& read = content.cards.at(lot);
        EXPECT_EQ(read.name, card.name);
        EXPECT_EQ(read.markedForSale, card.markedForSale);
        EXPECT_EQ(read.price, card.price);
        EXPECT_EQ(read.worth, card.worth);
    }
    EXPECT_EQ(content.cards.at(3).price, 500);
}

TEST_F(NeighborhoodContent, readThrowsWithoutTheNeighborhoodPackage) {
    // The folder exists but folder.write is never called, so it is the missing package that throws
    // and not a missing folder.
    fs::create_directories(folder.folder);
    EXPECT_THROW(NeighborhoodUi::read(folder.folder, save), std::runtime_error);
}

TEST_F(NeighborhoodContent, contentAndCardsMoveTheirPicturesWithoutCopies) {
    NeighborhoodUi::Content content;
    content.familyPictures.push_back(solid(3, 3, {1, 2, 3, 4}));
    NeighborhoodUi::LotCard card;
    card.familyPicture = solid(4, 4, {1, 2, 3, 4});
    // Moving a vector hands over its buffer, so an unchanged data pointer proves that no pixels
    // were copied. The pointer has to be taken before the move.
    const std::uint8_t* cardPixels = card.familyPicture.rgba.data();
    content.cards.emplace(1, std::move(card));
    const std::uint8_t* familyPixels = content.familyPictures[0].rgba.data();
    EXPECT_EQ(content.cards.at(1).familyPicture.rgba.data(), cardPixels);
    const NeighborhoodUi::Content moved = std::move(content);
    EXPECT_EQ(moved.familyPictures[0].rgba.data(), familyPixels);
    EXPECT_EQ(moved.cards.at(1).familyPicture.rgba.data(), cardPixels);
}

TEST(SampleNeighborhoodContent, theHouseholdsLotAndTheLotForSaleHaveTheirCards) {
    using namespace wrn::test::sample;
    TempFolder temp;
    const SampleInstall sample(temp.path());
    const NeighborhoodUi::Content content = NeighborhoodUi::read(sample.neighborhoodFolder(), sample.save());
    ASSERT_EQ(content.cards.size(), 2u);
    const NeighborhoodUi::LotCard& home = content.cards.at(kLotNumber);
    EXPECT_EQ(home.familyName, kHouseholdName);
    EXPECT_EQ(home.worth, kHouseholdFunds); // the sample lot is worth nothing
    EXPECT_FALSE(home.markedForSale);
    const NeighborhoodUi::LotCard& forSale = content.cards.at(kForSaleLot);
    EXPECT_TRUE(forSale.markedForSale);
    EXPECT_TRUE(forSale.familyName.empty());
    EXPECT_EQ(content.livedInLots, std::vector<std::uint32_t>{kLotNumber});
}

} // namespace
} // namespace app::test
