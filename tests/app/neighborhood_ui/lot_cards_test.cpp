/*
 * Checks how lotCards turns a neighborhood folder into a map from lot number to card. Each test
 * describes lots, families, string tables, Zora descriptions and character files on a
 * NeighborhoodFolder, writes it to a temporary place and reads it back through lotCards. Records
 * are gathered in memory first, so write() must come after them and before lotCards. The two
 * tables of cases differ in this: the ordinary cases leave write() to the test, while the failure
 * cases call it themselves where they need it, so that they can damage files afterwards.
 */
#include "app/neighborhood_ui/neighborhood_ui.h"

#include "app/neighborhood_ui/neighborhood_ui_fixture.h"
#include "diag/log.h"
#include "support/byte_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app::test {
namespace {

using Card = NeighborhoodUi::LotCard;
using neighborhood_ui_detail::lotCards;
namespace fs = std::filesystem;

class LotCards : public testing::Test {
protected:
    // Must stay declared before folder: members are built in this order, and folder's initializer
    // asks temp for its path.
    TempFolder temp;
    NeighborhoodFolder folder{temp.path()};
};

// A named set of records and the checks on the cards they give. The write function only adds to
// the folder; cardsFollowTheRecords calls write() after it.
struct CardCase {
    std::string name;
    std::function<void(NeighborhoodFolder&)> write;
    std::function<void(const NeighborhoodUi::Cards&)> check;
};

// Besides the texts this checks that everything belonging to other kinds of card stays unset, so a
// community lot can't pass with a price, a worth or a family name.
void expectOnlyCommunity(const Card& card, const std::string& name, const std::string& description) {
    EXPECT_TRUE(card.community);
    EXPECT_EQ(card.name, name);
    EXPECT_EQ(card.description, description);
    EXPECT_FALSE(card.markedForSale);
    EXPECT_FALSE(card.apartmentBuilding);
    EXPECT_FALSE(card.price);
    EXPECT_FALSE(card.worth);
    EXPECT_TRUE(card.familyName.empty());
}

const std::vector<CardCase>& cardCases() {
    static const std::vector<CardCase> cases = {
        {"community lots of types 1, 7 and 10",
         [](NeighborhoodFolder& f) {
             // The type serves as the lot number too, which gives three separate cards. Lot 1 also
             // gets a value, to show that a community card takes no price from it.
             for (std::uint8_t type : {1, 7, 10})
                 f.lot({.number = type, .lotType = type, .name = "park", .description = "green"});
             writeLotValue(f, 1, {100, 0, 0, 0});
         },
         [](const NeighborhoodUi::Cards& cards) {
             ASSERT_EQ(cards.size(), 3u);
             for (const auto& [lot, card] : cards)
                 expectOnlyCommunity(card, "park", "green");
         }},
        {"an empty apartment building without records",
         [](NeighborhoodFolder& f) {
             // Type 8 is an apartment building. Without tenant records it counts as for sale, but
             // the lot value written for it gives neither price nor worth.
             f.lot({.number = 3, .lotType = 8});
             writeLotValue(f, 3, {100, 0, 0, 0});
         },
         [](const NeighborhoodUi::Cards& cards) {
             const Card& card = cards.at(3);
             EXPECT_TRUE(card.markedForSale);
             EXPECT_TRUE(card.apartmentBuilding);
             EXPECT_FALSE(card.price);
             EXPECT_FALSE(card.worth);
         }},
        {"residential lots without a package, with global 21 at 0 and at 3",
         [](NeighborhoodFolder& f) {
             f.lot({.number = 1, .name = "no package"}).lot({.number = 2}).lot({.number = 3});
             // The same four figures give a price of 975 for both lots. The last argument sets
             // global 21: at 3 the price stays and the worth is missing, while at its default both
             // are there.
             writeLotValue(f, 2, {100, 50, 25, 1000});
             writeLotValue(f, 3, {100, 50, 25, 1000}, 3);
         },
         [](const NeighborhoodUi::Cards& cards) {
             EXPECT_EQ(cards.at(1).name, "no package");
             EXPECT_TRUE(cards.at(1).markedForSale);
             EXPECT_FALSE(cards.at(1).price);
             EXPECT_FALSE(cards.at(1).worth);
             EXPECT_EQ(cards.at(2).price, 975);
             EXPECT_EQ(cards.at(2).worth, 975);
             EXPECT_EQ(cards.at(3).price, 975);
             EXPECT_FALSE(cards.at(3).worth);
         }},
        {"the second value part left out by flag bit 8, and a sum past the 32-bit range",
         [](NeighborhoodFolder& f) {
             // Lot 1 uses the figures that give 975 elsewhere; without the second part, 50, the
             // price is 925. Lot 2 has two parts of 2,000,000,000, and its price stops at
             // 2147483647, the largest signed 32-bit number, instead of wrapping to a negative
             // one.
             f.lot({.number = 1, .flags = 8}).lot({.number = 2});
             writeLotValue(f, 1, {100, 50, 25, 1000});
             writeLotValue(f, 2, {2000000000, 2000000000, 0, 0});
         },
         [](const NeighborhoodUi::Cards& cards) {
             EXPECT_EQ(cards.at(1).price, 925);
             EXPECT_EQ(cards.at(2).price, 2147483647);
         }},
        {"a family's lot",
         [](NeighborhoodFolder& f) {
             f.lot({.number = 2, .name = "Home"});
             writeLotValue(f, 2, {100, 50, 25, 1000});
             // The family and its string table belong together by the shared number 5, and home
             // ties the family to lot 2. The first string is the family's name and the second the
             // card's description; the third isn't used. The worth is the funds plus the lot's
             // value, 20000 + 975 = 20975, and a lived-in lot has no price.
             f.raw(wrn::fami::kResourceType, 5, familyBytes({.home = 2, .funds = 20000, .members = {1, 2, 3}}));
             f.raw(kStringTableType, 5, namesBytes({"Pleasant", "A happy family", "third"}));
         },
         [](const NeighborhoodUi::Cards& cards) {
             const Card& card = cards.at(2);
             EXPECT_EQ(card.name, "Home");
             EXPECT_EQ(card.familyName, "Pleasant");
             EXPECT_EQ(card.description, "A happy family");
             EXPECT_EQ(card.worth, 20975);
             EXPECT_FALSE(card.price);
             EXPECT_FALSE(card.markedForSale);
         }},
        {"a family without its table, and the game's own family and table ignored",
         [](NeighborhoodFolder& f) {
             f.lot({.number = 2}).lot({.number = 4});
             // The family still takes lot 2 off the market although its name and description are
             // empty. Its funds of 7 alone don't make a worth.
             f.raw(wrn::fami::kResourceType, 5, familyBytes({.home = 2, .funds = 7, .members = {1}}));
             // The record with number 32736 is passed over, so lot 4 stays for sale even though
             // that family names it as home.
             f.raw(wrn::fami::kResourceType, 32736, familyBytes({.home = 4, .members = {1}}));
             f.raw(kStringTableType, 32736, namesBytes({"special"}));
         },
         [](const NeighborhoodUi::Cards& cards) {
             EXPECT_FALSE(cards.at(2).markedForSale);
             EXPECT_EQ(cards.at(2).familyName, "");
             EXPECT_EQ(cards.at(2).description, "");
             EXPECT_FALSE(cards.at(2).worth); // no lot value: no worth either
             EXPECT_TRUE(cards.at(4).markedForSale);
             EXPECT_EQ(cards.at(4).familyName, "");
         }},
        {"two families on one lot and two descriptions of one lot",
         [](NeighborhoodFolder& f) {
             // Raw records allow two descriptions for one lot number. The later description
             // stands, but of the two families it is number 9, written first, whose name the card
             // shows; a change to how records are walked can upset either result.
             f.raw(wrn::nhood::kLotDescriptionType, 2, lotDescriptionBytes({.number = 2, .name = "first"}));
             f.raw(wrn::nhood::kLotDescriptionType, 2, lotDescriptionBytes({.number = 2, .name = "second"}));
             f.raw(wrn::fami::kResourceType, 9, familyBytes({.home = 2, .members = {1}}));
             f.raw(wrn::fami::kResourceType, 3, familyBytes({.home = 2, .members = {1}}));
             f.raw(kStringTableType, 9, namesBytes({"Nine"}));
             f.raw(kStringTableType, 3, namesBytes({"Three"}));
         },
         [](const NeighborhoodUi::Cards& cards) {
             ASSERT_EQ(cards.size(), 1u);
             EXPECT_EQ(cards.at(2).name, "second");
             EXPECT_EQ(cards.at(2).familyName, "Nine");
         }},
        {"an apartment building with three apartments, the second empty",
         [](NeighborhoodFolder& f) {
             // Each tenant entry names an apartment by its own lot, and families are matched to
             // those lots and not to the building's lot 7. No family lives on lot 12, so the
             // second place stays empty and the third keeps its position.
             f.lot({.number = 7,
                    .lotType = 8,
                    .tenants = {{.lot = 11}, {.lot = 12}, {.lot = 13}},
                    .apartments = 6,
                    .firstRent = 300,
                    .secondRent = 100});
             f.raw(wrn::fami::kResourceType, 4, familyBytes({.home = 11, .funds = 50, .members = {1}}));
             // This family's home is 13 but its current lot is 40, and the card must show it as
             // away.
             f.raw(wrn::fami::kResourceType, 6, familyBytes({.home = 13, .current = 40, .funds = 60}));
             f.raw(kStringTableType, 4, namesBytes({"Upstairs"}));
             f.raw(kStringTableType, 6, namesBytes({"Away"}));
         },
         [](const NeighborhoodUi::Cards& cards) {
             const Card& card = cards.at(7);
             EXPECT_FALSE(card.markedForSale);
             EXPECT_TRUE(card.apartmentBuilding);
             ASSERT_EQ(card.tenants.size(), 3u);
             ASSERT_TRUE(card.tenants[0]);
             EXPECT_FALSE(card.tenants[1]);
             ASSERT_TRUE(card.tenants[2]);
             EXPECT_EQ(card.tenants[0]->familyName, "Upstairs");
             EXPECT_EQ(card.tenants[0]->funds, 50);
             EXPECT_TRUE(card.tenants[0]->atHome);
             EXPECT_EQ(card.tenants[0]->apartmentLot, 11u);
             // One member gives one portrait entry, even though there is no character file to fill
             // it.
             EXPECT_EQ(card.tenants[0]->portraits.size(), 1u);
             EXPECT_EQ(card.tenants[2]->familyName, "Away");
             EXPECT_FALSE(card.tenants[2]->atHome);
             EXPECT_EQ(card.tenants[2]->apartmentLot, 13u);
             // The record says six apartments, but the card holds at most four.
             EXPECT_EQ(card.apartments, 4u);
             EXPECT_EQ(card.rentFrom, 100); // the second figure in record order
             EXPECT_EQ(card.rentTo, 300);
         }},
    };
    return cases;
}

TEST_F(LotCards, cardsFollowTheRecords) {
    for (const CardCase& c : cardCases()) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so records of one can't show up in the cards of the
        // next. The fixture's folder isn't used here.
        TempFolder own;
        NeighborhoodFolder hood(own.path());
        c.write(hood);
        hood.write();
        c.check(lotCards(hood.folder));
    }
}

