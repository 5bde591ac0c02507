/*
 * Feeds outcomes of the buy hand to the game (paid clicks, sales, undo, refusals, smashing,
 * settling) and checks the traces they leave: the unsaved flag, floated money, sounds, the
 * pointer, the world tip and the hand's own state. The fake seams record each refusal lookup and
 * hand back whichever table line a test puts in refusalLine. Setup steps such as buying a lamp
 * leave traces too, so tests drain the sounds and reset the flag just before the step they
 * measure. Floated money is signed as a cost: a purchase of 120 floats 120, a sale floats its
 * refund negated.
 */
#include "hand_game.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace app::handtest {
namespace {

using Refusal = wrn::test::FakeHandSeams::Refusal;

class HandAnswers : public HandGame {};

// Amounts and sounds sit in the rows even where the kind must ignore them: "can't afford" and
// "nothing" both carry 120 yet float no money. A purchase plays the object's own sound by id, and
// the buy sound joins it only when money was spent, so the free purchase gives "playUiId 7" alone.
// Picking up doesn't mark the lot, while putting down does.
TEST_F(HandAnswers, eachKindOfPaidClickMarksTheLotAndFloatsItsMoneyAsTheKindSays) {
    const struct {
        const char* name;
        HandPaid paid;
        bool changed;
        std::vector<Money> money;
        std::size_t refusals;
        std::vector<std::string> sounds;
    } rows[] = {
        {"bought for 120",
         {.kind = HandPaid::bought, .amount = 120, .sound = 7},
         true,
         {{120, kMouse}},
         0,
         {"playUiId 7", "playUi ui_object_buy"}},
        {"bought for nothing", {.kind = HandPaid::bought, .amount = 0, .sound = 7}, true, {}, 0, {"playUiId 7"}},
        {"can't afford", {.kind = HandPaid::cannotAfford, .amount = 120}, false, {}, 0, {"playUi ui_error"}},
        {"refused", {.kind = HandPaid::refused, .code = 5}, false, {}, 1, {"playUi ui_error"}},
        {"picked up", {.kind = HandPaid::pickedUp}, false, {}, 0, {"playUi ui_object_pickup"}},
        {"put down", {.kind = HandPaid::putDown, .sound = 7}, true, {}, 0, {"playUiId 7"}},
        {"nothing", {.kind = HandPaid::nothing, .amount = 120}, false, {}, 0, {}},
    };
    // Empties the sound record first, since the rows compare the whole list and not just its last
    // entry.
    takeSounds();
    for (const auto& row : rows) {
        unsaved() = false;
        clearMoney();
        fake.refusals.clear();
        game->paidHand(row.paid);
        EXPECT_EQ(unsaved(), row.changed) << row.name;
        EXPECT_EQ(floated(), row.money) << row.name;
        EXPECT_EQ(fake.refusals.size(), row.refusals) << row.name;
        EXPECT_EQ(takeSounds(), row.sounds) << row.name;
    }
}

// The lamp is bought and placed, then clicked so that it is held as an object from the lot, which
// gives it a sale value. That value is read before selling, because afterwards the object is no
// longer there to ask.
TEST_F(HandAnswers, sellingTheHeldLampFloatsItsRefundAndShowsThePointerOnceTheHandIsEmpty) {
    const std::uint32_t lamp = paidLamp(6, 5);
    ASSERT_EQ(hand().click(*life, lamp).kind, BuyHand::Paid::pickedUp);
    const std::optional<LotLife::HandSale> sale = life->handSale(lamp);
    ASSERT_TRUE(sale);
    ASSERT_GT(sale->value, 0);
    unsaved() = false;
    // Starts from a cursor other than the pointer, so the 1 expected below can only come from the
    // sale.
    GameTestAccess::lotMouse(*game).cursor = 26;
    takeSounds();
    game->sellHeld();
    EXPECT_EQ(hand().held, 0u);
    EXPECT_TRUE(unsaved());
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_object_sell"}));
    EXPECT_EQ(floated(), (std::vector<Money>{{-sale->value, kMouse}}));
    EXPECT_EQ(cursor(), 1);

    // The second sale runs with nothing held and must leave no money, mark or sound.
    clearMoney();
    unsaved() = false;
    game->sellHeld();
    EXPECT_TRUE(floated().empty()) << "an empty hand sells nothing";
    EXPECT_FALSE(unsaved());
    EXPECT_TRUE(takeSounds().empty());
}

// The argument picks the direction: false undoes, true redoes. Both are tried on an empty history
// first, where neither may mark the lot or make a sound. Undoing the purchase removes the lamp and
// restores the funds to kFunds; redoing brings it back under the same id, which is why the old id
// can still be looked up.
TEST_F(HandAnswers, undoAndRedoMarkTheLotOnlyWhenTheyDidSomething) {
    takeSounds();
    game->undoHand(false);
    game->undoHand(true);
    EXPECT_FALSE(unsaved()) << "an empty history";
    EXPECT_TRUE(takeSounds().empty());
    const std::uint32_t lamp = paidLamp(6, 5);
    unsaved() = false;
    game->undoHand(false);
    EXPECT_EQ(object(lamp), nullptr) << "the purchase undone";
    EXPECT_EQ(funds(), kFunds);
    EXPECT_TRUE(unsaved());
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_undo"}));
    unsaved() = false;
    game->undoHand(true);
    EXPECT_NE(object(lamp), nullptr);
    EXPECT_TRUE(unsaved());
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_redo"}));
}

// A lookup passes the code with the object's two placement flag words, so code 9 on this lamp must
// be recorded as {9, 0x1234, 0x0051}. When the result carries a refused spot the tip goes there,
// even though an object is named as well; without one it falls back to where the object stands.
TEST_F(HandAnswers, aRefusalReadsItsSentenceFromTheRefusalTableAndShowsItWhereItHappened) {
    const std::uint32_t lamp = drawnObject();
    ASSERT_NE(lamp, 0u) << "the sample lot draws its objects";
    object(lamp)->objectData[4] = 0x1234;  // the low placement flag word
    object(lamp)->objectData[42] = 0x0051; // the high one
    fake.refusalLine = {kRefusalTable, 2};
    const std::optional<std::array<float, 3>> standing = life->handScenePoint(lamp, scene());
    const wrn::sim::PlacementRefusal spot{.code = 9, .x = 3.25f, .y = 4.75f, .level = 1};
    const struct {
        const char* name;
        HandPaid paid;
        std::optional<std::array<float, 3>> point;
    } rows[] = {
        {"at the refused spot",
         {.kind = HandPaid::refused, .code = 9, .object = lamp, .refusal = spot},
         life->scenePointAt(spot.y, spot.x, spot.level, scene())}, // the refusal in the simulation's order
        {"at the object", {.kind = HandPaid::refused, .code = 9, .object = lamp}, standing},
    };
    for (const auto& row : rows) {
        // Hides the tip left by the previous row, which shows the same sentence and would
        // otherwise let this row pass without a new tip.
        game->hideWorldTip();
        fake.refusals.clear();
        game->refusedHand(row.paid);
        EXPECT_EQ(fake.refusals, (std::vector<Refusal>{{9, 0x1234, 0x0051}})) << row.name;
        ASSERT_TRUE(row.point) << row.name;
        EXPECT_EQ(shownTip(), "Not enough room.") << row.name;
        EXPECT_EQ(GameTestAccess::worldTip(*game).point, *row.point) << row.name;
    }
}

// The two halves each remove one thing a tip needs: first the point, by naming an object that
// doesn't exist, then the sentence. The lookup is still recorded in the first half, so a missing
// point doesn't skip it.
TEST_F(HandAnswers, aRefusalWithoutAPointOrASentenceShowsNoTip) {
    const std::uint32_t lamp = paidLamp(6, 5);
    fake.refusalLine = {kRefusalTable, 2};
    takeSounds();
    game->refusedHand({.kind = HandPaid::refused, .code = 9, .object = 32000});
    EXPECT_EQ(shownTip(), "") << "no such object, so nowhere to show it";
    EXPECT_EQ(fake.refusals.size(), 1u);
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_error"})) << "the error sounds all the same";

    fake.refusalLine.reset();
    game->refusedHand({.kind = HandPaid::refused, .code = 124, .object = lamp});
    EXPECT_EQ(shownTip(), "") << "a code without a sentence";
}

TEST_F(HandAnswers, smashingAnObjectAZoraSitsOnRefusesWithCode36AtTheGroupsLead) {
    const std::uint32_t lamp = drawnObject();
    ASSERT_NE(lamp, 0u) << "the sample lot draws its objects";
    takenAnywhere(lamp);
    wrn::sim::World& world = life->simulation->world();
    std::int16_t zora = 0;
    // Takes the first person found in id order; ids without an object give null and are passed
    // over.
    for (std::int16_t id = 1; id <= world.highestId && zora == 0; ++id)
        if (const wrn::sim::SimObject* found = world.find(id); found && wrn::sim::isPerson(*found)) zora = id;
    ASSERT_NE(zora, 0) << "the sample lot has Zora";
    // Seating is recorded on both sides, the lamp's slot list and the person's container field, so
    // both are written to keep the two in agreement.
    object(lamp)->slotContents.push_back(zora);
    world.find(zora)->objectData[wrn::sim::object_data::kContainer] = static_cast<std::int16_t>(lamp);
    ASSERT_TRUE(life->zoraInSlots(lamp));
    fake.refusalLine = {kRefusalTable, 1};
    const std::int32_t before = funds();

    game->smashObject(lamp);
    EXPECT_NE(object(lamp), nullptr) << "not smashed";
    EXPECT_EQ(funds(), before);
    ASSERT_EQ(fake.refusals.size(), 1u);
    EXPECT_EQ(fake.refusals[0].code, 36);
    EXPECT_EQ(shownTip(), "Can't go there.");
    EXPECT_EQ(GameTestAccess::worldTip(*game).point, life->handScenePoint(life->handLead(lamp), scene()).value());
    EXPECT_TRUE(floated().empty());
}

// The expected amount comes from the change in funds rather than a fixed price: if smashing raises
// the funds by 50, then -50 must float.
TEST_F(HandAnswers, smashingAFreeObjectFloatsWhatItBroughtAndMarksTheLot) {
    const std::uint32_t lamp = paidLamp(6, 5);
    const std::int32_t before = funds();
    unsaved() = false;
    takeSounds();
    game->smashObject(lamp);
    EXPECT_EQ(object(lamp), nullptr);
    EXPECT_TRUE(unsaved());
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_object_sell"}));
    ASSERT_EQ(floated().size(), 1u);
    EXPECT_EQ(floated()[0].amount, -(funds() - before)) << "the smash's amount, floated as a sale";
    EXPECT_TRUE(fake.refusals.empty());
}

// Each row puts a lamp in the hand, settles it and checks where it ended. A new lamp is given back
// and leaves the lot. A lamp from the lot survives in every row: it goes down at the new spot,
// unless the spot is refused or the move is cancelled, when it returns to where it stood.
TEST_F(HandAnswers, settlingGivesBackWhatIsNewRefusedOrCancelledAndPutsDownTheRest) {
    const struct {
        const char* name;
        bool fromLot; // a paid lamp picked up again, rather than a new one
        bool refused;
        bool cancel;
        bool keepHistory;
        bool standsAfter; // the lamp is on the lot afterwards
        bool putDownAtNewSpot;
    } rows[] = {
        {"a new purchase", false, false, false, true, false, false},
        {"a moved lamp", true, false, false, true, true, true},
        {"a moved lamp, cancelled", true, false, true, true, true, false},
        {"a moved lamp on a refused spot", true, true, false, true, true, false},
        {"a moved lamp, history cleared", true, false, false, false, true, true},
    };
    for (const auto& row : rows) {
        std::uint32_t lamp = 0;
        std::optional<LotLife::HandSpot> stood;
        if (row.fromLot) {
            lamp = paidLamp(6, 5);
            stood = life->handSpotOf(lamp);
            ASSERT_EQ(hand().click(*life, lamp).kind, BuyHand::Paid::pickedUp) << row.name;
            const std::array<float, 3> at = life->scenePointAt(10.5f, 9.5f, 1, scene());
            hand().moved(*life, {at, 1});
        } else {
            lamp = heldLamp(6, 5);
        }
        // Set after the move, so that settling sees the row's value whatever moving the lamp
        // decided.
        hand().refused = row.refused;
        const std::size_t history = hand().undoList.size();
        game->settleHand(row.keepHistory, row.cancel);
        EXPECT_EQ(hand().held, 0u) << row.name;
        EXPECT_EQ(object(lamp) != nullptr, row.standsAfter) << row.name;
        if (row.standsAfter) {
            const std::optional<LotLife::HandSpot> now = life->handSpotOf(lamp);
            ASSERT_TRUE(now) << row.name;
            // stood is filled only for lamps taken from the lot. Every row with standsAfter also
            // has fromLot, and a new row must keep to that or this reads an empty optional.
            EXPECT_EQ(*now == *stood, !row.putDownAtNewSpot) << row.name;
        }
        if (row.keepHistory) {
            // At least as long rather than equal, since putting the lamp down may add a step of
            // its own.
            EXPECT_GE(hand().undoList.size(), history) << row.name;
        } else {
            EXPECT_TRUE(hand().undoList.empty()) << row.name;
        }
        // Clears the lamp and the history away, so the next row can use tile 6, 5 again and counts
        // its history from nothing.
        if (object(lamp)) {
            hand().click(*life, lamp);
            game->sellHeld();
        }
        hand().clearHistory(*life);
    }
}

// Nothing calls settleHand here. The mode changes between two lot updates, and the second one has
// to notice it, give the new lamp back and drop the history.
TEST_F(HandAnswers, leavingBuyModeSettlesTheHandThroughTheRealSettling) {
    GameTestAccess::updateLot(*game, 5'000'000'000);
    heldLamp(6, 5);
    screens().setMode(LotUi::live);
    GameTestAccess::updateLot(*game, 5'020'000'000);
    EXPECT_EQ(hand().held, 0u) << "the new lamp given back";
    EXPECT_TRUE(hand().undoList.empty());
}

TEST_F(HandAnswers, nothingAnswersWithoutAPlayedLot) {
    // Bought while the lot is still played, so there is an undo step and an object to smash. The
    // lamp still standing at the end shows that both calls did nothing.
    const std::uint32_t lamp = paidLamp(6, 5);
    GameTestAccess::lotPlayed(*game) = false;
    unsaved() = false;
    takeSounds();
    game->paidHand({.kind = HandPaid::bought, .amount = 120});
    game->smashObject(lamp);
    game->undoHand(false);
    EXPECT_FALSE(unsaved());
    EXPECT_TRUE(floated().empty());
    EXPECT_NE(object(lamp), nullptr);
    EXPECT_TRUE(takeSounds().empty());
    game->refusedHand({.kind = HandPaid::refused, .code = 9, .object = lamp});
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"playUi ui_error"})) << "a refusal sounds even then";
}

} // namespace
} // namespace app::handtest
