/*
 * Tests the hand that buys, moves, turns, sells and swaps objects on a live lot, on a small lot
 * with made-up object types. Most tests follow the same path: an object comes into the hand by
 * buying or by a click, is moved over a tile, which decides whether it fits, and is then put down,
 * sold, stashed or given back. After that they check the returned result, the object's place, the
 * funds and the change recorded for undo. Scripts run on the objects are read from the lot's list
 * of calls, which tests clear just before the action they count.
 */
#include "app/tools/buy_hand.h"

#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test::buy_hand_test {
namespace {

using namespace hand_lot;
using app::BuyHand;
using app::LotLife;
using Kind = BuyHand::Change::Kind;
using Paid = BuyHand::Paid;

constexpr std::uint32_t kBuyChairGuid = 0x0000E500;  // stands anywhere, price 120
constexpr std::uint32_t kFreeGuid = 0x0000E501;      // stands anywhere, price 0
constexpr std::uint32_t kRepeatingGuid = 0x0000E502; // bought again without Shift (word 96)
constexpr std::uint32_t kFireplaceGuid = 0x0000E503; // of the fireplace's code group
constexpr std::uint32_t kDoorGuid = 0x0000E504;      // type 8
constexpr std::uint32_t kShelfGuid = 0x0000E505;     // two slots of any height
constexpr std::uint32_t kBareGuid = 0x0000E506;      // without the standing words: refused everywhere
constexpr std::size_t kValue = 41;                   // object data: what it sells for
constexpr std::size_t kMayNotSell = 0x40;            // hand flags: never sold
constexpr std::uint32_t kPutDownSound = 0xFF600621;

// The hand over a hand lot whose types stand on any open tile; Shift is what `shift` says.
struct Hand {
    explicit Hand(const HandLotOptions& options = {}) : lot(options) {
        // The pairs are definition words and their values: word 18 is the price, word 9 the type
        // and word 96 the mark for buying again.
        lot.addStandingType(kBuyChairGuid, {{18, 120}});
        lot.addStandingType(kFreeGuid);
        lot.addStandingType(kRepeatingGuid, {{18, 10}, {96, 1}});
        lot.addStandingType(kFireplaceGuid, {{18, 10}}, {}, kFireplaceGroup);
        lot.addStandingType(kDoorGuid, {{18, 10}, {9, 8}});
        lot.addStandingType(kShelfGuid, {}, {13, 13});
        lot.addType(kBareGuid, {});
        // Read at the time of the call, so a test can set shift after the hand is made. The
        // callback holds this object's address, so a Hand must stay where it was made.
        hand.shiftHeld = [this] { return shift; };
    }
    LotLife& life() { return *lot.life; }
    // The lot's scene is its route plane: a point's x and y are its tiles.
    static BuyHand::FloorPoint at(float x, float y, int level = 1) { return {{x, y, 0}, level}; }
    sim::SimObject& object(std::uint32_t id) { return *life().lotObject(id); }
    std::size_t runs(int function, std::uint32_t id) const {
        // The space at the end matters: without it, a search for object 1 would also count the
        // calls of object 12.
        const std::string prefix = "run " + std::to_string(function) + " " + std::to_string(id) + " ";
        return std::size_t(std::count_if(lot.calls.begin(), lot.calls.end(),
                                         [&](const std::string& call) { return call.starts_with(prefix); }));
    }
    // Buys a new object and shows it at the tile point.
    std::uint32_t buyAt(std::uint32_t guid, float x, float y) {
        // The object has no tile until it is moved; the move tests the fit and sets hand.refused.
        // The id is read afterwards, since a wall-bound object that fits nowhere may be exchanged
        // for another during the move.
        hand.buy(life(), guid, {});
        hand.moved(life(), at(x, y));
        return hand.held;
    }
    HandLot lot;
    BuyHand hand;
    bool shift = false;
};

// A spot on the ground storey in no container: the last two values are the container's id and the
// slot, here 0 and -1.
LotLife::HandSpot tile(float x, float y, std::int16_t facing = 0) { return {x, y, 1, facing, 0, -1}; }

// Facings 0, 2, 4 and 6 shown up-right, down-right, down-left and up-left, screen y running down.
std::array<float, 2> diagonalView(std::int16_t facing) {
    // Only the even facings are quarter turns, so the default stands for facing 6.
    switch (facing) {
    case 0:
        return {1, -1};
    case 2:
        return {1, 1};
    case 4:
        return {-1, 1};
    default:
        return {-1, -1};
    }
}

// The expected pair is the facing, then the drag's quadrant counted from up-right: 0 up-right, 1
// up-left, 2 down-left, 3 down-right. No value means the drag is too short to turn anything.
struct DragCase {
    const char* name;
    int dx, dy;
    std::optional<std::pair<std::int16_t, int>> expected;
};

TEST(DragTurn, turnsToTheFacingShownNearestTheMiddleOfTheDragsQuadrant) {
    // The length of a drag is the sum of both distances, not the straight line: 10 and -6 make 16
    // and turn nothing, 10 and -7 make 17 and do. Within a quadrant the exact angle doesn't
    // matter, so 30,-1 already counts as up-right.
    const DragCase cases[] = {
        {"16 pixels turn nothing", 10, -6, std::nullopt},
        {"16 pixels straight down turn nothing", 0, 16, std::nullopt},
        {"17 pixels turn", 10, -7, std::pair<std::int16_t, int>{0, 0}},
        {"right and a little up", 30, -1, std::pair<std::int16_t, int>{0, 0}},
        {"right and a little down", 30, 1, std::pair<std::int16_t, int>{2, 3}},
        {"down and left", -20, 25, std::pair<std::int16_t, int>{4, 2}},
        {"up and left", -20, -25, std::pair<std::int16_t, int>{6, 1}},
    };
    for (const DragCase& c : cases)
        EXPECT_EQ(BuyHand::dragTurn(c.dx, c.dy, diagonalView), c.expected) << c.name;
}

TEST(DragTurn, givesTiesToTheLowerFacingAndNeedsAScreenDirection) {
    // Facings 2 and 4 both shown straight down: a drag down and to the left is as near to either.
    const auto straightDown = [](std::int16_t facing) -> std::array<float, 2> {
        // The middle of the down-left quadrant is 45 degrees from straight down and 135 degrees
        // from straight up, so facings 2 and 4 tie and 0 and 6 are out. The lower one, 2, wins,
        // while the second value still tells the two drags apart.
        if (facing == 2 || facing == 4) return {0, 1};
        return {0, -1};
    };
    EXPECT_EQ(BuyHand::dragTurn(-20, 20, straightDown), (std::pair<std::int16_t, int>{2, 2}));
    EXPECT_EQ(BuyHand::dragTurn(20, 20, straightDown), (std::pair<std::int16_t, int>{2, 3}));
    // Facing 0's error is capped, but every error is at most pi, so a tie with it still goes to facing 0.
    const auto allUp = [](std::int16_t) { return std::array<float, 2>{0, -1}; };
    EXPECT_EQ(BuyHand::dragTurn(5, -40, allUp), (std::pair<std::int16_t, int>{0, 0}));
    // An empty function stands for a missing view. The drag is 60 pixels long, past the limit, so
    // the view is really asked and the call throws.
    EXPECT_THROW(BuyHand::dragTurn(30, 30, {}), std::bad_function_call);
}

TEST(BuyHandClick, picksUpTheLeadOfWhatMayBePickedUpAndTellsWhyNotOfTheRest) {
    Hand h;
    sim::SimObject& chair = h.lot.made(kBuyChairGuid, 5.5f, 5.5f);
    // Making the chair may have run scripts already; cleared, the list holds only what the click
    // runs.
    h.lot.calls.clear();
    EXPECT_EQ(h.hand.click(h.life(), idOf(chair)), Paid{.kind = Paid::pickedUp});
    EXPECT_EQ(h.runs(12, idOf(chair)), 1u);
    EXPECT_EQ(h.hand.held, idOf(chair));
    EXPECT_EQ(h.hand.pickedFrom, tile(5.5f, 5.5f));
    // No guid is being bought: this is how an object picked up from the lot differs from a new
    // one, for selling and cancelling too.
    EXPECT_EQ(h.hand.buyingGuid, 0u);
    EXPECT_TRUE(h.hand.standing);
    EXPECT_EQ(h.life().handObject, idOf(chair));
    EXPECT_TRUE(h.life().handFits);

    Hand group;
    sim::SimObject& lead = group.lot.makeGroup();
    // Only the lead is marked as free to be picked up. Clicking the other member has to lead to it
    // and take the whole group.
    lead.objectData[kHandFlags] |= 0x02;
    const std::vector<std::int16_t> members = group.life().handGroup(idOf(lead));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(group.hand.click(group.life(), std::uint32_t(members[1])).kind, Paid::pickedUp);
    EXPECT_EQ(group.hand.held, idOf(lead));

    Hand refusing;
    sim::SimObject& fixed = refusing.lot.made(kBuyChairGuid, 5.5f, 5.5f);
    // With no flag set the object may not be picked up, and the click tells why by a code and the
    // object's id.
    fixed.objectData[kHandFlags] = 0;
    constexpr int kNotPickedUp = 38;
    EXPECT_EQ(refusing.hand.click(refusing.life(), idOf(fixed)),
              (Paid{.kind = Paid::refused, .code = kNotPickedUp, .object = idOf(fixed)}));
    EXPECT_EQ(refusing.hand.held, 0u);
    // A Zora is refused silently.
    EXPECT_EQ(refusing.hand.click(refusing.life(), std::uint32_t(refusing.lot.zora())), Paid{});
    // Id 0 means that nothing was under the cursor; with an empty hand that does nothing.
    EXPECT_EQ(refusing.hand.click(refusing.life(), 0), Paid{});
}

struct BuyCase {
    const char* name;
    bool household;
    std::uint32_t guid;
    int funds;
    bool shift;
    Paid paid;
    int fundsAfter;
    // Empty when nothing may be recorded, which is not the same as a recorded change of 0 for a
    // free object.
    std::optional<int> recorded; // the money of the one Change recorded
    // What the hand holds afterwards: the same unsold object, a new one of the same type, or
    // nothing.
    enum Holding { same, fresh, none } holding;
};

TEST(BuyHandClick, paysForANewObjectWhereItFitsAndBuysAgainWhenItRepeats) {
    // The results shared by several cases. A purchase reports its price even where no household
    // pays it.
    const Paid bought120{.kind = Paid::bought, .amount = 120, .sound = kPutDownSound};
    const Paid bought10{.kind = Paid::bought, .amount = 10, .sound = kPutDownSound};
    const BuyCase cases[] = {
        {"too little money",
         true,
         kBuyChairGuid,
         100,
         false,
         {.kind = Paid::cannotAfford, .amount = 120},
         100,
         std::nullopt,
         BuyCase::same},
        {"just enough money", true, kBuyChairGuid, 120, false, bought120, 0, 120, BuyCase::none},
        {"free with no money",
         true,
         kFreeGuid,
         0,
         false,
         {.kind = Paid::bought, .sound = kPutDownSound},
         0,
         0,
         BuyCase::none},
        {"no household: nothing paid", false, kBuyChairGuid, 50, false, bought120, 50, 120, BuyCase::none},
        {"Shift buys another", true, kBuyChairGuid, 500, true, bought120, 380, 120, BuyCase::fresh},
        {"a fireplace never repeats", true, kFireplaceGuid, 500, true, bought10, 490, 10, BuyCase::none},
        {"word 96 repeats without Shift", true, kRepeatingGuid, 500, false, bought10, 490, 10, BuyCase::fresh},
    };
    for (const BuyCase& c : cases) {
        // Each case gets a lot of its own, so funds and recorded changes don't carry over.
        Hand h({.household = c.household});
        h.life().select(0);
        h.lot.setFunds(c.funds);
        h.shift = c.shift;
        // Kept, because after the click the hand may hold another object and only this id still
        // names the bought one.
        const std::uint32_t first = h.buyAt(c.guid, 5.5f, 5.5f);
        ASSERT_NE(first, 0u) << c.name;
        ASSERT_FALSE(h.hand.refused) << c.name;
        // The 0 is the object under the cursor, here none: with something in the hand the click
        // tries to put it down. For the first case that means 120 against funds of 100, so nothing
        // is paid and the object stays held.
        EXPECT_EQ(h.hand.click(h.life(), 0), c.paid) << c.name;
        EXPECT_EQ(h.lot.funds(), c.fundsAfter) << c.name;
        if (c.recorded) {
            ASSERT_EQ(h.hand.undoList.size(), 1u) << c.name;
            // A new object has no earlier place, so its change gives the same spot twice. Money is
            // the price even without a household, where the funds stay at 50.
            EXPECT_EQ(h.hand.undoList[0], (BuyHand::Change{.kind = Kind::bought,
                                                           .id = first,
                                                           .from = tile(5.5f, 5.5f),
                                                           .to = tile(5.5f, 5.5f),
                                                           .money = *c.recorded}))
                << c.name;
            EXPECT_TRUE(h.hand.changed) << c.name;
        } else {
            EXPECT_TRUE(h.hand.undoList.empty()) << c.name;
        }
        switch (c.holding) {
        case BuyCase::same:
            EXPECT_EQ(h.hand.held, first) << c.name;
            break;
        case BuyCase::fresh:
            EXPECT_NE(h.hand.held, 0u) << c.name;
            EXPECT_NE(h.hand.held, first) << c.name;
            EXPECT_EQ(h.hand.buyingGuid, c.guid) << c.name;
            // The next copy appears at once on the tile of the one just bought, before the cursor
            // moves again.
            EXPECT_EQ(h.life().handSpotOf(h.hand.held), tile(5.5f, 5.5f)) << c.name;
            EXPECT_EQ(h.life().handSpotOf(first), tile(5.5f, 5.5f)) << c.name;
            break;
        case BuyCase::none:
            EXPECT_EQ(h.hand.held, 0u) << c.name;
            EXPECT_EQ(h.hand.buyingGuid, 0u) << c.name;
            // The lot keeps its own note of the held object, which has to be cleared along with
            // the hand.
            EXPECT_EQ(h.life().handObject, 0u) << c.name;
            EXPECT_EQ(h.life().handSpotOf(first), tile(5.5f, 5.5f)) << c.name;
            break;
        }
    }
}

TEST(BuyHandMoved, testsEachTileOnceAndKeepsAFittingObjectOnTheTileCentre) {
    Hand h;
    int asked = 0;
    // The fit test asks this for locked tiles, so the counter shows whether a test was made. It
    // answers false throughout, so no tile is locked.
    h.lot.world().lockedTileAt = [&asked](int, int, int) -> std::optional<bool> {
        ++asked;
        return false;
    };
    const std::uint32_t chair = h.buyAt(kBuyChairGuid, 5.2f, 5.3f);
    ASSERT_FALSE(h.hand.refused);
    // The cursor at 5.2,5.3 is on tile 5,5, and an object that fits is shown at its centre,
    // 5.5,5.5.
    EXPECT_EQ(h.life().handSpotOf(chair), tile(5.5f, 5.5f));
    EXPECT_TRUE(h.life().handFits);
    EXPECT_EQ(h.life().handObject, chair);
    const int first = asked;
    EXPECT_GT(first, 0);
    // Still on tile 5,5: the earlier answer holds, so nothing is asked again and the chair stays
    // put.
    h.hand.moved(h.life(), Hand::at(5.9f, 5.8f));
    EXPECT_EQ(asked, first);
    EXPECT_EQ(h.life().handSpotOf(chair), tile(5.5f, 5.5f));
    // Past x = 6 the cursor is on a new tile, which has to be tested for itself.
    h.hand.moved(h.life(), Hand::at(6.1f, 5.8f));
    EXPECT_GT(asked, first);
    EXPECT_EQ(h.life().handSpotOf(chair), tile(6.5f, 5.5f));
    EXPECT_EQ(h.hand.cursorTile, (std::array<int, 3>{6, 5, 1}));
}

TEST(BuyHandMoved, letsARefusedObjectFollowTheCursorAndClickTellsItsRefusal) {
    Hand h;
    // Quarters and eighths of a tile are exact in binary, so the spots can be compared without a
    // tolerance.
    const std::uint32_t bare = h.buyAt(kBareGuid, 5.25f, 5.75f);
    ASSERT_TRUE(h.hand.refused);
    ASSERT_TRUE(h.hand.refusal);
    EXPECT_FALSE(h.life().handFits);
    EXPECT_TRUE(h.life().refusedGroup.contains(std::int16_t(bare)));
    // Not moved to the tile's centre: a refused object stays exactly under the cursor, and moves
    // with it even within one tile.
    EXPECT_EQ(h.life().handSpotOf(bare), tile(5.25f, 5.75f));
    h.hand.moved(h.life(), Hand::at(5.625f, 5.125f));
    EXPECT_EQ(h.life().handSpotOf(bare), tile(5.625f, 5.125f));
    // Copied before the click, which reports the same refusal but may change the hand.
    const BuyHand::Refusal refusal = *h.hand.refusal;
    EXPECT_EQ(h.hand.click(h.life(), 0),
              (Paid{.kind = Paid::refused, .code = refusal.code, .object = bare, .refusal = refusal}));
    // A refused click keeps the object in the hand and records nothing, so the player can try
    // another place.
    EXPECT_EQ(h.hand.held, bare);
    EXPECT_TRUE(h.hand.undoList.empty());
}

TEST(BuyHandMoved, putsTheHeldObjectIntoTheFirstSlotOfAContainerUnderTheCursor) {
    Hand h;
    sim::SimObject& shelf = h.lot.made(kShelfGuid, 5.5f, 5.5f);
    sim::SimObject& chair = h.lot.made(kBuyChairGuid, 3.5f, 3.5f);
    ASSERT_EQ(h.hand.click(h.life(), idOf(chair)).kind, Paid::pickedUp);
    // Tile 5,5 is taken by the shelf, so the chair goes into the shelf instead of being refused.
    h.hand.moved(h.life(), Hand::at(5.3f, 5.6f));
    EXPECT_FALSE(h.hand.refused);
    EXPECT_TRUE(h.life().handFits);
    // Data 2 holds the container's id and data 3 the slot's number. The shelf has two slots; the
    // first, 0, is taken.
    EXPECT_EQ(chair.objectData[2], shelf.id);
    EXPECT_EQ(chair.objectData[3], 0);
    EXPECT_EQ(h.hand.click(h.life(), 0), (Paid{.kind = Paid::putDown, .sound = kPutDownSound}));
    // The change gives the shelf's own point, with its id and the slot, as the new spot, which is
    // enough to put the chair back into it on redo.
    ASSERT_EQ(h.hand.undoList.size(), 1u);
    EXPECT_EQ(
        h.hand.undoList[0],
        (BuyHand::Change{
            .kind = Kind::moved, .id = idOf(chair), .from = tile(3.5f, 3.5f), .to = {5.5f, 5.5f, 1, 0, shelf.id, 0}}));
    // Once the chair is down no slot is aimed at any more.
    EXPECT_EQ(h.life().slotTarget, (std::pair<std::int16_t, std::int16_t>{-1, -1}));
}

TEST(BuyHandTurn, turnsByQuarterTurnsAndFacesAFacing) {
    Hand h;
    const std::uint32_t chair = h.buyAt(kBuyChairGuid, 5.5f, 5.5f);
    // Facings run from 0 to 7 and a quarter turn is 2 of them. One turn takes 0 to 2, two turns
    // back give -2, which wraps round to 6, and face sets a facing outright.
    h.hand.turn(h.life(), 1);
    EXPECT_EQ(h.life().handFacing(chair), 2);
    EXPECT_EQ(h.life().handSpotOf(chair), tile(5.5f, 5.5f, 2));
    h.hand.turn(h.life(), -2);
    EXPECT_EQ(h.life().handFacing(chair), 6);
    h.hand.face(h.life(), 4);
    EXPECT_EQ(h.life().handFacing(chair), 4);
}

TEST(BuyHandSell, sellsAPickedUpObjectAndRecordsWhereItCameFrom) {
    Hand h;
    h.lot.setFunds(1000);
    sim::SimObject& chair = h.lot.made(kBuyChairGuid, 3.5f, 3.5f);
    // The sale pays the object's value, 80, and not the type's price of 120.
    chair.objectData[kValue] = 80;
    h.hand.click(h.life(), idOf(chair));
    h.hand.moved(h.life(), Hand::at(5.5f, 5.5f));
    EXPECT_EQ(h.hand.sell(h.life()), 80);
    EXPECT_TRUE(h.hand.changed);
    EXPECT_EQ(h.lot.funds(), 1080);
    EXPECT_EQ(h.hand.held, 0u);
    EXPECT_EQ(h.life().lotObject(idOf(chair)), nullptr);
    ASSERT_EQ(h.hand.undoList.size(), 1u);
    EXPECT_EQ(
        h.hand.undoList[0],
        (BuyHand::Change{
            .kind = Kind::sold, .id = idOf(chair), .from = tile(3.5f, 3.5f), .to = tile(5.5f, 5.5f), .money = 80}));

    sim::SimObject& fixed = h.lot.made(kBuyChairGuid, 3.5f, 3.5f);
    fixed.objectData[kHandFlags] |= kMayNotSell;
    h.hand.click(h.life(), idOf(fixed));
    h.lot.calls.clear();
    // The refusal comes only after function 50 has run on the object, and the object stays in the
    // hand. It has to be cancelled to get back to its tile.
    EXPECT_EQ(h.hand.sell(h.life()), std::nullopt);
    EXPECT_EQ(h.runs(50, idOf(fixed)), 1u);
    EXPECT_EQ(h.hand.held, idOf(fixed));
    h.hand.cancel(h.life());
    EXPECT_EQ(h.life().handSpotOf(idOf(fixed)), tile(3.5f, 3.5f));

    // A new object isn't sold: it is given up.
    const std::uint32_t bought = h.buyAt(kBuyChairGuid, 6.5f, 6.5f);
    // An object not yet paid for brings no money: it is removed, the funds stay at 1080 and no
    // change is recorded.
    EXPECT_EQ(h.hand.sell(h.life()), std::nullopt);
    EXPECT_EQ(h.hand.held, 0u);
    EXPECT_EQ(h.life().lotObject(bought), nullptr);
    EXPECT_EQ(h.lot.funds(), 1080);
    EXPECT_EQ(h.hand.undoList.size(), 1u);
}

TEST(BuyHandSmash, sellsWhatItSmashesOrPutsBackWhatCantBeSold) {
    Hand h;
    h.lot.setFunds(100);
    sim::SimObject& lamp = h.lot.made(kBuyChairGuid, 6.5f, 6.5f);
    lamp.objectData[kValue] = 30;
    // Smashing does in one call what a click and a sale do, with an empty hand before and after.
    // The object never moved, so the recorded change has the same spot twice.
    EXPECT_EQ(h.hand.smash(h.life(), idOf(lamp)), 30);
    EXPECT_EQ(h.lot.funds(), 130);
    EXPECT_EQ(h.life().lotObject(idOf(lamp)), nullptr);
    ASSERT_EQ(h.hand.undoList.size(), 1u);
    EXPECT_EQ(
        h.hand.undoList[0],
        (BuyHand::Change{
            .kind = Kind::sold, .id = idOf(lamp), .from = tile(6.5f, 6.5f), .to = tile(6.5f, 6.5f), .money = 30}));

    sim::SimObject& fixed = h.lot.made(kBuyChairGuid, 7.5f, 6.5f);
    fixed.objectData[kHandFlags] |= kMayNotSell;
    h.lot.calls.clear();
    // An object that can't be sold is put back on its own tile, which runs function 11 once, and
    // nothing is added to the undo list.
    EXPECT_EQ(h.hand.smash(h.life(), idOf(fixed)), std::nullopt);
    EXPECT_EQ(h.life().handSpotOf(idOf(fixed)), tile(7.5f, 6.5f));
    EXPECT_EQ(h.runs(11, idOf(fixed)), 1u);
    EXPECT_EQ(h.hand.undoList.size(), 1u);
    // Nothing is smashed while the hand holds something.
    h.buyAt(kBuyChairGuid, 3.5f, 3.5f);
    EXPECT_EQ(h.hand.smash(h.life(), idOf(fixed)), std::nullopt);
}

TEST(BuyHandStash, putsANewDoorAsideAndTakesANewOneBackWhereItWas) {
    Hand h;
    const std::uint32_t door = h.buyAt(kDoorGuid, 5.5f, 5.5f);
    // The object itself is removed; the hand keeps only its guid and spot, which is all it needs
    // to make another.
    h.hand.stash(h.life(), true);
    EXPECT_EQ(h.hand.held, 0u);
    EXPECT_TRUE(h.hand.stashed);
    EXPECT_EQ(h.hand.buyingGuid, kDoorGuid);
    EXPECT_EQ(h.hand.stashSpot, tile(5.5f, 5.5f));
    EXPECT_EQ(h.life().lotObject(door), nullptr);
    EXPECT_EQ(h.life().handObject, 0u);
    h.hand.stash(h.life(), false);
    EXPECT_FALSE(h.hand.stashed);
    // Only that something is held can be checked here, as the door taken back is a new object.
    ASSERT_NE(h.hand.held, 0u);
    EXPECT_EQ(h.hand.buyingGuid, kDoorGuid);
    EXPECT_EQ(h.life().handSpotOf(h.hand.held), tile(5.5f, 5.5f));

    const std::uint32_t chair = h.buyAt(kBuyChairGuid, 5.5f, 5.5f);
    // The chair isn't of a type that can be set aside, so the call changes nothing.
    h.hand.stash(h.life(), true);
    EXPECT_EQ(h.hand.held, chair);
    EXPECT_FALSE(h.hand.stashed);
}

// The ground room's walls count: a wall-bound object beside the wall at y = 8 fits facing 4 inside the room
// (tile 1.5, 7.5) and facing 0 outside it (tile 1.5, 8.5), and fits nowhere in the open.
struct Walled : Hand {
    Walled() {
        lot.wallTheRoom();
        // Wall-bound, turning into the other version when it fits nowhere.
        lot.addStandingType(kWallGuid, {{5, 0x1}, {21, kOtherGuid & 0xFFFF}, {22, kOtherGuid >> 16}});
        lot.addStandingType(kOtherGuid);
        // Wall-bound, whose other version is wall-bound too and never stands on a floor.
        lot.addStandingType(kPickyGuid, {{5, 0x1}, {21, kPickyOtherGuid & 0xFFFF}, {22, kPickyOtherGuid >> 16}});
        lot.addStandingType(kPickyOtherGuid, {{5, 0x1}, {106, 0x0102}});
    }
    static constexpr std::uint32_t kWallGuid = 0x0000E520;
    static constexpr std::uint32_t kOtherGuid = 0x0000E521;
    static constexpr std::uint32_t kPickyGuid = 0x0000E522;
    static constexpr std::uint32_t kPickyOtherGuid = 0x0000E523;
    std::size_t objectCount() {
        // Removed objects can still be in the map with their mark set, so the size of the map
        // would count too many.
        return std::size_t(std::count_if(lot.world().objects.begin(), lot.world().objects.end(),
                                         [](const auto& entry) { return !entry.second->removed; }));
    }
};

TEST(BuyHandTurn, turnsAWallBoundObjectToTheFirstOfItsQuarterTurnsThatFits) {
    Walled h;
    const std::uint32_t shelf = h.buyAt(Walled::kWallGuid, 1.5f, 7.5f);
    EXPECT_FALSE(h.hand.refused);
    // The object was bought at facing 0; the hand tried the other facings itself and stopped at 4.
    EXPECT_EQ(h.life().handSpotOf(shelf), tile(1.5f, 7.5f, 4));
    h.hand.moved(h.life(), Hand::at(1.5f, 8.5f));
    EXPECT_FALSE(h.hand.refused);
    // Across the wall the fitting side is the opposite one, so the facing goes back to 0.
    EXPECT_EQ(h.life().handSpotOf(shelf), tile(1.5f, 8.5f, 0));
    // From facing 2 the turns are 2, 4, 6 and 0: only the last fits.
    h.hand.turn(h.life(), 1);
    EXPECT_EQ(h.life().handFacing(shelf), 0);
    EXPECT_EQ(h.hand.held, shelf);
}

TEST(BuyHandTurn, aNewObjectThatFitsNowhereBecomesItsOtherVersionWhenThatFits) {
    Walled h;
    // The colour chosen for the first object has to survive the change to the other version,
    // although that is a new object with another guid.
    const BuyHand::Choices choices{{"Chair_cres", "seat", "red", "reds"}};
    h.hand.buy(h.life(), Walled::kWallGuid, choices);
    const std::uint32_t first = h.hand.held;
    h.hand.moved(h.life(), Hand::at(12.5f, 12.5f));
    EXPECT_FALSE(h.hand.refused);
    // Nothing is beside a wall at 12.5,12.5, so no facing helps. The new object is thrown away and
    // its other version, which stands anywhere, takes its place.
    EXPECT_NE(h.hand.held, first);
    EXPECT_EQ(h.hand.buyingGuid, Walled::kOtherGuid);
    EXPECT_EQ(h.life().lotObject(first), nullptr);
    EXPECT_EQ(h.life().handSpotOf(h.hand.held), tile(12.5f, 12.5f));
    ASSERT_EQ(h.hand.recolours.size(), 1u);
    EXPECT_EQ(h.hand.recolours[0].name, "red");

    // A version that fits nowhere either is given up.
    h.hand.buy(h.life(), Walled::kPickyGuid, {});
    const std::uint32_t picky = h.hand.held;
    // Counted before the move, since trying the other version makes an object. The same count
    // afterwards shows that the failed one was removed again.
    const std::size_t objects = h.objectCount();
    h.hand.moved(h.life(), Hand::at(12.5f, 12.5f));
    EXPECT_TRUE(h.hand.refused);
    EXPECT_EQ(h.hand.held, picky);
    EXPECT_EQ(h.hand.buyingGuid, Walled::kPickyGuid);
    EXPECT_EQ(h.objectCount(), objects);
}

TEST(BuyHandTurn, aPickedUpObjectThatFitsNowhereIsSwappedForItsOtherVersionAndPutDownAsASwap) {
    Walled h;
    sim::SimObject& shelf = h.lot.made(Walled::kWallGuid, 1.5f, 7.5f);
    const std::uint32_t replaced = idOf(shelf);
    ASSERT_EQ(h.hand.click(h.life(), replaced).kind, Paid::pickedUp);
    h.hand.moved(h.life(), Hand::at(12.5f, 12.5f));
    EXPECT_FALSE(h.hand.refused);
    // The hand remembers which object the version stands for. A new object has no such entry, as
    // it is simply replaced.
    EXPECT_EQ(h.hand.swappedOut, replaced);
    const std::uint32_t version = h.hand.held;
    EXPECT_NE(version, replaced);
    EXPECT_EQ(sim::guidOf(h.object(version)), Walled::kOtherGuid);
    EXPECT_EQ(h.life().lotObject(replaced), nullptr);
    // Put down and not bought: the exchange costs nothing, although the version is a newly made
    // object.
    EXPECT_EQ(h.hand.click(h.life(), 0).kind, Paid::putDown);
    ASSERT_EQ(h.hand.undoList.size(), 1u);
    // One change covers the move and the exchange together: the version's id, the id of the object
    // it replaced, and where each of them stood.
    EXPECT_EQ(h.hand.undoList[0], (BuyHand::Change{.kind = Kind::swapped,
                                                   .id = version,
                                                   .from = tile(1.5f, 7.5f),
                                                   .to = tile(12.5f, 12.5f),
                                                   .other = replaced}));
    // Undone, the replaced object is back where it stood and the version is set aside.
    ASSERT_TRUE(h.hand.undo(h.life()));
    EXPECT_EQ(h.life().handSpotOf(replaced), tile(1.5f, 7.5f));
    EXPECT_EQ(h.life().lotObject(version), nullptr);
}

TEST(BuyHandTurn, aSwappedVersionThatFitsNowhereGivesWayToTheObjectItReplaced) {
    Walled h;
    // The picky object stands only on locked tiles; its version never on a floor. Tile (1, 7) is locked.
    h.lot.world().lockedTileAt = [](int, int y, int x) -> std::optional<bool> { return x == 1 && y == 7; };
    sim::SimObject& picky = h.lot.made(Walled::kPickyGuid, 1.5f, 7.5f);
    picky.objectData[40] |= 1 << 10;
    const std::uint32_t replaced = idOf(picky);
    h.hand.click(h.life(), replaced);
    // The tile outside the room isn't locked, so the picky object can't stand there at any facing,
    // while its version can.
    h.hand.moved(h.life(), Hand::at(1.5f, 8.5f));
    ASSERT_EQ(h.hand.swappedOut, replaced);
    const std::uint32_t version = h.hand.held;
    EXPECT_FALSE(h.hand.refused);
    // Back on the locked tile the version fails, and the object it replaced is tried again rather
    // than a new one made: it returns under its old id and the version is removed.
    h.hand.moved(h.life(), Hand::at(1.5f, 7.5f));
    EXPECT_FALSE(h.hand.refused);
    EXPECT_EQ(h.hand.held, replaced);
    EXPECT_EQ(h.hand.swappedOut, 0u);
    // Facing 4 is the one that fits beside the wall here, found by turning as in a first
    // placement.
    EXPECT_EQ(h.life().handSpotOf(replaced), tile(1.5f, 7.5f, 4));
    EXPECT_EQ(h.life().lotObject(version), nullptr);
    // Cancelled, the object goes back to where it was picked up.
    h.hand.cancel(h.life());
    // The facing is 0 again as well: cancelling restores the whole spot it was picked up from, not
    // just the tile.
    EXPECT_EQ(h.life().handSpotOf(replaced), tile(1.5f, 7.5f));
}

} // namespace
} // namespace wrn::test::buy_hand_test