// An apartment building whose one tenant family has the given members; the card's only tenant.
Card::Tenant tenantOf(NeighborhoodFolder& folder, const std::vector<std::uint32_t>& members) {
    // Writes the folder itself, so a test must add its character files and descriptions before
    // calling this. The checks below are EXPECT and not ASSERT because an ASSERT can't be used in
    // a function that returns a value.
    folder.lot({.number = 7, .lotType = 8, .tenants = {{.lot = 11}}, .apartments = 1});
    folder.raw(wrn::fami::kResourceType, 4, familyBytes({.home = 11, .members = members}));
    folder.write();
    NeighborhoodUi::Cards cards = lotCards(folder.folder);
    EXPECT_EQ(cards.at(7).tenants.size(), 1u);
    EXPECT_TRUE(cards.at(7).tenants.at(0));
    return std::move(*cards.at(7).tenants.at(0));
}

TEST_F(LotCards, tenantsHaveEightPortraitsAtMost) {
    // Ten members without any description still yield entries, so the limit is on the number of
    // members taken and not on the pictures found.
    EXPECT_EQ(tenantOf(folder, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).portraits.size(), 8u);
}

TEST_F(LotCards, aTenantsPortraitIsScaledToStraightAlpha) {
    // The id 0x12345 links the three sources: the family's member list, the Zora description that
    // gives the age, and the character file that holds the picture.
    const wrn::tga::Pixels grey = solid(64, 64, {60, 60, 60, 128}); // premultiplied
    writeCharacter(folder, "N001_User00001.package", idWords(0x12345), &grey, 1);
    folder.raw(wrn::sdsc::kResourceType, 1, zoraBytes(0x12345, 2)); // age code 2 asks for picture 1
    const Card::Tenant tenant = tenantOf(folder, {0x12345});
    ASSERT_EQ(tenant.portraits.size(), 1u);
    const wrn::tga::Pixels& portrait = tenant.portraits[0];
    ASSERT_EQ(portrait.width, 36u);
    ASSERT_EQ(portrait.height, 36u);
    ASSERT_EQ(portrait.rgba.size(), 36u * 36 * 4);
    // Byte offset of the pixel at row 18, column 18, with four bytes a pixel: (18 * 36 + 18) * 4 =
    // 2664. Undoing the premultiplication gives 60 * 255 / 128, about 120, and the scaling may
    // shift it by 2; the alpha in the fourth byte stays at 128.
    const std::size_t middle = (18 * 36 + 18) * 4;
    EXPECT_NEAR(portrait.rgba[middle], 120, 2);
    EXPECT_EQ(portrait.rgba[middle + 3], 128);
}

