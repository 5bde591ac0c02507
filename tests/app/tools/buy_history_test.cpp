/*
 * Drives a buying hand on a small test lot and checks that its undo and redo lists restore money,
 * objects and their places, and what was built. A fixture joins the lot and the hand; its helpers
 * buy, move and sell through the same clicks and moves a player's hand makes, and each finished
 * change leaves an entry that undo shifts to the redo list and redo shifts back. Build steps and
 * recolours are only noted by the hand, so a test that wants their cost taken pays it separately.
 * The last test mixes random changes and compares snapshots taken before and after them.
 */
#include "app/tools/buy_hand.h"

#include "sim/core/sim_object.h"
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test::buy_history_test {
namespace {

using namespace hand_lot;
using app::BuyHand;
using app::LotLife;
using Kind = BuyHand::Change::Kind;
using Paid = BuyHand::Paid;

constexpr std::uint32_t kHistoryChairGuid = 0x0000E510; // price 120
constexpr std::uint32_t kHistoryLampGuid = 0x0000E511;  // price 40
constexpr std::size_t kValue = 41;                      // object data: what it sells for

// One lot with two types for sale and 1000 in funds, so expected balances can be worked out by
// hand: after buying the chair, 1000 - 120 = 880. Tests build their own, so no history or money
// leaks from one to another.
struct History {
    explicit History(const HandLotOptions& options = {}) : lot(options) {
        lot.addStandingType(kHistoryChairGuid, {{18, 120}});
        lot.addStandingType(kHistoryLampGuid, {{18, 40}});
        hand.shiftHeld = [] { return false; };
        lot.setFunds(1000);
    }
    LotLife& life() { return *lot.life; }
    static BuyHand::FloorPoint at(float x, float y) { return {{x, y, 0}, 1}; }
    // Takes up a new object, carries it to the tile and clicks to pay for it. The id is read
    // before that click because a completed purchase leaves the hand empty, with held at 0.
    std::uint32_t buy(std::uint32_t guid, float x, float y) {
        hand.buy(life(), guid, {});
        hand.moved(life(), at(x, y));
        const std::uint32_t bought = hand.held;
        EXPECT_EQ(hand.click(life(), 0).kind, Paid::bought);
        // As the objects' own code would let them be picked up.
        if (sim::SimObject* object = life().lotObject(bought)) object->objectData[kHandFlags] |= 0x02;
        return bought;
    }
    // The click on the object picks it up and the click with 0 puts it down where the hand last
    // moved. Together they make one history entry, not two.
    void move(std::uint32_t object, float x, float y) {
        EXPECT_EQ(hand.click(life(), object).kind, Paid::pickedUp);
        hand.moved(life(), at(x, y));
        EXPECT_EQ(hand.click(life(), 0).kind, Paid::putDown);
    }
    // The pick-up is not checked here; a caller that cares compares the returned price. The point
    // is where the object is held when sold, which differs from the place it returns to on undo.
    std::optional<int> sell(std::uint32_t object, float x, float y) {
        hand.click(life(), object);
        hand.moved(life(), at(x, y));
        return hand.sell(life());
    }
    std::optional<LotLife::HandSpot> spotOf(std::uint32_t object) const { return lot.life->handSpotOf(object); }
    HandLot lot;
    BuyHand hand;
};

// The spot expected for an object put down on a tile. Its 1 must match the level that at() passes
// to the hand, or no comparison would hold.
LotLife::HandSpot tile(float x, float y) { return {x, y, 1, 0, 0, -1}; }

// Both checks capture the History by reference, so they may run only while the one passed to
// change is alive. The loop that uses them keeps it in the same iteration.
struct KindCase {
    const char* name;
    // Makes the change and gives the check after its undo and the one after its redo.
    std::function<std::pair<std::function<void()>, std::function<void()>>(History&)> change;
};

TEST(BuyHistory, undoesAndRedoesEachKindOfObjectChangeWithItsMoney) {
    const KindCase cases[] = {
        {"moved",
         [](History& h) {
             sim::SimObject& chair = h.lot.made(kHistoryChairGuid, 3.5f, 3.5f);
             const std::uint32_t id = idOf(chair);
             h.move(id, 5.5f, 5.5f);
             return std::pair{std::function<void()>([&h, id] { EXPECT_EQ(h.spotOf(id), tile(3.5f, 3.5f)); }),
                              std::function<void()>([&h, id] { EXPECT_EQ(h.spotOf(id), tile(5.5f, 5.5f)); })};
         }},
        {"bought",
         [](History& h) {
             const std::uint32_t id = h.buy(kHistoryChairGuid, 5.5f, 5.5f);
             // The chair costs 120, so 1000 becomes 880; undo must return all of it and redo must
             // take it again.
             EXPECT_EQ(h.lot.funds(), 880);
             return std::pair{std::function<void()>([&h, id] {
                                  EXPECT_EQ(h.life().lotObject(id), nullptr);
                                  EXPECT_EQ(h.lot.funds(), 1000);
                              }),
                              std::function<void()>([&h, id] {
                                  EXPECT_EQ(h.spotOf(id), tile(5.5f, 5.5f));
                                  EXPECT_EQ(h.lot.funds(), 880);
                              })};
         }},
        {"sold",
         [](History& h) {
             sim::SimObject& chair = h.lot.made(kHistoryChairGuid, 3.5f, 3.5f);
             // A sale pays this value and not the catalogue price: 80 rather than 120, giving 1000
             // + 80 = 1080.
             chair.objectData[kValue] = 80;
             const std::uint32_t id = idOf(chair);
             EXPECT_EQ(h.sell(id, 5.5f, 5.5f), 80);
             EXPECT_EQ(h.lot.funds(), 1080);
             return std::pair{std::function<void()>([&h, id] {
                                  // The chair was held over 5.5, 5.5 when sold, yet it comes back
                                  // to 3.5, 3.5, the place it was picked up from.
                                  EXPECT_EQ(h.spotOf(id), tile(3.5f, 3.5f));
                                  EXPECT_EQ(h.lot.funds(), 1000);
                              }),
                              std::function<void()>([&h, id] {
                                  EXPECT_EQ(h.life().lotObject(id), nullptr);
                                  EXPECT_EQ(h.lot.funds(), 1080);
                              })};
         }},
        {"recoloured",
         [](History& h) {
             sim::SimObject& chair = h.lot.made(kHistoryChairGuid, 3.5f, 3.5f);
             // Recording does not take the money, so it is paid first: 1000 - 15 = 985. Undo then
             // returns the 15. If recording charged as well, the balance after undo would be 985
             // instead of 1000.
             h.life().handPay(15);
             h.hand.recordRecolour(idOf(chair), {}, {{"chair", "seat", "red", "reds"}}, 15);
             return std::pair{std::function<void()>([&h] { EXPECT_EQ(h.lot.funds(), 1000); }),
                              std::function<void()>([&h] { EXPECT_EQ(h.lot.funds(), 985); })};
         }},
        {"swapped",
         [](History& h) {
             // The version took the place of the replaced object, which the hand set aside.
             sim::SimObject& replaced = h.lot.made(kHistoryChairGuid, 3.5f, 3.5f);
             sim::SimObject& version = h.lot.made(kHistoryLampGuid, 5.5f, 5.5f);
             const std::uint32_t other = idOf(replaced), id = idOf(version);
             // The replaced object has to be kept and not deleted, since undo brings it back under
             // its old id. The two objects then trade places in the kept set on each undo and
             // redo.
             EXPECT_TRUE(h.life().handKeep(other, 0));
             h.hand.record(
                 {.kind = Kind::swapped, .id = id, .from = tile(3.5f, 3.5f), .to = tile(5.5f, 5.5f), .other = other});
             return std::pair{std::function<void()>([&h, id, other] {
                                  EXPECT_EQ(h.life().lotObject(id), nullptr);
                                  EXPECT_EQ(h.spotOf(other), tile(3.5f, 3.5f));
                                  EXPECT_EQ(h.lot.funds(), 1000);
                              }),
                              std::function<void()>([&h, id, other] {
                                  EXPECT_EQ(h.spotOf(id), tile(5.5f, 5.5f));
                                  EXPECT_EQ(h.life().lotObject(other), nullptr);
                              })};
         }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        History h;
        auto [afterUndo, afterRedo] = c.change(h);
        // A pick-up with its put-down, or a purchase with its placing, must count as a single step
        // for the player.
        ASSERT_EQ(h.hand.undoList.size(), 1u);
        ASSERT_TRUE(h.hand.undo(h.life()));
        EXPECT_TRUE(h.hand.undoList.empty());
        EXPECT_EQ(h.hand.redoList.size(), 1u);
        afterUndo();
        ASSERT_TRUE(h.hand.redo(h.life()));
        EXPECT_EQ(h.hand.undoList.size(), 1u);
        EXPECT_TRUE(h.hand.redoList.empty());
        afterRedo();
    }
}

TEST(BuyHistory, buildKindsCallTheirOwnToggleAndMoveTheirMoney) {
    // Keep this order equal to the toggles array below and to the enum's own values: the kind's
    // distance from walls is used as the index into both.
    const Kind kinds[] = {Kind::walls, Kind::floors, Kind::platform, Kind::paint, Kind::stairs, Kind::terrain};
    for (const bool household : {true, false}) {
        for (const Kind kind : kinds) {
            SCOPED_TRACE(std::to_string(int(kind)) + (household ? " with a household" : " without one"));
            History h({.household = household});
            h.life().select(0);
            std::vector<std::string> calls;
            BuyHand::Toggle* toggles[] = {&h.hand.wallsToggle, &h.hand.floorsToggle, &h.hand.platformToggle,
                                          &h.hand.paintToggle, &h.hand.stairsToggle, &h.hand.terrainToggle};
            // The index is captured by value because the loop changes it, while the call list is
            // shared by reference. Each entry names the toggle, the id and the direction, such as
            // "1:7 off" for floors.
            for (std::size_t k = 0; k < 6; ++k)
                *toggles[k] = [&calls, k](unsigned id, bool on) {
                    calls.push_back(std::to_string(k) + ":" + std::to_string(id) + (on ? " on" : " off"));
                };
            const int start = h.lot.funds();
            h.hand.recordById(kind, 7, 40);
            EXPECT_EQ(h.hand.undoList.back(), (BuyHand::Change{.kind = kind, .id = 7, .money = 40}));
            const std::string toggle = std::to_string(int(kind) - int(Kind::walls)) + ":7";
            ASSERT_TRUE(h.hand.undo(h.life()));
            EXPECT_EQ(calls, (std::vector<std::string>{toggle + " off"}));
            // Nothing was paid for this entry, so undo lifts the balance 40 above the start and
            // redo brings it back. Without a household the toggle still runs but no money moves.
            EXPECT_EQ(h.lot.funds(), household ? start + 40 : start);
            ASSERT_TRUE(h.hand.redo(h.life()));
            EXPECT_EQ(calls, (std::vector<std::string>{toggle + " off", toggle + " on"}));
            EXPECT_EQ(h.lot.funds(), start);
            // Compares addresses, so toggleOf must return the hand's own member and not a copy.
            EXPECT_EQ(&h.hand.toggleOf(kind), toggles[int(kind) - int(Kind::walls)]);
        }
    }
    History h;
    // Object changes have no toggle, and the function returned for them is empty, which tests as
    // false.
    EXPECT_FALSE(h.hand.toggleOf(Kind::moved));
    // An empty toggle changes nothing on the lot, but the money still moves.
    h.hand.recordFloors(3, 25);
    ASSERT_TRUE(h.hand.undo(h.life()));
    EXPECT_EQ(h.lot.funds(), 1025);
    ASSERT_TRUE(h.hand.redo(h.life()));
    EXPECT_EQ(h.lot.funds(), 1000);
    h.hand.recordWalls(1, 10);
    h.hand.recordPlatform(2, 10);
    h.hand.recordPaint(3, 10);
    h.hand.recordStairs(4, 10);
    h.hand.recordTerrain(5, 10);
    std::vector<Kind> recorded;
    for (const BuyHand::Change& change : h.hand.undoList)
        recorded.push_back(change.kind);
    // The floors entry comes first because its redo put it back on the undo list before the five
    // later ones were added.
    EXPECT_EQ(recorded,
              (std::vector<Kind>{Kind::floors, Kind::walls, Kind::platform, Kind::paint, Kind::stairs, Kind::terrain}));
}

TEST(BuyHistory, recordingEndsRedoAndUndoWaitsForAPickedUpObjectToBePutDown) {
    History h;
    const std::uint32_t first = h.buy(kHistoryChairGuid, 5.5f, 5.5f);
    ASSERT_TRUE(h.hand.undo(h.life()));
    // Cleared so that the next check can only pass if recording itself sets it.
    h.hand.changed = false;
    h.hand.recordWalls(1, 0);
    EXPECT_TRUE(h.hand.changed);
    EXPECT_TRUE(h.hand.redoList.empty());
    EXPECT_FALSE(h.hand.redo(h.life()));
    // With the redo list emptied by the walls entry, the undone purchase can no longer come back.
    EXPECT_EQ(h.life().lotObject(first), nullptr);

    sim::SimObject& lamp = h.lot.made(kHistoryLampGuid, 3.5f, 3.5f);
    ASSERT_EQ(h.hand.click(h.life(), idOf(lamp)).kind, Paid::pickedUp);
    const int funds = h.lot.funds();
    // A picked-up lot object blocks undo altogether: the walls entry stays on the list and the
    // funds do not move.
    EXPECT_FALSE(h.hand.undo(h.life()));
    EXPECT_EQ(h.hand.undoList.size(), 1u);
    EXPECT_EQ(h.lot.funds(), funds);
    h.hand.cancel(h.life());

    // Holding a new object, undo works and tests the held object again where it is.
    h.buy(kHistoryLampGuid, 6.5f, 6.5f);
    h.hand.buy(h.life(), kHistoryChairGuid, {});
    h.hand.moved(h.life(), History::at(7.5f, 7.5f));
    int asked = 0;
    // Installed after the last move, so the count starts at zero and only the undo below can raise
    // it.
    h.lot.world().lockedTileAt = [&asked](int, int, int) -> std::optional<bool> {
        ++asked;
        return false;
    };
    ASSERT_TRUE(h.hand.undo(h.life()));
    EXPECT_GT(asked, 0);
    // Undo took back the lamp's purchase, not the chair in the hand, which stays held at the same
    // tile.
    EXPECT_NE(h.hand.held, 0u);
    EXPECT_EQ(h.spotOf(h.hand.held), tile(7.5f, 7.5f));
}

TEST(BuyHistory, aFailedRestoreLosesTheUndoListAndClearingMakesSalesFinal) {
    History h;
    h.hand.record({.kind = Kind::sold, .id = 300, .money = 5}); // never set aside
    h.hand.recordWalls(1, 0);
    // The newest entry goes first, so this undoes the walls and leaves the sale that cannot be
    // restored for the next call.
    ASSERT_TRUE(h.hand.undo(h.life()));
    EXPECT_FALSE(h.hand.undo(h.life()));
    EXPECT_TRUE(h.hand.undoList.empty());
    // The 5 from the sale is not taken when the object fails to come back; otherwise 995 would be
    // left.
    EXPECT_EQ(h.lot.funds(), 1000);

    const std::uint32_t chair = h.buy(kHistoryChairGuid, 5.5f, 5.5f);
    ASSERT_TRUE(h.hand.undo(h.life()));
    h.hand.clearHistory(h.life());
    EXPECT_TRUE(h.hand.undoList.empty());
    EXPECT_TRUE(h.hand.redoList.empty());
    EXPECT_TRUE(h.life().keptObjects.empty());
    // The undone chair was kept only so that redo could return it. Clearing the history drops it
    // for good, and its id restores nothing.
    EXPECT_FALSE(h.life().handRestore(chair, 0));
}

TEST(BuyHistory, redoOfASaleTakesBackWhatItPaidOnTheNextUndo) {
    History h;
    sim::SimObject& chair = h.lot.made(kHistoryChairGuid, 3.5f, 3.5f);
    chair.objectData[kValue] = 100;
    const std::uint32_t id = idOf(chair);
    ASSERT_EQ(h.sell(id, 3.5f, 3.5f), 100);
    ASSERT_TRUE(h.hand.undo(h.life()));
    EXPECT_EQ(h.lot.funds(), 1000);
    // Changes the worth between undo and redo. The redone sale pays the new 140 and must store it
    // in the entry; with the old 100 kept there, the next undo would leave 1040.
    h.life().lotObject(id)->objectData[kValue] = 140;
    ASSERT_TRUE(h.hand.redo(h.life()));
    EXPECT_EQ(h.lot.funds(), 1140);
    EXPECT_EQ(h.hand.undoList.back().money, 140);
    ASSERT_TRUE(h.hand.undo(h.life()));
    EXPECT_EQ(h.lot.funds(), 1000);
}

TEST(BuyHistory, refusesAStepThatWouldTakeMoreThanIsLeft) {
    History h;
    sim::SimObject& chair = h.lot.made(kHistoryChairGuid, 3.5f, 3.5f);
    chair.objectData[kValue] = 100;
    const std::uint32_t id = idOf(chair);
    ASSERT_EQ(h.sell(id, 3.5f, 3.5f), 100);
    h.lot.setFunds(30); // spent since, as behaviour spends it
    EXPECT_FALSE(h.hand.undo(h.life()));
    // A refused undo changes nothing: the chair stays sold, the 30 stays, and the entry remains to
    // be tried again once there is enough money.
    EXPECT_EQ(h.life().lotObject(id), nullptr);
    EXPECT_EQ(h.lot.funds(), 30);
    EXPECT_EQ(h.hand.undoList.size(), 1u);

    // Redoing a purchase or a build step waits for the money too.
    h.lot.setFunds(1000);
    ASSERT_TRUE(h.hand.undo(h.life()));
    const std::uint32_t bought = h.buy(kHistoryChairGuid, 6.5f, 6.5f);
    h.hand.recordWalls(2, 300);
    // Undo gives back 300 for the walls and then 120 for the chair, so redo must take the chair
    // first. With 100 it is refused; with 200 it leaves 80, too little for the walls.
    ASSERT_TRUE(h.hand.undo(h.life()));
    ASSERT_TRUE(h.hand.undo(h.life()));
    h.lot.setFunds(100);
    EXPECT_FALSE(h.hand.redo(h.life()));
    EXPECT_EQ(h.life().lotObject(bought), nullptr);
    EXPECT_EQ(h.hand.redoList.size(), 2u);
    h.lot.setFunds(200);
    ASSERT_TRUE(h.hand.redo(h.life()));
    EXPECT_EQ(h.lot.funds(), 80);
    EXPECT_FALSE(h.hand.redo(h.life()));
    EXPECT_EQ(h.lot.funds(), 80);
}

// Every lot object that is not a Zora, by id, with where it stands.
std::map<std::int16_t, std::optional<LotLife::HandSpot>> objectsOf(History& h) {
    std::map<std::int16_t, std::optional<LotLife::HandSpot>> objects;
    // Objects that lotObject answers null for, such as sold ones or undone purchases, are left
    // out. Keying by id means two snapshots match only if the same objects stand in the same
    // places.
    for (const auto& [id, object] : h.lot.world().objects)
        if (!object->removed && h.life().lotObject(std::uint32_t(id)) && !sim::isPerson(*object))
            objects[id] = h.spotOf(std::uint32_t(id));
    return objects;
}

TEST(BuyHistory, undoingEverythingGivesBackTheStartsMoneyAndObjects) {
    History h;
    // Funds carry over from run to run, and a single run of 30 steps can spend up to 30 x 199 =
    // 5970, so the start is large.
    h.lot.setFunds(1'000'000);
    int walls = 0, floors = 0;
    // Counts what stands: undo takes one away and redo adds one. The steps raise the counter
    // themselves when they build, because recording does not call the toggle.
    h.hand.wallsToggle = [&walls](unsigned, bool on) { walls += on ? 1 : -1; };
    h.hand.floorsToggle = [&floors](unsigned, bool on) { floors += on ? 1 : -1; };
    // A fixed seed repeats the same steps on the same standard library, so a failing run can be
    // reproduced.
    std::mt19937 random(24105);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto anyTile = [&] { return float(pick(14) + 1) + 0.5f; };
    std::vector<std::uint32_t> ours; // objects the steps made, live or not
    auto anyLive = [&]() -> std::optional<std::uint32_t> {
        std::vector<std::uint32_t> live;
        for (const std::uint32_t id : ours)
            if (h.life().lotObject(id)) live.push_back(id);
        // Must come before the pick, which has no valid range for an empty list.
        if (live.empty()) return std::nullopt;
        return live[std::size_t(pick(int(live.size())))];
    };
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const int startFunds = h.lot.funds();
        const auto startObjects = objectsOf(h);
        const int startWalls = walls, startFloors = floors;
        for (int step = 0; step < 30; ++step) {
            const std::optional<std::uint32_t> live = anyLive();
            switch (pick(6)) {
            case 0:
                ours.push_back(h.buy(pick(2) ? kHistoryChairGuid : kHistoryLampGuid, anyTile(), anyTile()));
                break;
            case 1:
                if (live) h.move(*live, anyTile(), anyTile());
                break;
            case 2:
                // Set before the sale, which reads it; 10 to 99, so sales differ from one another
                // and from the prices.
                if (live) h.lot.world().find(std::int16_t(*live))->objectData[kValue] = std::int16_t(pick(90) + 10);
                if (live) h.sell(*live, anyTile(), anyTile());
                break;
            case 3:
                if (live) h.lot.world().find(std::int16_t(*live))->objectData[kValue] = std::int16_t(pick(90) + 10);
                if (live) h.hand.smash(h.life(), *live);
                break;
            case 4:
                if (live) {
                    h.life().handPay(15);
                    h.hand.recordRecolour(*live, {}, {}, 15);
                }
                break;
            // Takes both 4's successor and nothing else of the six draws: pick(6) gives 0 to 5, so
            // only 5 lands here, with a cost from 0 to 199.
            default: {
                const int cost = pick(200);
                h.life().handPay(cost);
                // The build tool has built it: its toggle would take it away on undo.
                if (pick(2)) {
                    ++walls;
                    h.hand.recordWalls(unsigned(step), cost);
                } else {
                    ++floors;
                    h.hand.recordFloors(unsigned(step), cost);
                }
                break;
            }
            }
            // An object left picked up would make undo refuse, and the loop below would stop early
            // for the wrong reason.
            ASSERT_EQ(h.hand.held, 0u) << "step " << step;
        }
        const int endFunds = h.lot.funds();
        const auto endObjects = objectsOf(h);
        const int endWalls = walls, endFloors = floors;
        while (h.hand.undo(h.life())) {
        }
        // The loop also ends when a step is refused, so the empty list is what proves that every
        // step was undone.
        EXPECT_TRUE(h.hand.undoList.empty());
        EXPECT_EQ(h.lot.funds(), startFunds);
        EXPECT_EQ(objectsOf(h), startObjects);
        EXPECT_EQ(walls, startWalls);
        EXPECT_EQ(floors, startFloors);
        while (h.hand.redo(h.life())) {
        }
        EXPECT_TRUE(h.hand.redoList.empty());
        EXPECT_EQ(h.lot.funds(), endFunds);
        EXPECT_EQ(objectsOf(h), endObjects);
        EXPECT_EQ(walls, endWalls);
        EXPECT_EQ(floors, endFloors);
        // Without this, the next run's undo loop would go past its own start and into the steps of
        // this one.
        h.hand.clearHistory(h.life());
        // Later runs start from the state this one left, so after a failure they would only repeat
        // its effects.
        if (HasFailure()) break;
    }
}

} // namespace
} // namespace wrn::test::buy_history_test
