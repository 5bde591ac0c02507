/*
 * Sends generic Zora calls 4, 6, 21, 23, 25, 38 and 62 through a lot one step at a time and checks
 * the answer together with what each call leaves in temps, globals, neighbor records and persons
 * on the lot. A test shapes the neighborhood in the builder, shares it with the world, puts its
 * arguments in the temps or the stack object and then makes the call. The fixtures for funds and
 * unlinking derive from the family fixture, so their constructors run after a first neighborhood
 * has been shared.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/person_data.h"
#include "sim/core/sim_object.h"
#include "sim/vm/opcodes.h"
#include "support/neighborhood_builder.h"
#include "support/zora_primitive_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::int16_t kMeNeighbor = 5;
constexpr std::int16_t kJoiner = 6;   // a neighbor in no family
constexpr std::int16_t kMember = 7;   // of family 20
constexpr std::int16_t kFaceless = 8; // a record without a GUID
constexpr std::uint32_t kJoinerGuid = 0x5A0A0006;
constexpr std::uint32_t kMemberGuid = 0x5A0A0007;
constexpr std::uint32_t kFamily = 20;
constexpr std::uint32_t kHousehold = 30; // lives on lot 1, the lot played
// Indices into person data. A neighbor's record and its person on the lot hold separate arrays, so
// tests of joining and leaving check both.
constexpr std::size_t kFamilyData = 61;
constexpr std::size_t kFamilyChangeData = 67;
constexpr std::size_t kSelectionFlags = 158;

// The code is the only operand given. Arguments travel through the temps and the stack object, so
// these have to be set before the call.
StepAnswer genericCall(PrimitiveHarness& lot, std::uint8_t code) {
    return lot.step(instructionOf(sim::opcode::kGenericZoraCall, {code}));
}

// Neighbors 5 (me), 6 and 7, with 7 a member of family 20; household 30 lives on lot 1, which is played. Neighbor
// 6 keeps person data 67 at 9 to show it is cleared.
class FamilyCalls : public ZoraPrimitives {
protected:
    FamilyCalls() {
        hood.neighbor(kMeNeighbor, kZoraGuid, personDataOf(231, {{kFamilyData, kHousehold}}));
        hood.neighbor(kJoiner, kJoinerGuid, personDataOf(231, {{kFamilyChangeData, 9}}));
        hood.neighbor(kMember, kMemberGuid, personDataOf(231, {{kFamilyData, kFamily}}));
        hood.neighbor(kFaceless, 0, personDataOf(231));
        // Household 30 is the family on lot 1, which is what a request for family 0 comes down to.
        // Family 12 exists on lot 0 without a member list.
        hood.saved.familyLots = {{kFamily, 2}, {kHousehold, 1}, {12, 0}};
        // Membership is kept twice, as person data 61 in the record and as a GUID in this list.
        // Some tests make the two disagree on purpose.
        hood.saved.familyMembers = {{kFamily, {kMemberGuid}}, {kHousehold, {kZoraGuid}}};
        lot.world.currentLot = 1;
        share();
    }

    // Whatever a test adds to the builder is followed by another call of this, so that the world
    // gets the changed neighborhood.
    void share() { lot.world.setNeighborhood(hood.share()); }
    StepAnswer call(std::uint8_t code) { return genericCall(lot, code); }
    std::array<std::int16_t, 8>& temps() { return lot.thread.temps; }
    // Dereferences the lookup unchecked, so the neighbor must have a record. It asks the world and
    // not the builder, and so sees what a call has written.
    std::int16_t recordData(std::int16_t neighbor, std::size_t index) {
        return (*lot.world.neighborPersonData(neighbor))[index];
    }
    // A person on the lot for the neighbor, in the family, selectable or not.
    sim::SimObject& zoraOf(std::uint32_t guid, std::int16_t neighbor, std::uint32_t family, bool selectable) {
        sim::SimObject& zora = lot.person(guid);
        sim::PersonData& data = zora.ensurePersonData();
        // Persons who need no record are given neighbor 0 here.
        data[31] = neighbor;
        // Only the person's own data names the family. The GUID is not added to the family's
        // member list.
        data[kFamilyData] = static_cast<std::int16_t>(family);
        data[kSelectionFlags] = selectable ? 1 : 0;
        return zora;
    }

    NeighborhoodBuilder hood;
};

// Whatever the reason for the refusal, temp 0 must keep the family asked for and no copy of the
// neighborhood may be made. The detail names the neighbor when its record can't be found, but the
// family it is in now when it would have to move: neighbor 7 asking for family 12 gives "20".
TEST_F(FamilyCalls, addToFamilyRefusals) {
    struct Case {
        const char* name;
        std::int16_t neighbor;
        std::int16_t family;
        bool neighborhood = true;
        bool household = true;
        Outcome outcome = Outcome::error;
        const char* message = "missing neighbor for data access";
        const char* detail = "";
    };
    const Case cases[] = {
        {"noNeighborhood", kJoiner, 20, false, true, Outcome::error, "missing neighbor for data access", "6"},
        {"noRecord", 9, 20, true, true, Outcome::error, "missing neighbor for data access", "9"},
        {"noHousehold", kJoiner, 0, true, false, Outcome::unsupported, "add to family: no household on the lot"},
        {"inAnotherFamily", kMember, 12, true, true, Outcome::unsupported,
         "add to family: moving out of another family", "20"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Lot and neighborhood are set for each row, since an earlier row may have taken them
        // away. Without a current lot, family 0 has no household to stand for.
        lot.world.currentLot = row.household ? std::optional<std::int32_t>(1) : std::nullopt;
        lot.world.setNeighborhood(row.neighborhood ? hood.share() : nullptr);
        lot.setStack(row.neighbor);
        temps()[0] = row.family;
        expectStop(call(4), row.outcome, row.message, row.detail);
        EXPECT_EQ(temps()[0], row.family);
        EXPECT_EQ(lot.world.neighborhoodCopy, nullptr);
    }
}

// Asking for the family one is already in is a plain false, neither an error nor the refusal given
// for a move. Temp 0 keeps its 20, where a successful join sets it to 0.
TEST_F(FamilyCalls, addToTheFamilyAlreadyJoinedAnswersFalse) {
    lot.setStack(kMember);
    temps()[0] = kFamily;
    expectAnswer(call(4), false);
    EXPECT_EQ(temps()[0], static_cast<std::int16_t>(kFamily));
    EXPECT_EQ(lot.world.neighborhoodCopy, nullptr);
}

// Family 20 exists, 0 stands for the household and becomes 30, and 44 is in no table beforehand,
// so the call has to create it. The join must show in four places: the record, the person on the
// lot, the family table and the member list.
TEST_F(FamilyCalls, addToFamilyJoinsTheRecordAndItsZora) {
    struct Case {
        const char* name;
        std::int16_t family;
        std::uint32_t joined;
    };
    for (Case row : {Case{"aFamily", 20, 20}, Case{"theHousehold", 0, kHousehold}, Case{"aNewFamily", 44, 44}}) {
        SCOPED_TRACE(row.name);
        // Starts again from records in which neighbor 6 has no family. Otherwise the second row
        // would find it in family 20 and be refused as a move.
        share();
        lot.world.personDataById.clear();
        sim::SimObject& other = lot.person(kMemberGuid); // keeps its family
        sim::SimObject& zora = lot.person(kJoinerGuid);
        // The same 9 as in the record, so that clearing is seen on the person as well.
        zora.ensurePersonData()[kFamilyChangeData] = 9;
        lot.setStack(kJoiner);
        temps()[0] = row.family;
        expectAnswer(call(4), true);
        EXPECT_EQ(temps()[0], 0);
        EXPECT_EQ(recordData(kJoiner, kFamilyData), static_cast<std::int16_t>(row.joined));
        EXPECT_EQ(recordData(kJoiner, kFamilyChangeData), 0);
        EXPECT_EQ((*zora.personData)[kFamilyData], static_cast<std::int16_t>(row.joined));
        EXPECT_EQ((*zora.personData)[kFamilyChangeData], 0);
        // This person has neighbor 7's GUID and was given no family, so 0 means the join changed
        // persons by GUID and left this one out.
        EXPECT_EQ(sim::personDataValue(other, kFamilyData), 0);
        EXPECT_TRUE(lot.world.neighborhood->familyLots.contains(row.joined));
        EXPECT_TRUE(lot.world.familyHasMember(row.joined, kJoinerGuid));
        // The next row makes its own two persons, and one left over would share the joiner's GUID.
        lot.world.removeOne(other);
        lot.world.removeOne(zora);
    }
}

// The member list decides, not person data 61. Neighbor 6 has no family, 9 names family 77, which
// is in no table, and 10 names family 20 without its GUID being listed; all three get false. A
// neighbor without a record is an error instead.
TEST_F(FamilyCalls, removeFromFamilyAnswersFalseOutsideTheMemberList) {
    hood.neighbor(9, 0x5A0A0009, personDataOf(231, {{kFamilyData, 77}}));       // a family that doesn't exist
    hood.neighbor(10, 0x5A0A000A, personDataOf(231, {{kFamilyData, kFamily}})); // not listed in it
    share();
    for (std::int16_t neighbor : {kJoiner, std::int16_t{9}, std::int16_t{10}}) {
        SCOPED_TRACE(neighbor);
        lot.setStack(neighbor);
        expectAnswer(call(6), false);
    }
    EXPECT_EQ(lot.world.neighborhoodCopy, nullptr);
    lot.setStack(11);
    expectStop(call(6), Outcome::error, "missing neighbor for data access", "11");
}

TEST_F(FamilyCalls, removeFromFamilyClearsTheRecordAndItsZora) {
    sim::SimObject& zora = zoraOf(kMemberGuid, kMember, kFamily, true);
    lot.vm.globals[3] = me->id;
    lot.setStack(kMember);
    expectAnswer(call(6), true);
    EXPECT_EQ(recordData(kMember, kFamilyData), 0);
    EXPECT_EQ((*zora.personData)[kFamilyData], 0);
    EXPECT_FALSE(lot.world.familyHasMember(kFamily, kMemberGuid));
    EXPECT_EQ(lot.vm.globals[3], me->id) << "another Zora's selection stays";
}

// The successor must be of the same family, be selectable and have the lowest serial number. The
// unselectable person is older than the elder and the younger has a lower id, so neither picking
// the oldest regardless nor picking by id would pass.
TEST_F(FamilyCalls, removingTheSelectedZoraSelectsTheFamilysFirstMade) {
    sim::SimObject& leaving = zoraOf(kMemberGuid, kMember, kFamily, true);
    // A Zora made last under this free id comes first by id, not by making.
    sim::SimObject& gone = lot.add(ObjectSpec{.guid = 0x200});
    sim::SimObject& unselectable = zoraOf(0x100, 0, kFamily, false);
    sim::SimObject& elder = zoraOf(0x101, 0, kFamily, true);
    zoraOf(0x102, 0, 12, true); // of another family
    lot.world.removeOne(gone);
    lot.world.purge();
    sim::SimObject& younger = zoraOf(0x103, 0, kFamily, true);
    // These asserts guard the setup. If the freed id were not taken again, order by id and order
    // of making would agree and the test would prove nothing.
    ASSERT_LT(younger.id, elder.id);
    ASSERT_LT(unselectable.serialNumber, elder.serialNumber);

    // The leaving Zora is the selected one, which is what makes the call look for a successor.
    lot.vm.globals[3] = leaving.id;
    lot.setStack(kMember);
    expectAnswer(call(6), true);
    EXPECT_EQ(lot.vm.globals[3], elder.id);

    // With no one left to select the selection is cleared.
    sim::PersonData& mine = me->ensurePersonData();
    // Nobody else on the lot has family 30 in their person data, so there is no successor for me.
    mine[31] = kMeNeighbor;
    mine[kFamilyData] = static_cast<std::int16_t>(kHousehold);
    mine[kSelectionFlags] = 1;
    lot.vm.globals[3] = me->id;
    lot.setStack(kMeNeighbor);
    expectAnswer(call(6), true);
    EXPECT_EQ(mine[kFamilyData], 0);
    EXPECT_EQ(lot.vm.globals[3], 0);
}

// Temp 0 is looked up before temp 1: with 10 and 9 both missing the error names 10. Setting and
// removing check alike, and without a neighborhood even neighbor 6 counts as missing.
TEST_F(FamilyCalls, familyTiesNeedBothNeighborsListed) {
    struct Case {
        std::int16_t first, second;
        std::string detail;
    };
    for (const Case& row : {Case{9, kJoiner, "9"}, Case{kJoiner, 9, "9"}, Case{10, 9, "10"}}) {
        for (std::uint8_t code : {21, 23}) {
            temps()[0] = row.first;
            temps()[1] = row.second;
            expectStop(call(code), Outcome::error, "neighbor not found", row.detail);
        }
    }
    lot.world.setNeighborhood(nullptr);
    temps()[0] = kJoiner;
    temps()[1] = kMember;
    expectStop(call(21), Outcome::error, "neighbor not found", "6");
}

// One call writes both directions: neighbor 7 gets tie 4 to neighbor 6, and 6 gets tie 0 to 7.
// Call 23 runs on the same temps, not set again, and has to take both away.
TEST_F(FamilyCalls, familyTiesSetAndRemoveTheChildTie) {
    temps()[0] = kJoiner;
    temps()[1] = kMember;
    expectAnswer(call(21), true);
    EXPECT_EQ(lot.world.familyTies(kMember, 4), std::vector<std::int16_t>{kJoiner});
    EXPECT_EQ(lot.world.familyTies(kJoiner, 0), std::vector<std::int16_t>{kMember});
    expectAnswer(call(23), true);
    EXPECT_TRUE(lot.world.familyTies(kMember, 4).empty());
    EXPECT_TRUE(lot.world.familyTies(kJoiner, 0).empty());
}

TEST_F(FamilyCalls, selectZora) {
    struct Case {
        const char* name;
        std::uint16_t flags; // person data 158: bit 0 selectable, bit 1 passed over
        bool selected;
    };
    // Flags of 3 have both bits set and still don't select, so bit 1 outweighs bit 0.
    for (Case row : {Case{"selectable", 1, true}, Case{"notSelectable", 0, false}, Case{"passedOver", 3, false}}) {
        SCOPED_TRACE(row.name);
        me->ensurePersonData()[kSelectionFlags] = static_cast<std::int16_t>(row.flags);
        lot.vm.globals[3] = 9;
        temps()[0] = me->id;
        // The answer is true even when the selection is left alone, so only global 3, set to 9
        // beforehand, tells the rows apart.
        expectAnswer(call(25), true);
        EXPECT_EQ(lot.vm.globals[3], row.selected ? me->id : 9);
    }
    // Id 0 is no error here but clears the selection.
    temps()[0] = 0;
    expectAnswer(call(25), true);
    EXPECT_EQ(lot.vm.globals[3], 0);

    sim::SimObject& lamp = lot.add(ObjectSpec{.guid = 0x100});
    temps()[0] = lamp.id;
    expectStop(call(25), Outcome::error, "object referred to must be a person", std::to_string(lamp.id));
    // Temp 0 still holds the lamp's id, which now leads to no object and so gives a different
    // error from an object that isn't a person.
    lot.world.removeOne(lamp);
    expectStop(call(25), Outcome::error, "reference to tree parameter when no parameter exists",
               std::to_string(lamp.id));
}

// Family funds: family 20's are kept on the lot, family 12's only stored, family 40 has none; the household's are
// in the globals.
class FamilyFunds : public FamilyCalls {
protected:
    FamilyFunds() {
        // Family 40 exists but has no entry in the funds, which must read as 0 and not as an
        // error.
        hood.saved.familyLots[40] = 0;
        hood.saved.familyFunds = {{12, 3}, {kFamily, 999}};
        share();
        // Family 20 has 999 stored and 5 here; reads must give the 5.
        lot.world.liveFamilyFunds[kFamily] = 5;
        lot.vm.globals[13] = 2345;
        // The household's funds are split in base 10000: 1 * 10000 + 2345 = 12345.
        lot.vm.globals[14] = 1;
    }

    // Temp 0 is the family, temp 1 is 0 to get and 1 to set, temps 2 and 3 are the amount in ten
    // thousands and rest, and temp 4 is the percentage. All eight temps are overwritten.
    void ask(std::int16_t family, std::int16_t set, std::int16_t high, std::int16_t low, std::int16_t percent) {
        temps() = {family, set, high, low, percent, 0, 0, 0};
    }
};

// Family -2 stands for the lowest family number, here 12 with its 3. For a negative share both
// parts carry the sign: -12345 comes back as -1 and -2345.
TEST_F(FamilyFunds, getsAShareRoundedHalvesToEven) {
    struct Case {
        const char* name;
        std::int16_t family;
        std::int16_t percent;
        std::int16_t high, low;
    };
    const Case cases[] = {
        {"theHousehold", static_cast<std::int16_t>(kHousehold), 100, 1, 2345},
        {"keptOnTheLot", static_cast<std::int16_t>(kFamily), 100, 0, 5},
        {"aHalfToEvenDown", static_cast<std::int16_t>(kFamily), 50, 0, 2}, // 2.5
        {"stored", 12, 100, 0, 3},
        {"aHalfToEvenUp", 12, 50, 0, 2}, // 1.5
        {"none", 40, 100, 0, 0},
        {"theLowestFamily", -2, 100, 0, 3},
        {"aNegativeShare", static_cast<std::int16_t>(kHousehold), -100, -1, -2345},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The 9s are in neither part of an expected amount, so a call that leaves temps 2 and 3
        // unwritten fails.
        ask(row.family, 0, 9, 9, row.percent);
        expectAnswer(call(62), true);
        EXPECT_EQ(temps()[2], row.high);
        EXPECT_EQ(temps()[3], row.low);
    }
}

// 1677 * 10000 + 7217 is 16777217. Even at 100 percent the amount passes through a float and
// becomes 16777216, so the low part comes back as 7216.
TEST_F(FamilyFunds, roundsTheShareAsASingleFloat) {
    // 16777217 is the first whole number a float can't hold.
    lot.vm.globals[13] = 7217;
    lot.vm.globals[14] = 1677;
    ask(static_cast<std::int16_t>(kHousehold), 0, 0, 0, 100);
    expectAnswer(call(62), true);
    EXPECT_EQ(temps()[2], 1677);
    EXPECT_EQ(temps()[3], 7216);
}

// Of the negative numbers tried only -2 has a meaning, and it too fails without a neighborhood, as
// there is then no lowest family. The detail repeats the number asked for.
TEST_F(FamilyFunds, needsAFamilyThatExists) {
    for (std::int16_t family : {-3, -1, 55}) {
        ask(family, 0, 0, 0, 100);
        expectStop(call(62), Outcome::error, "Object Error running script!", std::to_string(family));
    }
    lot.world.setNeighborhood(nullptr);
    ask(-2, 0, 0, 0, 100);
    expectStop(call(62), Outcome::error, "Object Error running script!", "-2");
}

TEST_F(FamilyFunds, setsTheHouseholdsInTheGlobalsAndEveryFamilysOnTheLot) {
    // The percentage applies to setting too: 34567 at 50 percent is 17283.5, which rounds to the
    // even 17284 and is split into 1 and 7284.
    ask(static_cast<std::int16_t>(kHousehold), 1, 3, 4567, 50);
    expectAnswer(call(62), true);
    EXPECT_EQ(lot.vm.globals[14], 1);
    EXPECT_EQ(lot.vm.globals[13], 7284); // 17283.5, to even
    EXPECT_EQ(lot.world.liveFamilyFunds[kHousehold], 17284);

    ask(12, 1, 0, 250, 100);
    expectAnswer(call(62), true);
    EXPECT_EQ(lot.world.liveFamilyFunds[12], 250);
    EXPECT_EQ(lot.vm.globals[13], 7284);
    // Family 12 still has 3 stored, so reading 250 shows that funds kept on the lot come first
    // once they have been set.
    ask(12, 0, 9, 9, 100);
    expectAnswer(call(62), true);
    EXPECT_EQ(temps()[3], 250) << "read back from the lot";
}

// Amounts are held between 0 and 32767 * 10000 + 9999 = 327679999, the most that two 16-bit
// globals can carry in base 10000. Twice that amount would need about 65536 in the high global,
// which doesn't fit.
TEST_F(FamilyFunds, keepsWhatIsSetWithinWhatTheGlobalsHold) {
    struct Case {
        const char* name;
        std::int16_t high, low, percent;
        std::int32_t kept;
    };
    for (Case row : {Case{"negative", -5, 0, 100, 0}, Case{"pastTheMost", 32767, 9999, 200, 327679999},
                     Case{"negativePercent", 1, 0, -100, 0}}) {
        SCOPED_TRACE(row.name);
        ask(static_cast<std::int16_t>(kHousehold), 1, row.high, row.low, row.percent);
        expectAnswer(call(62), true);
        EXPECT_EQ(lot.world.liveFamilyFunds[kHousehold], row.kept);
        EXPECT_EQ(lot.vm.globals[14], row.kept / 10000);
        EXPECT_EQ(lot.vm.globals[13], row.kept % 10000);
    }
}

// Neighbor 7's GUID is held by a person and a statue on the lot; a plain lamp has none.
class UnlinkCharacter : public FamilyCalls {
protected:
    UnlinkCharacter() {
        zora = &lot.person(kMemberGuid);
        // A place on the lot, so that the move to -65536 can be seen when the person is taken
        // away.
        zora->x = 3 << 16;
        statue = &lot.add(ObjectSpec{.guid = kMemberGuid});
        lamp = &lot.add(ObjectSpec{.guid = 0});
        // Notes who was asked about and reads the flag at the time of the call, so a row can
        // change the answer without installing the callback again.
        lot.world.mayUnlinkNeighbor = [this](std::int16_t neighbor) {
            asked.push_back(neighbor);
            return allowed;
        };
    }

    bool untouched() const {
        return !zora->removed && !statue->removed && !lamp->removed && lot.world.familyTreeOnly.empty();
    }

    sim::SimObject* zora = nullptr;
    sim::SimObject* statue = nullptr;
    sim::SimObject* lamp = nullptr;
    std::vector<std::int16_t> asked;
    bool allowed = true;
};

// A call that does nothing still answers true, so the objects and the family tree set have to be
// checked. A nonzero person data 165 in the record keeps the neighbor even when the callback would
// let it go, and having no callback counts as a refusal.
TEST_F(UnlinkCharacter, leavesTheNeighborLinkedWhenItMayNotGo) {
    struct Case {
        const char* name;
        std::int16_t neighbor;
        bool allowed = true;
        bool callback = true;
        std::int16_t held = 0; // person data 165
    };
    const Case cases[] = {
        {"noNeighbor", 0},
        {"negative", -7},
        {"noRecord", 9},
        {"refused", kMember, false},
        {"held", kMember, true, true, 1},
        {"noCallback", kMember, true, false}, // last: it drops the callback
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        allowed = row.allowed;
        if (!row.callback) lot.world.mayUnlinkNeighbor = nullptr;
        (*lot.world.neighborPersonData(kMember))[165] = row.held;
        temps()[0] = row.neighbor;
        expectAnswer(call(38), true);
        EXPECT_TRUE(untouched());
    }
}

// The GUID picks the objects, whether person or statue, while the lamp and me have other GUIDs and
// stay. The callback is asked once, not once per object.
TEST_F(UnlinkCharacter, takesEveryObjectOfTheGuidAwayAndUnlinks) {
    temps()[0] = kMember;
    expectAnswer(call(38), true);
    EXPECT_EQ(asked, std::vector<std::int16_t>{kMember});
    EXPECT_TRUE(zora->removed);
    EXPECT_EQ(zora->x, -65536);
    EXPECT_TRUE(statue->removed);
    EXPECT_FALSE(lamp->removed);
    EXPECT_FALSE(me->removed);
    EXPECT_TRUE(lot.world.familyTreeOnly.contains(kMember));
}

// The lamp's GUID is 0 like the record's, so a plain comparison would take it away. The neighbor
// is still unlinked, just without objects.
TEST_F(UnlinkCharacter, aRecordWithoutAGuidTakesNoObjects) {
    temps()[0] = kFaceless;
    expectAnswer(call(38), true);
    EXPECT_FALSE(lamp->removed);
    EXPECT_FALSE(zora->removed);
    EXPECT_TRUE(lot.world.familyTreeOnly.contains(kFaceless));
}

} // namespace
} // namespace wrn::test
