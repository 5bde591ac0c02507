/*
 * Checks how the hand sets objects aside, brings them back, sells, creates and prices them, and
 * how each step moves the household's funds. A sold object is first only kept: it leaves the live
 * world but can be restored until handFinishSales removes it for good. The kept lists in LotLife
 * and the funds in the simulation's globals must therefore change together, and a call that fails
 * must change neither. Each test builds its own HandLot, and the tables build one for each row.
 */
#include "sim/core/sim_globals.h"
#include "sim/vm/vm.h"
#include "support/hand_lot.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace wrn::test {
namespace {

using namespace hand_lot;
using app::LotLife;

constexpr std::uint32_t kBoxGuid = 0x0000E500; // two slots of any height
constexpr std::uint32_t kPricedGuid = 0x0000E501;
constexpr std::uint32_t kFreeGuid = 0x0000E502;
constexpr std::uint32_t kShortGuid = 0x0000E503;
constexpr std::uint32_t kThrowingGuid = 0x0000E504;
constexpr std::uint32_t kUnknownGuid = 0x0000EFFF;

// A box holding a box holding a plain object.
struct NestedBoxes {
    // Both boxes share one type with two slots. The inner box goes in slot 1 of the outer and the
    // plain object in slot 0 of the inner, so a walk that looks only at the first slot, or only
    // one level down, misses something. The pointers belong to the lot, which must outlive this
    // struct.
    explicit NestedBoxes(HandLot& lot) {
        const sim::ObjectType& box = lot.addType(kBoxGuid, {}, {13, 13});
        outer = &lot.make(box);
        inner = &lot.make(box);
        item = &lot.make(kPlainGuid);
        lot.putIn(*inner, *outer, 1);
        lot.putIn(*item, *inner, 0);
    }
    // Outer, inner, item is the depth-first order in which handKeep must list the group.
    std::vector<std::int16_t> ids() const { return {outer->id, inner->id, item->id}; }
    sim::SimObject* outer;
    sim::SimObject* inner;
    sim::SimObject* item;
};

TEST(HandKeep, setsTheGroupAsideWithItsSlotContentsDepthFirst) {
    HandLot lot;
    NestedBoxes boxes(lot);
    lot.setFunds(1000);
    // The second argument is added to the funds: 1000 + 300 = 1300. Keeping the same object again
    // fails and pays nothing, so a sale can't be paid twice.
    ASSERT_TRUE(lot.life->handKeep(idOf(*boxes.outer), 300));
    EXPECT_EQ(lot.life->keptGroups.at(boxes.outer->id), boxes.ids());
    EXPECT_EQ(lot.life->keptObjects, (std::set<std::int16_t>{boxes.outer->id, boxes.inner->id, boxes.item->id}));
    EXPECT_EQ(lot.life->keptByHand, lot.life->keptObjects); // what the drawn lot no longer shows
    for (const std::int16_t id : boxes.ids()) {
        EXPECT_EQ(lot.life->lotObject(static_cast<std::uint32_t>(id)), nullptr);
        EXPECT_EQ(lot.world().find(id), nullptr);
    }
    EXPECT_EQ(lot.funds(), 1300);
    EXPECT_FALSE(lot.life->handKeep(idOf(*boxes.outer), 300)); // no longer live
    EXPECT_FALSE(lot.life->handKeep(300, 300));
    EXPECT_EQ(lot.funds(), 1300);
}

TEST(HandKeep, keepingTheSameObjectAgainReplacesItsEntry) {
    HandLot lot;
    NestedBoxes boxes(lot);
    ASSERT_TRUE(lot.life->handKeep(idOf(*boxes.outer), 0));
    // With only the outer box live again, a second keep must list that box alone. Adding to the
    // old entry would leave its contents in the list as well.
    lot.world().restoreKept(*boxes.outer); // brought back alone, its contents still aside
    ASSERT_TRUE(lot.life->handKeep(idOf(*boxes.outer), 0));
    EXPECT_EQ(lot.life->keptGroups.at(boxes.outer->id), std::vector<std::int16_t>{boxes.outer->id});
}

TEST(HandKeep, aMultiTileGroupIsSetAsideWhole) {
    HandLot lot;
    sim::SimObject& lead = lot.makeGroup();
    // The members are read while the group is still live, to compare with what was kept.
    const std::vector<std::int16_t> group = lot.life->handGroup(idOf(lead));
    ASSERT_TRUE(lot.life->handKeep(idOf(lead), 0));
    EXPECT_EQ(lot.life->keptGroups.at(lead.id), group);
    for (const std::int16_t id : group)
        EXPECT_EQ(lot.world().find(id), nullptr);
}

TEST(HandRestore, bringsBackWhatWasSetAsideAndMovesTheMoney) {
    HandLot lot;
    NestedBoxes boxes(lot);
    lot.setFunds(1000);
    ASSERT_TRUE(lot.life->handKeep(idOf(*boxes.outer), 300));
    // A negative amount takes the money back: 1300 - 300 = 1000. It must match what handKeep paid
    // for the funds to come out even.
    ASSERT_TRUE(lot.life->handRestore(idOf(*boxes.outer), -300));
    EXPECT_EQ(lot.funds(), 1000);
    for (const std::int16_t id : boxes.ids())
        EXPECT_NE(lot.world().find(id), nullptr);
    // Cell 2 of an object in a slot holds the id of its container, so the contents return to their
    // places and not just to the world.
    EXPECT_EQ(boxes.item->objectData[2], boxes.inner->id); // back in its slot
    EXPECT_TRUE(lot.life->keptObjects.empty());
    EXPECT_TRUE(lot.life->keptGroups.empty());
    // Nothing to bring back any more, and an object never set aside: no money moves.
    EXPECT_FALSE(lot.life->handRestore(idOf(*boxes.outer), 500));
    EXPECT_FALSE(lot.life->handRestore(idOf(lot.make(kPlainGuid)), 500));
    EXPECT_FALSE(lot.life->handRestore(300, 500));
    EXPECT_EQ(lot.funds(), 1000);
}

TEST(HandFinishSales, removesEveryKeptObjectForGood) {
    HandLot lot;
    NestedBoxes boxes(lot);
    ASSERT_TRUE(lot.life->handKeep(idOf(*boxes.outer), 0));
    // Dropping acts on live objects only. If it reached kept ones, an undo could no longer bring
    // this box back.
    lot.life->handDrop(idOf(*boxes.outer)); // not live: nothing happens
    EXPECT_TRUE(boxes.outer->kept);
    lot.life->handFinishSales();
    EXPECT_TRUE(lot.life->keptObjects.empty());
    EXPECT_TRUE(lot.life->keptGroups.empty());
    EXPECT_FALSE(lot.life->handRestore(idOf(*boxes.outer), 0));
    for (const std::int16_t id : boxes.ids()) {
        // A removed object can still be found by this lookup, which lets the test tell `removed`
        // from `kept`; the ordinary find returns null for both.
        const sim::SimObject* gone = lot.world().findIncludingRemoved(id);
        ASSERT_NE(gone, nullptr);
        EXPECT_TRUE(gone->removed);
        EXPECT_FALSE(gone->kept);
    }
}

TEST(HandDrop, removesEveryLiveMemberOfTheGroup) {
    HandLot lot;
    sim::SimObject& lead = lot.makeGroup();
    const std::vector<std::int16_t> group = lot.life->handGroup(idOf(lead));
    // The id passed is the second member's, not the lead's, so any part of a group must be enough
    // to remove all of it.
    lot.life->handDrop(static_cast<std::uint32_t>(group[1]));
    for (const std::int16_t id : group) {
        EXPECT_EQ(lot.world().find(id), nullptr);
        EXPECT_FALSE(lot.world().findIncludingRemoved(id)->kept);
    }
}

struct SaleCase {
    const char* name;
    // Builds the object in the row's own lot and returns its id, since ids mean nothing outside
    // the lot they were made in.
    std::function<std::uint32_t(HandLot&)> object;
    int value;
    bool masters = false; // sold under the multi-tile master's GUID
};

// Cell 41 holds the value and cell 15 halves it. Cell 106 overrules cell 41: 1 takes the value
// from cell 105 instead, and 2 makes it nothing. A type with bit 0x0800 in word 40 is worth
// nothing too, but still gives a sale rather than an empty result.
TEST(HandSale, valueHalvingAndGuid) {
    const SaleCase cases[] = {
        {"its value",
         [](HandLot& lot) {
             sim::SimObject& object = lot.make(kPlainGuid);
             object.objectData[41] = 101;
             return idOf(object);
         },
         101},
        {"half for a member's cell 15",
         [](HandLot& lot) {
             sim::SimObject& lead = lot.makeGroup();
             lead.objectData[41] = 101;
             // The value is on the lead and the halving mark on the other member, so the whole
             // group has to be searched for the mark: 101 / 2 = 50.
             lot.world().find(lot.life->handGroup(idOf(lead))[1])->objectData[15] = 1;
             return idOf(lead);
         },
         50, true},
        {"halved toward zero",
         [](HandLot& lot) {
             sim::SimObject& object = lot.make(kPlainGuid);
             // Integer division cuts toward zero, so -101 / 2 is -50; a right shift would give
             // -51.
             object.objectData[41] = -101;
             object.objectData[15] = 1;
             return idOf(object);
         },
         -50},
        {"its own value",
         [](HandLot& lot) {
             sim::SimObject& object = lot.make(kPlainGuid);
             object.objectData[41] = 101;
             object.objectData[106] = 1;
             object.objectData[105] = 70;
             return idOf(object);
         },
         70},
        {"worth nothing",
         [](HandLot& lot) {
             sim::SimObject& object = lot.make(kPlainGuid);
             object.objectData[41] = 101;
             object.objectData[106] = 2;
             return idOf(object);
         },
         0},
        {"never sold",
         [](HandLot& lot) {
             sim::SimObject& object = lot.make(lot.addType(kPricedGuid, {{40, 0x0800}}));
             object.objectData[41] = 101;
             return idOf(object);
         },
         0},
    };
    for (const SaleCase& row : cases) {
        SCOPED_TRACE(row.name);
        HandLot lot;
        const std::uint32_t object = row.object(lot);
        const std::optional<LotLife::HandSale> sale = lot.life->handSale(object);
        ASSERT_TRUE(sale);
        EXPECT_EQ(sale->value, row.value);
        EXPECT_EQ(sale->guid,
                  row.masters ? kMasterGuid : sim::guidOf(*lot.world().find(static_cast<std::int16_t>(object))));
    }
    HandLot lot;
    EXPECT_FALSE(lot.life->handSale(300));
}

TEST(HandSell, keepsTheObjectAndPaysItsValueUnlessItMayNotBeSold) {
    HandLot lot;
    lot.setFunds(1000);
    sim::SimObject& barred = lot.make(kPlainGuid);
    barred.objectData[41] = 60;
    // Bit 0x40 forbids the sale, and the object must then stay live with the funds untouched.
    barred.objectData[kHandFlags] = 0x40;
    EXPECT_FALSE(lot.life->handSell(idOf(barred)));
    EXPECT_NE(lot.life->lotObject(idOf(barred)), nullptr);
    EXPECT_EQ(lot.funds(), 1000);

    // The bit is still set, but an object worth nothing goes all the same, for a payment of 0.
    barred.objectData[106] = 2; // worth nothing: may always go
    EXPECT_EQ(lot.life->handSell(idOf(barred)), 0);
    EXPECT_EQ(lot.life->lotObject(idOf(barred)), nullptr);

    sim::SimObject& sold = lot.make(kPlainGuid);
    sold.objectData[41] = 60;
    EXPECT_EQ(lot.life->handSell(idOf(sold)), 60);
    EXPECT_TRUE(lot.life->keptObjects.count(sold.id));
    // The first object added 0 and the second 60, so 1000 becomes 1060.
    EXPECT_EQ(lot.funds(), 1060);
    EXPECT_FALSE(lot.life->handSell(300));
}

TEST(HandCreate, makesOneObjectOrAWholeGroupAndNothingElse) {
    HandLot lot;
    EXPECT_FALSE(lot.life->handCreate(kUnknownGuid));
    EXPECT_FALSE(lot.life->handCreate(kLeadPartGuid)); // a part on its own

    const std::optional<std::uint32_t> group = lot.life->handCreate(kMasterGuid);
    ASSERT_TRUE(group);
    EXPECT_EQ(lot.life->handGroup(*group).size(), 2u);
    EXPECT_EQ(lot.life->handLead(*group), *group);
    // The id returned is the lead part's, so its GUID is the part's own and not the master's that
    // was asked for.
    EXPECT_EQ(sim::guidOf(*lot.life->lotObject(*group)), kLeadPartGuid);

    // A definition too short to hold multi-tile words; found by its GUID, then cut, as no reader would leave it.
    auto& shortType = const_cast<sim::ObjectType&>(lot.addType(kShortGuid, {{10, 1}}));
    // Ten words end at index 9, so the type's word 10 is out of reach and the object must come out
    // as a group of one.
    shortType.definition.words.resize(10);
    const std::optional<std::uint32_t> single = lot.life->handCreate(kShortGuid);
    ASSERT_TRUE(single);
    EXPECT_EQ(lot.life->handGroup(*single).size(), 1u);
    EXPECT_TRUE(lot.life->handCreate(kPlainGuid));

    lot.addType(kThrowingGuid, {});
    sim::Vm& vm = lot.life->simulation->vm();
    // The hook in place is copied into the new one before it is replaced, so other types still
    // reset as usual and the call doesn't loop back into itself. The throw must end inside
    // handCreate as an empty result.
    vm.hooks.resetObject = [reset = vm.hooks.resetObject](sim::SimObject& object, const sim::ObjectType& type,
                                                          sim::CodeSource& code) {
        if (sim::guidOf(type) == kThrowingGuid) throw std::runtime_error("can't be made");
        reset(object, type, code);
    };
    EXPECT_FALSE(lot.life->handCreate(kThrowingGuid));
}

TEST(HandPrice, isTheMastersPriceForAGroupElseTheObjectsOwn) {
    HandLot lot;
    EXPECT_EQ(lot.life->handPrice(idOf(lot.makeGroup())), kMasterPrice);
    // 40000 is beyond the signed 16-bit limit of 32767, so word 18 has to be read as unsigned or
    // the price turns negative.
    EXPECT_EQ(lot.life->handPrice(idOf(lot.make(lot.addType(kPricedGuid, {{18, 40000}})))), 40000);
    // A definition of 18 words ends at word 17; the price word isn't there and counts as 0.
    EXPECT_EQ(lot.life->handPrice(idOf(lot.make(lot.addType(kShortGuid, {}, {}, kRecording, kGroup, 18)))), 0);
    EXPECT_EQ(lot.life->handPrice(300), 0);
}

struct MoneyCase {
    const char* name;
    bool household;
    bool selected;
};

// With neither a household nor a selected Zora, everything can be paid for and no amount is moved.
// Either one alone is enough to make the money real.
TEST(HandMoney, movesOnlyWithAHouseholdOrASelectedZora) {
    const MoneyCase cases[] = {{"neither", false, false},
                               {"a household", true, false},
                               {"a selected Zora", false, true},
                               {"both", true, true}};
    for (const MoneyCase& row : cases) {
        SCOPED_TRACE(row.name);
        HandLot lot(HandLotOptions{.household = row.household});
        if (row.selected) lot.life->select(lot.zora());
        lot.addType(kPricedGuid, {{18, 500}});
        lot.addType(kFreeGuid, {});
        const bool moves = row.household || row.selected;
        if (!moves) {
            lot.setFunds(0);
            // The funds are 0 here, so a million can be paid only because nobody is there to be
            // charged.
            EXPECT_TRUE(lot.life->canPay(1000000));
            EXPECT_TRUE(lot.life->handAffords(kPricedGuid));
            lot.setFunds(1234);
            const std::array<std::int16_t, 2> before = lot.fundsGlobals();
            lot.life->handPay(200);
            sim::SimObject& object = lot.make(kPlainGuid);
            // The amounts differ on purpose: 50 in and 70 out would leave a trace if either were
            // booked.
            EXPECT_TRUE(lot.life->handKeep(idOf(object), 50));
            EXPECT_TRUE(lot.life->handRestore(idOf(object), 70));
            EXPECT_EQ(lot.fundsGlobals(), before);
            continue;
        }
        lot.setFunds(1234);
        lot.life->handPay(200);
        // 1234 - 200 = 1034 fits in the first global, so the second stays 0.
        EXPECT_EQ(lot.fundsGlobals(), (std::array<std::int16_t, 2>{1034, 0}));
        lot.setFunds(1234);
        EXPECT_FALSE(lot.life->canPay(1235));
        // Spending the very last of the funds is allowed, and 0 or a negative amount can be paid
        // as well.
        EXPECT_TRUE(lot.life->canPay(1234));
        EXPECT_TRUE(lot.life->canPay(0));
        EXPECT_TRUE(lot.life->canPay(-5));
        EXPECT_TRUE(lot.life->handAffords(kPricedGuid));
        // One short of the price of 500. A type without a price costs 0, and an unknown GUID
        // doesn't count as too dear.
        lot.setFunds(499);
        EXPECT_FALSE(lot.life->handAffords(kPricedGuid));
        EXPECT_TRUE(lot.life->handAffords(kFreeGuid));
        EXPECT_TRUE(lot.life->handAffords(kUnknownGuid));
        lot.setFunds(20000);
        // A negative payment adds: 20000 + 15000 = 35000, more than one signed 16-bit global can
        // hold.
        lot.life->handPay(-15000); // paid in past 32767 still lands in both globals
        EXPECT_EQ(lot.funds(), 35000);
    }
}

} // namespace
} // namespace wrn::test
