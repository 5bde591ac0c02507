/*
 * Checks which picture the lot screens give for a neighbor id when a portrait set asks for one.
 * Each request goes through targetPicture, and the answer's pixels are compared with the source
 * portrait prepared at that set's side. The sources tried here are the portraits of the shown
 * household, a character file loaded in the background, a service character's portrait and a
 * portrait drawn later. A null answer means no picture for now; for a neighbor on the lot it also
 * puts the id in wantedPortraits, which setDrawnPortrait empties again.
 */
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "content/ui/target_pictures.h"
#include "live_lot_ui_fixture.h"
#include "support/fake_lot_ui_seams.h"
#include "support/live_lot_fixture.h"
#include "support/tga_builder.h"
#include "support/ui_package.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace app {
namespace {

// A picture that cannot be prepared becomes an empty one, so a comparison with a real answer fails
// as an ordinary expectation instead of throwing.
wrn::tga::Pixels prepared(const wrn::tga::Pixels& picture, std::int32_t side) {
    return wrn::content::preparedPortrait(picture, side).value_or(wrn::tga::Pixels{});
}

class LotUiPortraits : public LiveLotUiFixture {
protected:
    void SetUp() override {
        LiveLotUiFixture::SetUp();
        ready();
    }

    // The neighbor a person of the lot stands for.
    std::int16_t neighborOnTheLot() const {
        const wrn::sim::World& world = life->simulation->world();
        // The first member with a positive id wins, and 0 says that none has one. Each member of
        // household must exist in the world, since the result of find is dereferenced unchecked.
        for (const std::int16_t zora : household)
            if (const std::int16_t id = world.neighborIdOf(*world.find(zora)); id > 0) return id;
        return 0;
    }

    std::shared_ptr<const wrn::tga::Pixels> ask(PortraitSet& set, std::int16_t id) {
        return lotUi->targetPicture(set, *life, id);
    }
};

TEST_F(LotUiPortraits, theSetsHaveTheirSizes) {
    const LotUi& ui = *lotUi;
    // A side does not identify a set: 40 and 46 each occur twice, so the sets are told apart by
    // address.
    const std::vector<std::pair<const PortraitSet*, std::int32_t>> sizes{
        {&ui.balloonPortraits, 128},  {&ui.notificationPortraits, 0},  {&ui.notificationSmallPortraits, 40},
        {&ui.wantPortraits, 44},      {&ui.relationshipPortraits, 56}, {&ui.memoryPortraits, 64},
        {&ui.wantSmallPortraits, 46}, {&ui.queuePortraits, 40},        {&ui.phoneBookPortraits, 46}};
    for (const auto& [set, side] : sizes)
        EXPECT_EQ(set->pictures.side, side);
}

TEST_F(LotUiPortraits, aHouseholdMembersNeighborIdGivesItsPortraitAtTheSetsSize) {
    lotUi->showHousehold(members());
    // The fake ties id 21 to the second member, so the request has to lead from the id back to the
    // portrait that showHousehold stored for that member.
    fake.neighborIds[household[1]] = 21;
    const std::shared_ptr<const wrn::tga::Pixels> got = ask(lotUi->wantPortraits, 21);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width, 44u);
    EXPECT_EQ(got->rgba, prepared(lotUi->householdPortraits.at(household[1]), 44).rgba);
    // One shared picture per set and id: asked again, the same one.
    EXPECT_EQ(ask(lotUi->wantPortraits, 21), got);
}

TEST_F(LotUiPortraits, aNeighborWithACharacterFileGetsItsPortraitOnceTheLoadIsCollected) {
    const wrn::tga::Pixels picture = portraitOf(96, 77);
    const std::filesystem::path file = scratch / "character.package";
    // The 7 given to the entry is repeated in portraitFiles, which is how id 30 leads to this
    // picture in the package.
    wrn::test::writePackage(file, {wrn::test::pictureEntry(0, 7, wrn::test::rgbaTgaFile(96, 96, picture.rgba))});
    fake.portraitFiles[30] = {file, 7};
    PortraitSet& set = lotUi->relationshipPortraits;
    // The first request can only start the load, so it answers null even though the file is there.
    EXPECT_FALSE(ask(set, 30));
    std::shared_ptr<const wrn::tga::Pixels> got;
    ASSERT_TRUE(wrn::test::waitUntil([&] {
        // A finished load reaches the set only through collect, so each round collects before
        // asking again. The answer is kept outside the lambda for the comparison below.
        set.pictures.collect();
        got = ask(set, 30);
        return got != nullptr;
    }));
    EXPECT_EQ(got->rgba, prepared(picture, 56).rgba);
}