TEST_F(LotCards, portraitsNeedAnAgeAPictureChoiceAndAFile) {
    const wrn::tga::Pixels grey = solid(8, 8, {60, 60, 60, 255});
    writeCharacter(folder, "N001_User00001.package", idWords(21), &grey, 1);
    writeCharacter(folder, "N001_User00002.package", idWords(22), &grey, 1);
    writeCharacter(folder, "N001_User00003.package", idWords(23), &grey, 4); // not the chosen picture
    // Zora 21 has no person data to its age; 22's age code 5 has no picture; 24 has no character file.
    wrn::test::ByteBuilder shortDescription;
    shortDescription.u32(113).u32(0).u16(21).u32(21); // data version 0: no person data
    folder.raw(wrn::sdsc::kResourceType, 1, shortDescription.bytes);
    folder.raw(wrn::sdsc::kResourceType, 2, zoraBytes(22, 5));
    folder.raw(wrn::sdsc::kResourceType, 3, zoraBytes(23, 2));
    folder.raw(wrn::sdsc::kResourceType, 4, zoraBytes(24, 2));
    const Card::Tenant tenant = tenantOf(folder, {21, 22, 23, 24});
    // Each member keeps an entry even when no picture is found. A width of 0 marks it as empty, so
    // the later portraits stay in line with their members.
    ASSERT_EQ(tenant.portraits.size(), 4u);
    for (const wrn::tga::Pixels& portrait : tenant.portraits)
        EXPECT_EQ(portrait.width, 0u);
}

