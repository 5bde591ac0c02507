/*
 * Puts the same questions about the sample's fridge to the lot mouse's services and to the
 * scripted run's seams, first with no lot played and then with the fixture's lot playing in the
 * game. Both must offer the same menu, and a choice told through either must land in the selected
 * Zora's queue. SetUp only makes the game; playing the lot is left to the test that needs it.
 */
#include "../game/game_fixture.h"
#include "../game/played_lot.h"

#include "app/live_lot/lot_life.h"
#include "sim/core/object_type.h"
#include "sim/placement/ground_destination.h"
#include "support/live_lot_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace app::gametest {
namespace {

namespace sample = wrn::test::sample;

std::vector<std::string> namesOf(const std::vector<wrn::sim::PieChoice>& menu) {
    std::vector<std::string> names;
    for (const wrn::sim::PieChoice& choice : menu)
        names.push_back(choice.name);
    return names;
}

// The lot's mouse and the scripted run's choices, answered by the game's played live lot.
class LotMouseLife : public GameTest {
protected:
    ~LotMouseLife() override { game.reset(); } // the live lot's assets are the fixture's

    void SetUp() override { makeGame(); }

    LotMouseServices& services() { return GameTestAccess::lotMouseServices(*game); }
    GameSeams& seams() { return GameTestAccess::seams(*game); }

    wrn::test::LiveLotFixture lot;
};

TEST_F(LotMouseLife, withoutAPlayedLotTheMouseIsOfferedNothing) {
    const auto fridge = static_cast<std::uint32_t>(lot.sample().firstOf(sample::kFridgeGuid));
    EXPECT_TRUE(services().pieMenu(fridge, false).empty());
    EXPECT_EQ(services().partAt(fridge, {1, 2, 3}), fridge);
    EXPECT_EQ(services().groundPieMenu({8.5f, 8.5f, 0}, 1).destination, 0);
    EXPECT_TRUE(seams().pieMenu(static_cast<std::int16_t>(fridge)).empty());
    // These two calls return nothing to compare, so they only show that a choice without a played
    // lot goes through without a crash.
    services().choose(fridge, {});
    seams().choose(static_cast<std::int16_t>(fridge), {});
}

TEST_F(LotMouseLife, theMouseAndTheScriptedChoicesAskAndTellThePlayedLot) {
    LotLife* life = playLiveLot(*game, lot);
    const std::int16_t fridge = lot.sample().firstOf(sample::kFridgeGuid);
    const std::int16_t zora = lot.sample().zora().front();
    ASSERT_EQ(life->selected(), zora);
    const auto id = static_cast<std::uint32_t>(fridge);

    const std::vector<wrn::sim::PieChoice> menu = services().pieMenu(id, false);
    EXPECT_EQ(namesOf(menu), std::vector<std::string>{"Eat"});
    EXPECT_EQ(seams().pieMenu(fridge), menu);
    EXPECT_EQ(services().partAt(id, {1, 2, 3}), id) << "the fridge is a single tile";

    const wrn::sim::SimObject& zoraObject = *life->lotObject(static_cast<std::uint32_t>(zora));
    // The reference follows the live object, so this count can be compared with the same queue
    // after both choices: a queue of 0 must end at 2, one entry from each path.
    const std::size_t queued = zoraObject.queue.size();
    services().choose(id, menu.front());
    seams().choose(fridge, menu.front());
    ASSERT_EQ(zoraObject.queue.size(), queued + 2);
    EXPECT_EQ(zoraObject.queue.back().target, fridge);

    // A destination type, so that a ground click has somewhere to walk to; it offers the fridge's interactions.
    wrn::sim::ObjectType destination;
    destination.group = sample::groupOf(sample::kFridgeGuid);
    destination.definition.words.assign(80, 0);
    destination.definition.words[7] = 0x81;
    // The cast keeps the low 16 bits of the GUID. Apart from this word and word 7, the definition
    // stays at the zeros assigned above.
    destination.definition.words[wrn::sim::kGuidLowWord] = static_cast<std::uint16_t>(wrn::sim::kDestinationGuid);
    ASSERT_NE(life->simulation->code().addMadeObjectType(destination), nullptr);
    // The click aims at the middle of the tile where the last sample object stands, so an x of 3
    // becomes 3.5.
    const wrn::test::SampleObject& standing = lot.sample().objects().back();
    const GroundMenu ground =
        services().groundPieMenu({static_cast<float>(standing.x) + 0.5f, static_cast<float>(standing.y) + 0.5f, 0}, 1);
    EXPECT_NE(ground.destination, 0);
    EXPECT_EQ(namesOf(ground.menu), std::vector<std::string>{"Eat"});
}

} // namespace
} // namespace app::gametest
