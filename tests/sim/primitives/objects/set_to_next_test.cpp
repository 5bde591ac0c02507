/*
 * Runs the Set to Next primitive one instruction at a time on a small test lot and checks which id
 * a search type gives, in what order, and what is left behind when it ends or fails. In the
 * walking searches the last id found, held in the stack object or a named operand, is the cursor:
 * a step reads it and writes the next id over it. walk() repeats such steps from 0 until one
 * answers false. Derived fixtures set up a crowd of objects or a neighborhood, and the expected
 * lists rely on their ids.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/placement/snap.h"
#include "sim/primitives/objects/set_to_next.h"
#include "sim/vm/opcodes.h"
#include "support/neighborhood_builder.h"
#include "support/primitive_harness.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using sim::SimObject;
namespace object_data = sim::object_data;

constexpr std::uint8_t kTemp = 8;
constexpr std::uint32_t kGuid = 0x00C0FFEE;
constexpr std::int32_t kOne = 65536;

std::uint8_t low(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::uint8_t high(int value) { return static_cast<std::uint8_t>((value >> 8) & 0xFF); }

class SetToNext : public ::testing::Test {
protected:
    SetToNext() { sim::vm_detail::installSetToNext(lot.vm.hooks); }

    // Set to Next of a type on the stack object, or with `temp` on that temp; bytes 8 to 12 the filter.
    StepAnswer next(std::uint8_t type, std::optional<std::uint8_t> temp = std::nullopt,
                    std::vector<std::uint8_t> filter = {}, std::uint32_t guid = 0, std::uint8_t local = 0) {
        // Bytes 0 to 3 hold the GUID, lowest byte first; byte 4 the type, with bit 7 set when the
        // result goes to the operand named by bytes 5 and 7; byte 6 the local's index. For type 0
        // on temp 3, byte 4 is 0x80, byte 5 is 8 and byte 7 is 3.
        bhav::Instruction instruction =
            instructionOf(sim::opcode::kSetToNext,
                          {low(guid), high(guid), low(guid >> 16), high(guid >> 16),
                           static_cast<std::uint8_t>(type | (temp ? 0x80 : 0)), kTemp, local, temp.value_or(0)});
        std::copy(filter.begin(), filter.end(), instruction.operands.begin() + 8);
        return lot.step(instruction);
    }
    std::int16_t& current(std::optional<std::uint8_t> temp = std::nullopt) {
        return temp ? lot.thread.temps[*temp] : lot.frame().stackObject;
    }

    // Every id a search gives from 0 until it answers false; the value written at the end is the last entry.
    std::vector<std::int16_t> walk(std::uint8_t type, std::vector<std::uint8_t> filter = {}, std::uint32_t guid = 0) {
        std::vector<std::int16_t> ids;
        current() = 0;
        // The cap ends the loop for a search that goes round without answering false, as type 8
        // does among the objects of a tile.
        for (int step = 0; step < 64; ++step) {
            StepAnswer answer = next(type, std::nullopt, filter, guid);
            EXPECT_FALSE(answer.stopped) << answer.message;
            ids.push_back(current());
            if (answer.stopped || !answer.branch) break;
        }
        return ids;
    }

    // Puts the object at the centre of tile (x, y), with 65536 units to a tile: x = 4 gives 4 *
    // 65536 + 32768 = 294912. Callers go on using the returned reference while they add more
    // objects.
    SimObject& placed(int x, int y, ObjectSpec spec = {}) {
        SimObject& object = lot.add(spec);
        sim::SnapTarget target;
        target.first = x * kOne + kOne / 2;
        target.second = y * kOne + kOne / 2;
        sim::snapTo(lot.world, object, target);
        return object;
    }
    SimObject& person(std::int16_t species = 0, std::uint32_t guid = 0) {
        SimObject& zora = lot.person(guid);
        zora.ensurePersonData()[186] = species;
        return zora;
    }

    PrimitiveHarness lot;
};

using Ids = std::vector<std::int16_t>;

TEST_F(SetToNext, WritesTheResultIntoTheOperandItNames) {
    SimObject& a = lot.add(ObjectSpec{});
    lot.thread.temps[3] = 0;
    StepAnswer answer = next(0, 3);
    EXPECT_TRUE(answer.branch);
    EXPECT_EQ(lot.thread.temps[3], a.id);
    EXPECT_EQ(lot.frame().stackObject, 0); // the stack object stays
    EXPECT_FALSE(next(0, 3).branch);
    EXPECT_EQ(lot.thread.temps[3], 0);
}

TEST_F(SetToNext, ReplacedOperandHooksSeeTheReadAndTheWrite) {
    SimObject& a = lot.add(ObjectSpec{});
    std::vector<std::string> accesses;
    lot.recordOperands(accesses);
    lot.thread.temps[3] = 0;
    EXPECT_TRUE(next(0, 3).branch);
    EXPECT_TRUE(next(0).branch);
    const std::string id = std::to_string(a.id);
    // An entry reads as r or w, operand kind, index and, for a write, the value: kind 8 is the
    // temps, 10 the stack object. Each of the two searches makes one read and one write, both
    // through the hooks.
    EXPECT_EQ(accesses, (std::vector<std::string>{"r8:3", "w8:3=" + id, "r10:0", "w10:0=" + id}));
    EXPECT_EQ(lot.thread.temps[3], a.id);
    EXPECT_EQ(lot.frame().stackObject, a.id);
}

// A global has no quick cell: the search reads and writes it through the operand model.
TEST_F(SetToNext, AResultOperandWithoutAQuickCellGoesThroughTheOperandModel) {
    constexpr std::uint8_t kGlobal = 6;
    SimObject& a = lot.add(ObjectSpec{});
    SimObject& b = lot.add(ObjectSpec{});
    lot.world.orderList({1, 2});
    const bhav::Instruction instruction = instructionOf(sim::opcode::kSetToNext, {0, 0, 0, 0, 0x80, kGlobal, 0, 2});
    lot.vm.globals[2] = 0;
    EXPECT_TRUE(lot.step(instruction).branch);
    EXPECT_EQ(lot.vm.globals[2], a.id);
    EXPECT_TRUE(lot.step(instruction).branch);
    EXPECT_EQ(lot.vm.globals[2], b.id);
    EXPECT_FALSE(lot.step(instruction).branch);
    EXPECT_EQ(lot.vm.globals[2], 0);
    EXPECT_EQ(lot.frame().stackObject, 0);
}

struct FilterCase {
    const char* name;
    // The first byte is a set of flags: 1 accepts objects marked in data 56, 4 accepts those with
    // data 107 set, and 2 asks for a compare, where the second byte is the object data index and
    // the fourth the value wanted. {2, 5, 0, 9, 0} therefore passes only objects whose data 5 is
    // 9.
    std::vector<std::uint8_t> filter;
    Ids visited; // of objects 1 to 5: plain, data 56 bit 0, data 56 bit 2, data 107 set, data 5 = 9
};

class SetToNextFilter : public SetToNext, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(SetToNextFilter, RefusesMarkedObjectsUnlessAsked) {
    const FilterCase& c = GetParam();
    for (int i = 0; i < 6; ++i)
        lot.add(ObjectSpec{});
    lot.world.find(2)->objectData[56] = 1;
    lot.world.find(3)->objectData[56] = 4;
    lot.world.find(4)->objectData[107] = 3;
    lot.world.find(5)->objectData[5] = 9;
    // Removed but still named in the order list below, so the walk must step over an id that has
    // no object.
    lot.world.remove(*lot.world.find(6)); // never passes
    lot.world.orderList({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(walk(0, c.filter), c.visited) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Flags, SetToNextFilter,
                         ::testing::Values(FilterCase{"plain", {}, Ids{1, 5, 0}},
                                           FilterCase{"data 56 accepted", {1}, Ids{1, 2, 3, 5, 0}},
                                           FilterCase{"data 107 accepted", {4}, Ids{1, 4, 5, 0}},
                                           FilterCase{"everything", {5}, Ids{1, 2, 3, 4, 5, 0}},
                                           FilterCase{"data 5 must be 9", {2, 5, 0, 9, 0}, Ids{5, 0}},
                                           FilterCase{"data 5 must be 0", {7, 5, 0, 0, 0}, Ids{1, 2, 3, 4, 0}}));

// A type 0 search stops with an error on an index past the object data; the type 8 search further
// down reads such an entry as 0 instead.
TEST_F(SetToNext, ACompareIndexPastTheObjectDataStops) {
    lot.add(ObjectSpec{});
    StepAnswer answer = next(0, std::nullopt, {2, 128, 0, 0, 0});
    EXPECT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, Outcome::error);
    EXPECT_EQ(answer.message, "object data index out of range");
}

// Ids 1 to 8 in the list order 5, 3, 8, 1, 6, 2, 4, 7; 4 is removed.
class ObjectSearches : public SetToNext {
protected:
    // Ids follow the order of these calls and the tests name objects by id, so inserting one
    // shifts those after it. The order list differs from id order to tell the two kinds of walk
    // apart: type 0 starts at 5, type 40 at 1.
    ObjectSearches() {
        person();                                       // 1 human
        person(1);                                      // 2 a dog
        lot.add(ObjectSpec{.guid = kGuid});             // 3
        person(0);                                      // 4 removed
        lot.add(ObjectSpec{.kind = 13});                // 5 a car
        person(3);                                      // 6
        lot.add(ObjectSpec{.kind = 18, .guid = kGuid}); // 7 another car
        person(2);                                      // 8
        lot.world.remove(*lot.world.find(4));
        lot.world.orderList({5, 3, 8, 1, 6, 2, 4, 7});
        sim::ObjectType type;
        type.definition.words.assign(16, 0);
        type.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(kGuid);
        type.definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(kGuid >> 16);
        lot.code.addType(type);
    }
};

TEST_F(ObjectSearches, TypeZeroFollowsTheCreationOrder) { EXPECT_EQ(walk(0), (Ids{5, 3, 8, 1, 6, 2, 7, 0})); }

// Object 4 was human too but is removed, which leaves 1. Starting from 8, the search does not go
// round to 1; it writes 0 and answers false.
TEST_F(ObjectSearches, TypeOneGivesHumansByIdWithoutWrapping) {
    EXPECT_EQ(walk(1), (Ids{1, 0}));
    current() = 8;
    EXPECT_FALSE(next(1).branch);
    EXPECT_EQ(current(), 0);
}

// The marks set here pick out the results: type 6 compares data 59 with parameter 0, type 25 data
// 29 with temp 0, and type 33 takes the object whose definition word 28 is set. Types 40 to 45 go
// by species in id order: all persons, non-humans, species 1 or 2, then 1, 2 and 3 alone.
TEST_F(ObjectSearches, TablesOfObjectSearches) {
    lot.world.find(3)->objectData[59] = 4;
    lot.world.find(7)->objectData[59] = 4;
    lot.world.find(5)->objectData[29] = 2;
    lot.world.find(8)->objectData[29] = 2;
    lot.world.find(1)->definition.words.resize(80);
    lot.world.find(1)->definition.words[28] = 1;
    lot.frame().params = {4};
    struct Case {
        std::uint8_t type;
        Ids ids;
    };
    for (const Case& c : {Case{2, {5, 3, 7, 0}}, Case{6, {3, 7, 0}}, Case{16, {5, 7, 0}}, Case{25, {5, 8, 0}},
                          Case{33, {1, 0}}, Case{40, {1, 2, 6, 8, 0}}, Case{41, {2, 6, 8, 0}}, Case{42, {2, 8, 0}},
                          Case{43, {2, 0}}, Case{44, {8, 0}}, Case{45, {6, 0}}}) {
        lot.thread.temps[0] = 2;
        EXPECT_EQ(walk(c.type), c.ids) << int(c.type);
    }
    lot.thread.temps[0] = 4; // type 12 reads its category from temp 0
    EXPECT_EQ(walk(12), (Ids{3, 7, 0}));
    lot.frame().params.clear(); // type 6 without parameters looks for 0
    EXPECT_EQ(walk(6), (Ids{5, 8, 1, 6, 2, 0}));
}

TEST_F(ObjectSearches, GuidSearchesNeedTheType) {
    EXPECT_EQ(walk(4, {}, kGuid), (Ids{3, 7, 0}));
    // Type 18 takes the GUID from temps: the low half in temp 0, 0xFFEE stored as -18, and the
    // high half in temp 1, 0x00C0.
    lot.thread.temps[0] = static_cast<std::int16_t>(kGuid);
    lot.thread.temps[1] = static_cast<std::int16_t>(kGuid >> 16);
    EXPECT_EQ(walk(18), (Ids{3, 7, 0}));
    // With no type of that GUID the step answers false and leaves the operand alone, unlike a
    // search that runs out, which writes 0. Putting 0x0BAD in temp 1 makes type 18 ask for
    // 0x0BADFFEE, with the same outcome.
    current() = 5;
    StepAnswer untyped = next(4, std::nullopt, {}, 0x0BADBAD0);
    EXPECT_FALSE(untyped.branch);
    EXPECT_EQ(current(), 5);
    lot.thread.temps[1] = 0x0BAD;
    EXPECT_FALSE(next(18).branch);
    EXPECT_EQ(current(), 5);
}

// Type 8 goes round instead of ending: from b it skips the marked c, gives d, then a, and comes
// back to b. An object alone on its tile is given back with true, so these checks step by hand
// rather than with walk().
TEST_F(SetToNext, TypeEightGoesRoundTheObjectsOnATile) {
    SimObject& a = placed(4, 4);
    SimObject& elsewhere = placed(5, 4);
    SimObject& b = placed(4, 4);
    SimObject& c = placed(4, 4);
    c.objectData[56] = 1; // filtered out
    SimObject& d = placed(4, 4);
    d.objectData[5] = 7;
    current() = b.id;
    EXPECT_TRUE(next(8).branch);
    EXPECT_EQ(current(), d.id);
    EXPECT_TRUE(next(8).branch);
    EXPECT_EQ(current(), a.id); // wraps
    EXPECT_TRUE(next(8).branch);
    EXPECT_EQ(current(), b.id);
    current() = elsewhere.id; // alone on its tile
    EXPECT_TRUE(next(8).branch);
    EXPECT_EQ(current(), elsewhere.id);
    current() = a.id; // a compare past the object data reads 0
    EXPECT_TRUE(next(8, std::nullopt, {2, 200, 0, 0, 0}).branch);
    EXPECT_EQ(current(), b.id);
    current() = a.id;
    EXPECT_TRUE(next(8, std::nullopt, {2, 5, 0, 7, 0}).branch);
    EXPECT_EQ(current(), d.id);

    current() = 0;
    EXPECT_FALSE(next(8).branch);
    SimObject& unplaced = lot.add(ObjectSpec{});
    current() = unplaced.id;
    EXPECT_FALSE(next(8).branch);
    EXPECT_EQ(current(), unplaced.id);
    a.objectData[42] = 0x2000;
    current() = a.id;
    StepAnswer refused = next(8);
    EXPECT_TRUE(refused.stopped);
    EXPECT_EQ(refused.message, "could not find object reference");
    EXPECT_EQ(refused.detail, std::to_string(a.id));
}

// The parts get ids 1, 2, 4 and 5, with 3 in another group. Once 4 is removed, the walk from 2
// goes down to 1, round to 5 and back to 2, answering true throughout. Starting from an object
// that is no part gives false and 0.
TEST_F(SetToNext, TypeThreeWalksTheMultiTileGroupDownward) {
    std::vector<SimObject*> parts;
    for (int i = 0; i < 4; ++i) {
        parts.push_back(&lot.add(ObjectSpec{.multiTile = 1}));
        if (i == 1) lot.add(ObjectSpec{.multiTile = 1}); // a part of another group
    }
    for (SimObject* part : parts)
        part->objectData[object_data::kGroup] = parts.front()->id;
    lot.world.removeOne(*parts[2]);
    current() = parts[1]->id;
    std::vector<std::int16_t> visited;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(next(3).branch);
        visited.push_back(current());
    }
    EXPECT_EQ(visited, (Ids{parts[0]->id, parts[3]->id, parts[1]->id, parts[0]->id}));
    SimObject& alone = lot.add(ObjectSpec{.multiTile = 1});
    current() = alone.id;
    EXPECT_TRUE(next(3).branch);
    EXPECT_EQ(current(), alone.id); // its own group: back to itself
    SimObject& plain = lot.add(ObjectSpec{});
    current() = plain.id;
    EXPECT_FALSE(next(3).branch);
    EXPECT_EQ(current(), 0);
}

TEST_F(SetToNext, TypeNineVisitsTheFourTilesAroundTheLocalsObject) {
    SimObject& centre = placed(10, 10);
    SimObject& east = placed(11, 10);
    SimObject& eastLater = placed(11, 10);
    SimObject& west = placed(9, 10);
    SimObject& otherRoom = placed(10, 11);
    otherRoom.objectData[object_data::kRoom] = 5;
    SimObject& north = placed(10, 9);
    placed(11, 11); // a diagonal is not beside
    (void)eastLater;
    // Type 9 takes its centre from the local named in byte 6, here local 2, not from the result
    // operand. A neighbouring tile yields one object: eastLater shares a tile with east and does
    // not appear.
    lot.frame().locals[2] = centre.id;
    std::vector<std::int16_t> visited;
    current() = 0;
    for (int i = 0; i < 5; ++i) {
        StepAnswer answer = next(9, std::nullopt, {}, 0, 2);
        ASSERT_FALSE(answer.stopped) << answer.message;
        if (!answer.branch) break;
        visited.push_back(current());
    }
    EXPECT_EQ(visited, (Ids{east.id, west.id, north.id}));
    EXPECT_EQ(current(), north.id); // nothing written after the fourth tile

    // Index 9 lies past the frame's locals. An id in the local that names no object, 99, is a
    // different error; a centre without a place is no error and just answers false.
    StepAnswer pastLocals = next(9, std::nullopt, {}, 0, 9);
    EXPECT_EQ(pastLocals.message, "stack number out of range");
    EXPECT_EQ(pastLocals.detail, "9");
    lot.frame().locals[2] = 99;
    StepAnswer missing = next(9, std::nullopt, {}, 0, 2);
    EXPECT_EQ(missing.message, "reference to tree parameter when no parameter exists");
    EXPECT_EQ(missing.detail, "99");
    SimObject& unplaced = lot.add(ObjectSpec{});
    lot.frame().locals[2] = unplaced.id;
    current() = 0;
    EXPECT_FALSE(next(9, std::nullopt, {}, 0, 2).branch);
}

// Neighbors 2 (human, family 7), 4 (a cat, family 7, on the lot), 5 (human, unlinked), 9 (species 3).
class NeighborSearches : public SetToNext {
protected:
    // Neighbor 4 and the person on the lot share GUID 0x1004, which is what links them. The other
    // neighbors have no object here, so object filters do not reach them.
    NeighborSearches() {
        hood.neighbor(2, 0x1002, personData(0, 7));
        hood.neighbor(4, 0x1004, personData(2, 7));
        hood.neighbor(5, 0x1005, personData(0, 1));
        hood.neighbor(9, 0x1009, personData(3, 1));
        onLot = &person(2, 0x1004);
    }
    static std::vector<std::int16_t> personData(std::int16_t species, std::int16_t family) {
        std::vector<std::int16_t> data(231, 0);
        data[186] = species;
        data[61] = family;
        return data;
    }
    // Called once a test has filled hood; without it the world has no neighborhood and the
    // neighbor searches stop as unsupported.
    void share() { lot.world.setNeighborhood(hood.share()); }

    NeighborhoodBuilder hood;
    SimObject* onLot = nullptr;
};

TEST_F(NeighborSearches, GoByIdAndFilterTheOnesOnTheLot) {
    share();
    // Type 17 compares this with the family, giving 2 and 4. Types 46 to 51 repeat the species
    // choices of 40 to 45 for neighbors, so 49, species 1, finds none and yields just the closing
    // 0.
    lot.thread.temps[0] = 7;
    struct Case {
        std::uint8_t type;
        Ids ids;
    };
    for (const Case& c : {Case{5, {2, 5, 0}}, Case{17, {2, 4, 0}}, Case{46, {2, 4, 5, 9, 0}}, Case{47, {4, 9, 0}},
                          Case{48, {4, 0}}, Case{49, {0}}, Case{50, {4, 0}}, Case{51, {9, 0}}})
        EXPECT_EQ(walk(c.type), c.ids) << int(c.type);
    onLot->objectData[56] = 1;
    EXPECT_EQ(walk(46), (Ids{2, 5, 9, 0}));
}

TEST_F(NeighborSearches, RelationshipsOfTheNeighborInTemp0) {
    // Keyed by the pair of neighbors, from and to. Type 35 passes targets whose first value is
    // above temp 1: with 2 that lets through 10 and 40, not -3.
    hood.saved.relationships[{2, 4}] = {10, 0x0001, 0, 1};
    hood.saved.relationships[{2, 5}] = {-3, 0x8002};
    hood.saved.relationships[{2, 9}] = {40, 0x0002, 0, 0};
    share();
    lot.thread.temps[0] = 2;
    lot.thread.temps[1] = 2;
    EXPECT_EQ(walk(28), (Ids{4, 0}));
    EXPECT_EQ(walk(36), (Ids{5, 9, 0}));
    EXPECT_EQ(walk(35), (Ids{4, 9, 0})); // temp 1 below the first value
    lot.thread.temps[1] = -2;            // no relationship counts below 0: temp 0 itself passes, 5 (-3) not
    EXPECT_EQ(walk(35), (Ids{2, 4, 9, 0}));
    EXPECT_EQ(walk(39), (Ids{4, 9, 0})); // 5's value 1 has bit 15
    lot.thread.temps[0] = 3;
    StepAnswer missing = next(28);
    EXPECT_TRUE(missing.stopped);
    EXPECT_EQ(missing.outcome, Outcome::error);
    EXPECT_EQ(missing.message, "neighbor not found");
    EXPECT_EQ(missing.detail, "3");
}

TEST_F(NeighborSearches, EveryNeighborSearchNeedsTheNeighborhood) {
    for (std::uint8_t type : {5, 7, 15, 17, 21, 22, 23, 28, 31, 35, 36, 39, 46, 47, 51}) {
        StepAnswer answer = next(type);
        EXPECT_TRUE(answer.stopped) << int(type);
        EXPECT_EQ(answer.outcome, Outcome::unsupported) << int(type);
        EXPECT_EQ(answer.message, "Set to Next needs the neighborhood") << int(type);
        EXPECT_EQ(answer.detail, sim::vm_detail::hex(type, 2)) << int(type);
    }
}

TEST_F(NeighborSearches, TypeSevenMatchesTheNeighborsType) {
    // Words 70 and 71 hold a template's GUID, low half first; a neighbor matches by its type's own
    // GUID or by this one. Asking for 0x7000 therefore finds 2 and 9.
    auto addType = [&](std::uint32_t guid, std::uint16_t kind, std::uint32_t templateGuid = 0) {
        sim::ObjectType type;
        type.definition.words.assign(80, 0);
        type.definition.words[sim::kKindWord] = kind;
        type.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(guid);
        type.definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(guid >> 16);
        type.definition.words[70] = static_cast<std::uint16_t>(templateGuid);
        type.definition.words[71] = static_cast<std::uint16_t>(templateGuid >> 16);
        lot.code.addType(type);
    };
    addType(0x1002, 2, 0x7000);
    addType(0x1004, 17); // passed over
    addType(0x1009, 2, 0x7000);
    addType(0x7000, 16);
    share();
    lot.world.familyTreeOnly.insert(5);
    EXPECT_EQ(walk(7, {}, 0x1009), (Ids{9, 0}));
    EXPECT_EQ(walk(7, {}, 0x7000), (Ids{2, 9, 0}));
    current() = 0;
    EXPECT_FALSE(next(7, std::nullopt, {}, 0x0BAD).branch);
    EXPECT_EQ(current(), 2); // the first visited is written before the type is looked up
}

TEST_F(NeighborSearches, FamilyTiesOfTheNeighborInTemp0) {
    // A tie is a kind and a neighbor id. Type 21 follows kinds 0 and 1, in that order though 1 is
    // stored first; 22 follows kind 3 and skips 77, which is no neighbor; 23 follows kind 4 and 31
    // kind 2.
    hood.saved.familyTies[2] = {{1, 4}, {0, 9}, {3, 5}, {3, 77}, {3, 9}, {4, 4}, {2, 5}};
    hood.saved.familyTies[9] = {{2, 88}};
    share();
    lot.thread.temps[0] = 2;
    EXPECT_EQ(walk(21), (Ids{9, 4, 0}));
    EXPECT_EQ(walk(22), (Ids{5, 9, 0}));
    EXPECT_EQ(walk(23), (Ids{4, 0}));
    current() = 0;
    EXPECT_TRUE(next(31).branch);
    EXPECT_EQ(current(), 5);
    lot.thread.temps[0] = 9; // its tie 2 names no neighbor
    current() = 3;
    EXPECT_FALSE(next(31).branch);
    EXPECT_EQ(current(), 3);
    lot.thread.temps[0] = 4; // no ties entry
    EXPECT_FALSE(next(21).branch);
    EXPECT_EQ(current(), 3);
}

TEST_F(SetToNext, TypeThirtyTwoListsRelationshipTargetsAboveTemp1) {
    SimObject& of = lot.add(ObjectSpec{});
    // The second value is compared with temp 1 as unsigned, so 10 and -1 pass a temp of 5 while 3
    // does not; target 8 has no second value and is left out. The targets need not be objects on
    // the lot. The end writes -1, not 0.
    lot.world.objectRelationships[{of.id, 5}] = {0, 10};
    lot.world.objectRelationships[{of.id, 6}] = {0, -1}; // 65535 unsigned
    lot.world.objectRelationships[{of.id, 7}] = {0, 3};
    lot.world.objectRelationships[{of.id, 8}] = {0};
    lot.thread.temps[0] = of.id;
    lot.thread.temps[1] = 5;
    current() = 0;
    std::vector<std::int16_t> ids;
    while (next(32).branch)
        ids.push_back(current());
    EXPECT_EQ(ids, (Ids{5, 6}));
    EXPECT_EQ(current(), -1);
    lot.thread.temps[0] = 99;
    current() = 4;
    EXPECT_FALSE(next(32).branch);
    EXPECT_EQ(current(), 4);
}

TEST_F(SetToNext, LotsTypesAndAnswers) {
    NeighborhoodBuilder hood;
    hood.saved.lotTypes = {{3, 0}, {8, 0}, {12, 1}};
    hood.neighbor(6, 0x6000);
    lot.world.setNeighborhood(hood.share());
    EXPECT_EQ(walk(11), (Ids{3, 8, 12, 0}));
    current() = 5; // not a lot of the list
    EXPECT_FALSE(next(11).branch);
    EXPECT_EQ(current(), 0);

    SimObject& zora = person();
    SimObject& thing = lot.add(ObjectSpec{});
    // These types only answer and leave the operand as it was: 26 whether the object exists, 29
    // whether the neighbor does, 30 whether the object is a person. The int16 conversions give the
    // tuples one type, which the braced list needs.
    for (auto [type, id, answer] : {std::tuple{26, thing.id, true}, std::tuple{26, std::int16_t{99}, false},
                                    std::tuple{29, std::int16_t{6}, true}, std::tuple{29, std::int16_t{7}, false},
                                    std::tuple{30, zora.id, true}, std::tuple{30, thing.id, false}}) {
        current() = id;
        EXPECT_EQ(next(static_cast<std::uint8_t>(type)).branch, answer) << type << " " << id;
        EXPECT_EQ(current(), id);
    }
}

// Type 38 walks the list of type GUIDs, matching words 75 and 76 against temps 0 and 1, where -1
// accepts anything. It gives the position and puts the GUID's halves in temps 2 and 3, low first.
// The entry without a type takes position 3, so the second match is 4. Unlike type 0, running out
// leaves the operand unchanged.
TEST_F(SetToNext, TypeThirtyEightCountsPositionsFromOne) {
    auto addType = [&](std::uint32_t guid, std::uint16_t category, std::uint16_t subcategory) {
        sim::ObjectType type;
        type.definition.words.assign(77, 0);
        type.definition.words[sim::kGuidLowWord] = static_cast<std::uint16_t>(guid);
        type.definition.words[sim::kGuidHighWord] = static_cast<std::uint16_t>(guid >> 16);
        type.definition.words[75] = category;
        type.definition.words[76] = subcategory;
        lot.code.addType(type);
    };
    addType(0x00010001, 4, 1);
    addType(0x00010002, 5, 1);
    lot.code.typeGuids.push_back(0x0BADBAD0); // listed without a type
    addType(0x00010003, 4, 2);
    lot.thread.temps[0] = 4;
    lot.thread.temps[1] = -1;
    current() = 0;
    EXPECT_TRUE(next(38).branch);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(lot.thread.temps[2], 1);
    EXPECT_EQ(lot.thread.temps[3], 1);
    EXPECT_TRUE(next(38).branch);
    EXPECT_EQ(current(), 4);
    EXPECT_EQ(lot.thread.temps[2], 3);
    EXPECT_FALSE(next(38).branch);
    EXPECT_EQ(current(), 4);
    lot.thread.temps[1] = 1;
    current() = -5;
    EXPECT_TRUE(next(38).branch);
    EXPECT_EQ(current(), 1);
    lot.thread.temps[0] = -1; // any typed GUID
    EXPECT_TRUE(next(38).branch);
    EXPECT_EQ(current(), 2);
    current() = 32767;
    EXPECT_FALSE(next(38).branch);
}

TEST_F(SetToNext, JobObjectsOfAZoraAndANeighbor) {
    sim::ObjectType job;
    job.definition.words.assign(16, 0);
    job.definition.words[sim::kGuidLowWord] = 0x0002;
    job.definition.words[sim::kGuidHighWord] = 0x0001;
    lot.code.addType(job);
    SimObject& zora = person(0, 0x5000);
    // Person data 90 and 89 are the high and low half of the job's GUID: 1 and 2 make 0x00010002.
    // Type 14 takes a person's id from the operand and overwrites it with the object's, so the id
    // is set again before the next step.
    zora.ensurePersonData()[90] = 1;
    zora.ensurePersonData()[89] = 2;
    SimObject& jobObject = lot.add(ObjectSpec{.guid = 0x00010002});
    current() = zora.id;
    EXPECT_TRUE(next(14).branch);
    EXPECT_EQ(current(), jobObject.id);
    lot.world.remove(jobObject);
    current() = zora.id;
    // A known type with no object on the lot still answers true, with 0; a GUID without a type
    // answers false and writes nothing.
    EXPECT_TRUE(next(14).branch);
    EXPECT_EQ(current(), 0);
    zora.ensurePersonData()[89] = 3; // no such type
    current() = zora.id;
    EXPECT_FALSE(next(14).branch);
    EXPECT_EQ(current(), zora.id);
    SimObject& thing = lot.add(ObjectSpec{});
    current() = thing.id;
    EXPECT_EQ(next(14).message, "object referred to must be a person");

    NeighborhoodBuilder hood;
    std::vector<std::int16_t> data(231, 0);
    data[90] = 1;
    data[89] = 2;
    hood.neighbor(3, 0x3000, data);
    lot.world.setNeighborhood(hood.share());
    SimObject& again = lot.add(ObjectSpec{.guid = 0x00010002});
    current() = 3;
    EXPECT_TRUE(next(15).branch);
    EXPECT_EQ(current(), again.id);
    current() = 4;
    StepAnswer missing = next(15);
    EXPECT_EQ(missing.message, "neighbor not found");
    EXPECT_EQ(missing.detail, "4");
}

TEST_F(SetToNext, TypeTwentyFourWalksMesViewList) {
    SimObject& me = person();
    lot.setMe(me);
    sim::SnapTarget target;
    target.first = 10 * kOne + kOne / 2;
    target.second = 10 * kOne + kOne / 2;
    sim::snapTo(lot.world, me, target);
    SimObject& ahead = placed(10, 9);
    SimObject& beside = placed(11, 10);
    SimObject& filtered = placed(9, 10);
    filtered.objectData[56] = 4;
    lot.thread.temps[0] = 2;
    EXPECT_EQ(walk(24), (Ids{ahead.id, beside.id, 0}));
    EXPECT_FALSE(me.inViewStale);
    // The filter is applied while walking, not when the list is made: the marked object is in
    // inView yet was not given. The first search makes the list and the second reuses it, which is
    // why the object at (10, 8) does not appear.
    EXPECT_EQ(me.inView, (Ids{ahead.id, beside.id, filtered.id}));
    placed(10, 8); // not seen until the list is made again
    EXPECT_EQ(walk(24), (Ids{ahead.id, beside.id, 0}));
    current() = 77; // not in the list
    EXPECT_FALSE(next(24).branch);
    EXPECT_EQ(current(), 0);

    me.x = sim::kNoPlace;
    current() = 5;
    EXPECT_FALSE(next(24).branch);
    EXPECT_EQ(current(), 5);
    SimObject& thing = lot.add(ObjectSpec{});
    lot.setMe(thing);
    EXPECT_EQ(next(24).message, "object referred to must be a person");
}

TEST_F(SetToNext, UnbuiltTypesStopWithoutWriting) {
    // 127 is the highest type the byte can carry, since bit 7 marks a named result operand.
    for (int type : {10, 13, 19, 20, 27, 34, 37, 52, 99, 127}) {
        current() = 7;
        StepAnswer answer = next(static_cast<std::uint8_t>(type));
        EXPECT_TRUE(answer.stopped) << type;
        EXPECT_EQ(answer.outcome, Outcome::unsupported) << type;
        EXPECT_EQ(answer.message, "Set to Next search type not implemented") << type;
        EXPECT_EQ(answer.detail, sim::vm_detail::hex(static_cast<std::uint32_t>(type), 2)) << type;
        EXPECT_EQ(current(), 7) << type;
    }
    EXPECT_EQ(next(10).detail, "0x0A");
}

} // namespace
} // namespace wrn::test