TEST_F(LotCards, characterFilesAreKnownByTheirDefinitionsId) {
    const wrn::tga::Pixels red = solid(8, 8, {200, 0, 0, 255});
    const wrn::tga::Pixels blue = solid(8, 8, {0, 0, 200, 255});
    // Fewer than 15 fields: noted under id 0; the first file noted for an id stays.
    writeCharacter(folder, "N001_User00001.package", idWords(0, 14), &red, 1);
    writeCharacter(folder, "N001_User00002.package", idWords(0), &blue, 1);
    // An id that doesn't fit in 16 bits, claimed by two files: the blue one, noted first, must win
    // over the red one.
    writeCharacter(folder, "N001_User00003.package", idWords(0x10005), &blue, 1);
    writeCharacter(folder, "N001_User00004.package", idWords(0x10005), &red, 1);
    folder.raw(wrn::sdsc::kResourceType, 1, zoraBytes(0, 2));
    folder.raw(wrn::sdsc::kResourceType, 2, zoraBytes(0x10005, 2));
    const Card::Tenant tenant = tenantOf(folder, {0, 0x10005});
    ASSERT_EQ(tenant.portraits.size(), 2u);
    ASSERT_EQ(tenant.portraits[0].width, 36u);
    ASSERT_EQ(tenant.portraits[1].width, 36u);
    // Bytes 0 and 2 of the first pixel are its red and blue. The bound of 150 lies well below the
    // 200 painted, which leaves room for the change of size from 8 to 36.
    EXPECT_GT(tenant.portraits[0].rgba[0], 150); // red
    EXPECT_GT(tenant.portraits[1].rgba[2], 150); // blue
}