TEST_F(LotUiPortraits, aServiceCharactersPortraitComesNext) {
    fake.npcPortraits[40] = portraitOf(64, 12);
    const std::shared_ptr<const wrn::tga::Pixels> got = ask(lotUi->memoryPortraits, 40);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->rgba, prepared(fake.npcPortraits[40], 64).rgba);
}

TEST_F(LotUiPortraits, aNeighborOnTheLotIsWantedOnceThenAnsweredFromItsDrawnPortrait) {
    const std::int16_t neighbor = neighborOnTheLot();
    ASSERT_GT(neighbor, 0);
    // Asking three times from one set and once from another must still leave a single entry in
    // wantedPortraits.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(ask(lotUi->queuePortraits, neighbor));
    EXPECT_FALSE(ask(lotUi->wantPortraits, neighbor));
    EXPECT_EQ(lotUi->wantedPortraits, std::vector<std::int16_t>{neighbor});

    const wrn::tga::Pixels drawn = portraitOf(128, 200);
    // The queue set has already answered null for this neighbor. The drawn portrait must replace
    // that answer as well as take the id off the wanted list, or the next request would stay
    // empty.
    lotUi->setDrawnPortrait(neighbor, drawn);
    EXPECT_TRUE(lotUi->wantedPortraits.empty());
    const std::shared_ptr<const wrn::tga::Pixels> got = ask(lotUi->queuePortraits, neighbor);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->rgba, prepared(drawn, 40).rgba);
    EXPECT_TRUE(lotUi->wantedPortraits.empty());
}

TEST_F(LotUiPortraits, aNeighborWithoutAnySourceKeepsItsEmptyAnswer) {
    EXPECT_FALSE(ask(lotUi->wantPortraits, 999));
    EXPECT_TRUE(lotUi->wantedPortraits.empty());
    // Id 999 was never wanted, so a portrait drawn for it does not change the answer already
    // given.
    lotUi->setDrawnPortrait(999, portraitOf(64, 3));
    EXPECT_FALSE(ask(lotUi->wantPortraits, 999));
}

TEST_F(LotUiPortraits, aDrawnPortraitTooBigIsDroppedAndAnswersNothing) {
    const std::int16_t neighbor = neighborOnTheLot();
    ASSERT_GT(neighbor, 0);
    EXPECT_FALSE(ask(lotUi->wantPortraits, neighbor));
    // The buffer matches the stated 1025 by 1 pixels at four bytes each, so only the size can be
    // the reason for dropping it.
    lotUi->setDrawnPortrait(neighbor, wrn::tga::Pixels{1025, 1, std::vector<std::uint8_t>(1025 * 4, 255)});
    // The id stays in the map with no picture. That remembered refusal keeps the next request from
    // putting the neighbor on the wanted list again.
    ASSERT_TRUE(lotUi->neighborPortraits.contains(neighbor));
    EXPECT_FALSE(lotUi->neighborPortraits.at(neighbor).has_value());
    EXPECT_FALSE(ask(lotUi->wantPortraits, neighbor));
    EXPECT_TRUE(lotUi->wantedPortraits.empty());
}

TEST_F(LotUiPortraits, aPortraitHandedOutStaysWholeWhenTheSetsAreCleared) {
    lotUi->showHousehold(members());
    fake.neighborIds[household[0]] = 21;
    const std::shared_ptr<const wrn::tga::Pixels> held = ask(lotUi->queuePortraits, 21);
    ASSERT_TRUE(held);
    // A copy of the bytes, since comparing the held picture with itself would not show a change
    // made in place.
    const std::vector<std::uint8_t> bytes = held->rgba;

    lotUi->setPortrait(household[0], portraitOf(128, 9));
    EXPECT_EQ(held->rgba, bytes);
    lotUi->showHousehold(members());
    EXPECT_EQ(held->rgba, bytes);
    // The sets made a picture of their own again, from the new portrait.
    const std::shared_ptr<const wrn::tga::Pixels> again = ask(lotUi->queuePortraits, 21);
    ASSERT_TRUE(again);
    // This compares pointers, not pixels. As held is still alive, a new picture cannot have been
    // given the same address.
    EXPECT_NE(again, held);
}

TEST_F(LotUiPortraits, anewHouseholdForgetsTheDrawnAndWantedPortraits) {
    const std::int16_t neighbor = neighborOnTheLot();
    ask(lotUi->wantPortraits, neighbor);
    // Id 77 is not the neighbor asked for, so the wanted list stays filled and both containers are
    // put to the test by the next showHousehold.
    lotUi->setDrawnPortrait(77, portraitOf(32, 1));
    ASSERT_FALSE(lotUi->wantedPortraits.empty());
    lotUi->showHousehold(members());
    EXPECT_TRUE(lotUi->wantedPortraits.empty());
    EXPECT_TRUE(lotUi->neighborPortraits.empty());
}

} // namespace
} // namespace app
