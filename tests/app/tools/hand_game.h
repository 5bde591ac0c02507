#pragma once

#include "../game/game_fixture.h"
#include "../game/played_lot.h"

#include "app/camera/orbit.h"
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/buy_hand.h"
#include "content/lot/lot_reader.h"
#include "sim/core/sim_globals.h"
#include "sim/core/sim_object.h"
#include "support/fake_hand_seams.h"
#include "support/live_lot_fixture.h"
#include "support/sample_install.h"
#include "support/ui_package.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app::handtest {

inline constexpr std::int32_t kFunds = 1000;
inline constexpr int kLampPrice = 40;
inline constexpr std::uint32_t kRefusalGroup = 0x7FA7DC7C;
inline constexpr unsigned kRefusalTable = 137;

// An amount that floated up from a point of the UI screen.
struct Money {
    int amount = 0;
    wrn::ui::Point at{};
    bool operator==(const Money&) const = default;
};

// The amount a cost text reads ("-§5" spent 5, "+§5" received 5); digits only, whatever else it holds.
inline int amountOf(const std::string& text) {
    int amount = 0;
    for (char c : text)
        if (c >= '0' && c <= '9') amount = amount * 10 + (c - '0');
    return !text.empty() && text[0] == '+' ? -amount : amount;
}

// A game playing the sample's live lot in buy mode with the lot screens loaded, looking down at the lot's middle;
// the hand's later parts are recorded, and the refusal table holds three sentences. The sample is written with the
// options given.
class HandGame : public gametest::GameTest {
protected:
    explicit HandGame(const wrn::test::SampleInstallOptions& options = {}) : lot(options) {
        writeMenuAndLotUi({wrn::test::tableEntry(kRefusalGroup, kRefusalTable,
                                                 {{1, "Can't go there."}, {1, "Not enough room."}, {1, "Too high."}})});
        recordSound();
        makeGame();
        LotUi& screens = gametest::loadLotScreens(*game);
        ownSeams = GameTestAccess::handSeams(*game);
        GameTestAccess::handSeams(*game) = fake.seams();
        life = gametest::playLiveLot(*game, lot);
        life->setPaused(true);
        wrn::sim::setFunds(life->globals(), kFunds);
        gametest::lookAtLotMiddle(*game, *life);
        screens.setMode(LotUi::buy);
        GameTestAccess::lotMouse(*game).uiPoint = kMouse;
    }
    ~HandGame() override { game.reset(); } // the live lot's assets are the fixture's

    static constexpr wrn::ui::Point kMouse{310, 220};

    const wrn::scene::Scene& scene() { return GameTestAccess::lotScene(*game); }
    BuyHand& hand() { return *GameTestAccess::buyHand(*game); }
    LotUi& screens() { return *GameTestAccess::lotUi(*game); }
    std::int32_t funds() { return wrn::sim::funds(life->globals()); }
    int cursor() { return GameTestAccess::lotMouse(*game).cursor; }
    // One seeded run's end: undoing every change gives `start` back, redoing every one gives `end`; then all is
    // undone again and the redos forgotten, so the next run starts where this one did.
    template <typename State, typename Read>
    void undoAndRedoAll(const Read& state, const State& start, const State& end, std::uint32_t seed) {
        const std::size_t changes = hand().undoList.size();
        while (hand().undo(*life)) {
        }
        ASSERT_TRUE(hand().undoList.empty()) << "seed " << seed;
        ASSERT_EQ(state(), start) << "seed " << seed << " after undoing " << changes;
        while (hand().redo(*life)) {
        }
        ASSERT_EQ(state(), end) << "seed " << seed;
        while (hand().undo(*life)) {
        }
        hand().redoList.clear();
    }
    bool& unsaved() { return GameTestAccess::lotUnsaved(*game); }
    const std::string& shownTip() { return GameTestAccess::screen(*game).worldTip; }
    wrn::sim::SimObject* object(std::uint32_t id) { return life->lotObject(id); }
    // The money text floating now, read back from what it shows; none once hidden.
    std::vector<Money> floated() {
        const MoneyText& money = GameTestAccess::moneyText(*game);
        if (!money.shown()) return {};
        return {{amountOf(money.text()), money.anchor()}};
    }
    void clearMoney() { GameTestAccess::moneyText(*game).hide(GameTestAccess::screen(*game)); }
    // The UI sounds played since the last call.
    std::vector<std::string> takeSounds() {
        std::vector<std::string> played = soundRecord.callsOf("playUi");
        soundRecord.calls.clear();
        return played;
    }

    // The first lot object of the GUID; 0 when the lot has none.
    std::uint32_t objectOf(std::uint32_t guid) {
        wrn::sim::World& world = life->simulation->world();
        for (std::int16_t id = 1; id <= world.highestId; ++id)
            if (const wrn::sim::SimObject* found = world.find(id); found && wrn::sim::guidOf(*found) == guid)
                return static_cast<std::uint32_t>(id);
        return 0;
    }
    // The first object of the lot scene that is drawn, not a Zora and leads its group; 0 when there is none.
    std::uint32_t drawnObject() {
        for (const wrn::scene::PlacedObject& placed : scene().placedObjects) {
            const auto id = static_cast<std::uint32_t>(placed.objectId);
            const wrn::sim::SimObject* found = object(id);
            if (found && !wrn::sim::isPerson(*found) && life->handLead(id) == id && life->handScenePoint(id, scene()))
                return id;
        }
        return 0;
    }
    // Lets an object stand on any open tile and be taken by the tools, as the sample's types say nothing of it.
    void takenAnywhere(std::uint32_t id) {
        wrn::sim::SimObject* found = object(id);
        ASSERT_NE(found, nullptr);
        found->objectData[43] |= 0x02;
        found->objectData[4] |= 0x01;
        found->objectData[13] = 0;
        found->objectData[42] = 0x2000;
    }
    // A catalog lamp in the hand at a tile of the lot, where it fits; its id.
    std::uint32_t heldLamp(float x, float y) {
        hand().buy(*life, wrn::test::sample::kLampGuid, {});
        const std::uint32_t lamp = hand().held;
        takenAnywhere(lamp);
        const std::array<float, 3> at = life->scenePointAt(x + 0.5f, y + 0.5f, 1, scene());
        hand().moved(*life, {at, 1});
        EXPECT_FALSE(hand().refused) << (hand().refusal ? hand().refusal->code : 0);
        return lamp;
    }
    // The lamp bought, put down and paid for at the tile; its id.
    std::uint32_t paidLamp(float x, float y) {
        const std::uint32_t lamp = heldLamp(x, y);
        EXPECT_EQ(hand().click(*life, 0).kind, BuyHand::Paid::bought);
        return lamp;
    }

    wrn::test::LiveLotFixture lot;
    wrn::test::FakeHandSeams fake;
    HandSeams ownSeams; // the game's own, before the fake took their place
    LotLife* life = nullptr;
};

} // namespace app::handtest