TEST_F(LotCards, familyPicturesGoToTheNotedFamiliesLots) {
    folder.lot({.number = 2}).lot({.number = 3});
    folder.raw(wrn::fami::kResourceType, 5, familyBytes({.home = 2, .members = {1}}));
    folder.write();
    // Thumbnails are found by the family's number, not the lot's. Number 5 reaches lot 2 through
    // that family's home and keeps its size of 3 by 2; number 6 has no family record and goes
    // nowhere.
    writeThumbnails(folder, {{6, solid(4, 4, {1, 2, 3, 255})}, {5, solid(3, 2, {9, 9, 9, 255})}});
    NeighborhoodUi::Cards cards = lotCards(folder.folder);
    EXPECT_EQ(cards.at(2).familyPicture.width, 3u);
    EXPECT_EQ(cards.at(2).familyPicture.height, 2u);
    EXPECT_EQ(cards.at(3).familyPicture.width, 0u);
}

TEST_F(LotCards, aThumbnailClaimingAHugePictureStaysEmpty) {
    folder.lot({.number = 2});
    folder.raw(wrn::fami::kResourceType, 5, familyBytes({.home = 2, .members = {1}}));
    folder.write();
    writeThumbnailBytes(folder, {{5, claimedPng(4096, 4096)}});
    // The same header within the side limit gets as far as its pixels, which a 1 x 1 file doesn't hold.
    ASSERT_TRUE(stbDecode(claimedPng(1, 1)));
    // The card itself is still made, since at() would throw without it; only its picture is empty.
    EXPECT_EQ(lotCards(folder.folder).at(2).familyPicture.width, 0u);
}

// Unlike in CardCase, write here leaves the folder finished on disk. The warning is the fixed
// beginning of the message, up to the detail that follows the colon.
struct FailureCase {
    std::string name;
    std::function<void(NeighborhoodFolder&)> write;
    std::string warning;
    std::function<void(const NeighborhoodUi::Cards&)> check;
};

