/*
 * Steps the Relationship primitive through a small lot and checks which of two stores it reads or
 * writes: the lot's object relationships or the neighborhood's neighbor relationships. A base
 * fixture builds the people, the lamp and the neighbor records. One parameterized suite then runs
 * the same get and set checks over four operand routes, and another runs instructions that must
 * stop. The checks read the world's tables directly, so they see side effects as well as answers.
 * Temp 0 starts at 99, which makes an instruction that leaves it alone visible.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/vm/opcodes.h"
#include "support/neighborhood_builder.h"
#include "support/zora_primitive_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::uint32_t kFriendGuid = 0x5A0A0002;
constexpr std::uint32_t kStrangerGuid = 0x5A0A0003; // held by no neighbor record
constexpr std::int16_t kMeNeighbor = 5;
constexpr std::int16_t kFriendNeighbor = 6;
constexpr std::int16_t kBlankNeighbor = 7; // a record whose GUID is 0
// Bits of the flags byte, combined with |. An instruction without kSet is a get.
constexpr std::uint8_t kFailWhenMissing = 0x01;
constexpr std::uint8_t kNeighborIds = 0x02;
constexpr std::uint8_t kSet = 0x04;
constexpr std::uint8_t kFromFirstOnly = 0x08;

// Relationship variable `variable` between two literal ids; the value through temp 0 unless a literal is given.
bhav::Instruction relationshipOf(std::uint8_t variable, std::uint8_t flags, int first, int second,
                                 std::uint8_t valueOwner = kTempOwner, int value = 0) {
    // Each 16-bit operand is split low byte first behind its owner byte, so the value takes bytes
    // 8 to 10. A literal -2 is stored as 0xFE, 0xFF. With the default arguments those bytes name
    // temp 0, which a get writes and a set would read.
    return instructionOf(sim::opcode::kRelationship,
                         {variable, flags, kLiteralOwner, lowByte(first), highByte(first), kLiteralOwner,
                          lowByte(second), highByte(second), valueOwner, lowByte(value), highByte(value)});
}

// Ids in order made: me 1, friend 2, lamp 3, stranger 4, nameless 5. Me and the friend are neighbors 5 and 6;
// the stranger's GUID is in no record and the nameless Zora's is 0, which a blank record 7 holds.
class Relationship : public ZoraPrimitives {
protected:
    // The tests pass object ids as literals, and the ids follow creation order, with me already
    // there as id 1. A new object has to be made after nameless, or the literals 2 to 5 would
    // point at other objects.
    Relationship() {
        friendZora = &lot.person(kFriendGuid);
        lamp = &lot.add(ObjectSpec{.guid = 0x100});
        stranger = &lot.person(kStrangerGuid);
        nameless = &lot.person(0);
        NeighborhoodBuilder hood;
        hood.neighbor(kMeNeighbor, kZoraGuid);
        hood.neighbor(kFriendNeighbor, kFriendGuid);
        hood.neighbor(kBlankNeighbor, 0);
        lot.world.setNeighborhood(hood.share());
        lot.thread.temps[0] = 99;
    }

    // Null when the pair has no list.
    const std::vector<std::int32_t>* neighborList(std::int16_t from, std::int16_t to) {
        return lot.world.neighborRelationshipIfAny(from, to);
    }
    const std::vector<std::int16_t>* objectList(std::int16_t from, std::int16_t to) {
        // Uses find and not operator[], because a lookup that inserted an empty list would break
        // the checks for an empty table. The key is ordered: {3, 1} and {1, 3} are separate
        // entries.
        auto found = lot.world.objectRelationships.find({from, to});
        return found != lot.world.objectRelationships.end() ? &found->second : nullptr;
    }

    sim::SimObject* friendZora = nullptr;
    sim::SimObject* lamp = nullptr;
    sim::SimObject* stranger = nullptr;
    sim::SimObject* nameless = nullptr;
};

// Which list an instruction reaches: the lot's table for a Zora and an object and with bit 3, the neighbors'
// for neighbor ids and for two Zora.
enum class Route { zoraAndObject, fromFirstOnly, neighborIds, twoZora };

struct RouteCase {
    const char* name;
    Route route;
};

class RelationshipRoutes : public Relationship, public ::testing::WithParamInterface<RouteCase> {
protected:
    bool neighborRoute() const { return GetParam().route == Route::neighborIds || GetParam().route == Route::twoZora; }

    // Builds the same request for the current route, so a test body names just the variable, the
    // flags and the value. For two Zora the object ids 1 and 2 have to be turned into neighbors 5
    // and 6 through their GUIDs, which is why values() looks under {5, 6} for that route too.
    bhav::Instruction instruction(std::uint8_t variable, std::uint8_t flags, std::uint8_t valueOwner = kTempOwner,
                                  int value = 0) const {
        switch (GetParam().route) {
        case Route::zoraAndObject:
            return relationshipOf(variable, flags, 1, 3, valueOwner, value);
        case Route::fromFirstOnly:
            // No object here has the id 777. With bit 3 the second operand serves as a plain
            // number in the key, so the list lands under {3, 777} and the instruction does not
            // stop.
            return relationshipOf(variable, flags | kFromFirstOnly, 3, 777, valueOwner, value);
        case Route::neighborIds:
            return relationshipOf(variable, flags | kNeighborIds, kMeNeighbor, kFriendNeighbor, valueOwner, value);
        case Route::twoZora:
            break;
        }
        return relationshipOf(variable, flags, 1, 2, valueOwner, value);
    }

    // The values of the list the route reaches, without making it; empty when there is none.
    std::vector<std::int32_t> values() {
        // Neighbor lists hold 32-bit values and the lot's lists 16-bit ones. Both come back
        // widened, so one expected vector fits all four routes.
        if (neighborRoute()) {
            const std::vector<std::int32_t>* list = neighborList(kMeNeighbor, kFriendNeighbor);
            return list ? *list : std::vector<std::int32_t>{};
        }
        const std::vector<std::int16_t>* list =
            GetParam().route == Route::fromFirstOnly ? objectList(3, 777) : objectList(1, 3);
        return list ? std::vector<std::int32_t>(list->begin(), list->end()) : std::vector<std::int32_t>{};
    }

    // The other kind of list stays untouched.
    void expectOtherKindUntouched() {
        if (neighborRoute()) {
            EXPECT_TRUE(lot.world.objectRelationships.empty());
        } else {
            EXPECT_TRUE(lot.world.relationshipsByPair.empty());
        }
    }
};

// Index 5 needs six elements, so the get leaves six zeros behind and temp 0 goes from 99 to 0. A
// get without flag bit 0 therefore changes the world.
TEST_P(RelationshipRoutes, getOfAMissingVariableGrowsTheListWithZeros) {
    expectAnswer(lot.step(instruction(5, 0)), true);
    EXPECT_EQ(lot.thread.temps[0], 0);
    EXPECT_EQ(values(), std::vector<std::int32_t>(6, 0));
    expectOtherKindUntouched();
}

// The failed get answers false and does not stop the thread, and it leaves neither a value in the
// list nor a write in temp 0.
TEST_P(RelationshipRoutes, getWithFlagBit0FailsOnAMissingVariable) {
    expectAnswer(lot.step(instruction(5, kFailWhenMissing)), false);
    EXPECT_EQ(lot.thread.temps[0], 99);
    EXPECT_TRUE(values().empty());
    // Once the variable exists the same instruction answers.
    lot.step(instruction(5, 0));
    // The plain get has just written 0, so the marker is put back; otherwise the check for 0 below
    // would pass even if the flagged get wrote nothing.
    lot.thread.temps[0] = 99;
    expectAnswer(lot.step(instruction(5, kFailWhenMissing)), true);
    EXPECT_EQ(lot.thread.temps[0], 0);
}

// Setting index 2 of a list that does not exist yet fills indexes 0 and 1 with zeros. The value
// comes from literal bytes, so temp 0 receives -2 from the get that follows and not from the set.
TEST_P(RelationshipRoutes, setStoresTheValueOperandAndGetReadsItBack) {
    expectAnswer(lot.step(instruction(2, kSet, kLiteralOwner, -2)), true);
    // A neighbor list holds the value sign-extended to 32 bits.
    EXPECT_EQ(values(), (std::vector<std::int32_t>{0, 0, -2}));
    expectAnswer(lot.step(instruction(2, 0)), true);
    EXPECT_EQ(lot.thread.temps[0], -2);
    expectOtherKindUntouched();
}

// The last argument makes each row's name the suffix of its test name, so names must be unique and
// consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(Lists, RelationshipRoutes,
                         ::testing::Values(RouteCase{"zoraAndObject", Route::zoraAndObject},
                                           RouteCase{"fromFirstOnly", Route::fromFirstOnly},
                                           RouteCase{"neighborIds", Route::neighborIds},
                                           RouteCase{"twoZora", Route::twoZora}),
                         [](const ::testing::TestParamInfo<RouteCase>& info) { return info.param.name; });

// 70000 - 65536 = 4464. The list is written straight into the world because a 16-bit value operand
// cannot carry 70000. Reading it once by object ids and once by neighbor ids also shows that both
// routes reach the same list.
TEST_F(Relationship, aNeighborValueReadsBackAsItsLow16Bits) {
    lot.world.neighborRelationship(kMeNeighbor, kFriendNeighbor) = {0, 70000};
    expectAnswer(lot.step(relationshipOf(1, 0, 1, 2)), true);
    EXPECT_EQ(lot.thread.temps[0], 4464);
    expectAnswer(lot.step(relationshipOf(1, kNeighborIds, kMeNeighbor, kFriendNeighbor)), true);
    EXPECT_EQ(lot.thread.temps[0], 4464);
}

// Id 3 still resolves as the first operand after the removal, with and without bit 3. The second
// set goes to index 1 of a new list, hence {0, 41}.
TEST_F(Relationship, aRemovedObjectIsStillFound) {
    lot.world.remove(*lamp);
    expectAnswer(lot.step(relationshipOf(0, kSet, 3, 1, kLiteralOwner, 40)), true);
    expectAnswer(lot.step(relationshipOf(1, kSet | kFromFirstOnly, 3, 777, kLiteralOwner, 41)), true);
    // Asserts instead of expecting, since the next line dereferences the pointer.
    ASSERT_NE(objectList(3, 1), nullptr);
    EXPECT_EQ(*objectList(3, 1), (std::vector<std::int16_t>{40}));
    ASSERT_NE(objectList(3, 777), nullptr);
    EXPECT_EQ(*objectList(3, 777), (std::vector<std::int16_t>{0, 41}));
}

enum class Hood { kept, absent };

// The detail holds the ids as the instruction gave them: both of them, the first alone with bit 3,
// and nothing when the neighborhood is absent.
struct StopCase {
    const char* name;
    Hood hood;
    bhav::Instruction instruction;
    Outcome outcome;
    const char* message;
    const char* detail;
};

class RelationshipStops : public Relationship, public ::testing::WithParamInterface<StopCase> {};

// Each row is a get without flag bit 0, the form that otherwise grows a list and writes temp 0.
// The checks after the stop show that the operands are resolved before anything is created.
TEST_P(RelationshipStops, stopWithTheirReason) {
    const StopCase& c = GetParam();
    if (c.hood == Hood::absent) lot.world.setNeighborhood(nullptr);
    expectStop(lot.step(c.instruction), c.outcome, c.message, c.detail);
    EXPECT_TRUE(lot.world.objectRelationships.empty());
    EXPECT_TRUE(lot.world.relationshipsByPair.empty());
    EXPECT_EQ(lot.thread.temps[0], 99);
}

// An absent neighborhood is unsupported, while an id or GUID that leads nowhere is an error.
// Object 5 has GUID 0 and gets no neighbor even though record 7 holds GUID 0, so a zero GUID does
// not count as a match. Neighbor 9 and object 40 do not exist in the fixture.
INSTANTIATE_TEST_SUITE_P(
    Routing, RelationshipStops,
    ::testing::Values(StopCase{"neighborIdsWithoutTheNeighborhood", Hood::absent, relationshipOf(0, kNeighborIds, 5, 6),
                               Outcome::unsupported, "Relationship with neighbor ids needs the neighborhood", ""},
                      StopCase{"secondNeighborNotInTheSet", Hood::kept, relationshipOf(0, kNeighborIds, 5, 9),
                               Outcome::error, "neighbor not found", "5 9"},
                      StopCase{"firstNeighborNotInTheSet", Hood::kept, relationshipOf(0, kNeighborIds, 9, 6),
                               Outcome::error, "neighbor not found", "9 6"},
                      StopCase{"twoZoraWithoutTheNeighborhood", Hood::absent, relationshipOf(0, 0, 1, 2),
                               Outcome::unsupported, "Relationship between Zora needs the neighborhood", ""},
                      StopCase{"aZoraWithAGuidNoRecordHolds", Hood::kept, relationshipOf(0, 0, 1, 4), Outcome::error,
                               "Zora has no neighbor", "1 4"},
                      StopCase{"aZoraWithGuid0", Hood::kept, relationshipOf(0, 0, 5, 2), Outcome::error,
                               "Zora has no neighbor", "5 2"},
                      StopCase{"missingSecondObject", Hood::kept, relationshipOf(0, 0, 1, 40), Outcome::error,
                               "could not find object reference", "1 40"},
                      StopCase{"missingFirstObject", Hood::kept, relationshipOf(0, 0, 40, 1), Outcome::error,
                               "could not find object reference", "40 1"},
                      StopCase{"missingFirstObjectWithBit3", Hood::kept, relationshipOf(0, kFromFirstOnly, 40, 1),
                               Outcome::error, "could not find object reference", "40"}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

} // namespace
} // namespace wrn::test