TEST_F(LotCards, failuresAreLoggedOnceWithWhatStillShows) {
    // Puts a file at the path that begins like a package and then breaks off. The parent folder is
    // created first, as it may not exist yet. Cases call this after write(), so that the damage is
    // done to the finished folder.
    const auto damagedPackage = [](const fs::path& path) {
        fs::create_directories(path.parent_path());
        writeFile(path, std::string_view("DBPF but nothing more"));
    };
    const std::vector<FailureCase> cases = {
        {"no neighborhood package", [](NeighborhoodFolder& f) { fs::create_directories(f.folder); },
         "neighborhood: the lots' cards can't be read: ",
         [](const NeighborhoodUi::Cards& cards) { EXPECT_TRUE(cards.empty()); }},
        {"a family record that doesn't parse",
         [](NeighborhoodFolder& f) {
             f.lot({.number = 1});
             // Three bytes are too short for a family record. This failure costs all the cards,
             // the readable lot's too, whereas the unreadable Zora description in the next case
             // leaves the lot's card in place.
             f.raw(wrn::fami::kResourceType, 5, {1, 2, 3});
             f.write();
         },
         "neighborhood: the lots' cards can't be read: ",
         [](const NeighborhoodUi::Cards& cards) { EXPECT_TRUE(cards.empty()); }},
        {"a Zora description that can't be read",
         [](NeighborhoodFolder& f) {
             f.lot({.number = 1});
             f.raw(wrn::sdsc::kResourceType, 5, {1, 2, 3});
             f.write();
         },
         "neighborhood: a Zora description that can't be read is left out: ",
         [](const NeighborhoodUi::Cards& cards) { EXPECT_EQ(cards.size(), 1u); }},
        {"a damaged lot package",
         [&](NeighborhoodFolder& f) {
             f.lot({.number = 1});
             f.write();
             damagedPackage(f.lotPackage(1));
         },
         "neighborhood: a lot's value can't be read: ",
         [](const NeighborhoodUi::Cards& cards) {
             // A value that can't be read leaves the card for sale without a price, just as a lot
             // without a package has none.
             EXPECT_TRUE(cards.at(1).markedForSale);
             EXPECT_FALSE(cards.at(1).price);
         }},
        {"a damaged character file",
         [&](NeighborhoodFolder& f) {
             f.lot({.number = 7, .lotType = 8, .tenants = {{.lot = 11}}});
             f.raw(wrn::fami::kResourceType, 4, familyBytes({.home = 11, .members = {1}}));
             // Age code 2 asks for a picture, so the lookup has a reason to need the damaged
             // character file.
             f.raw(wrn::sdsc::kResourceType, 1, zoraBytes(1, 2));
             f.write();
             damagedPackage(f.folder / "Characters" / "N001_User00001.package");
         },
         "neighborhood: a character file that can't be read has no portrait: ",
         [](const NeighborhoodUi::Cards& cards) {
             ASSERT_EQ(cards.at(7).tenants.size(), 1u);
             EXPECT_EQ(cards.at(7).tenants[0]->portraits.at(0).width, 0u);
         }},
        {"a damaged thumbnails package",
         [&](NeighborhoodFolder& f) {
             f.lot({.number = 2, .name = "kept"});
             f.raw(wrn::fami::kResourceType, 4, familyBytes({.home = 2, .members = {1}}));
             f.raw(kStringTableType, 4, namesBytes({"Kept"}));
             f.write();
             damagedPackage(thumbnailsPath(f));
         },
         "neighborhood: the family pictures can't be read: ",
         [](const NeighborhoodUi::Cards& cards) {
             // The names come from the neighborhood's own package, so damage to the thumbnails
             // costs the picture and nothing else.
             EXPECT_EQ(cards.at(2).familyName, "Kept");
             EXPECT_EQ(cards.at(2).familyPicture.width, 0u);
         }},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Warnings are given once for each place in the code, and the first two cases share one
        // message. Without forgetting the earlier ones, the second case could find its warning
        // already spent and count 0.
        wrn::diag::forgetWarnedSites();
        TempFolder own;
        NeighborhoodFolder hood(own.path());
        c.write(hood);
        NeighborhoodUi::Cards cards;
        // The cards are read twice within one captured log: a count of 1 shows that the warning
        // came and wasn't repeated. The checks below run on the second reading, which must give
        // the same cards without the message.
        const std::string log = warned([&] {
            cards = lotCards(hood.folder);
            cards = lotCards(hood.folder);
        });
        EXPECT_EQ(occurrences(log, c.warning), 1u) << log;
        c.check(cards);
    }
}

} // namespace
} // namespace app::test
