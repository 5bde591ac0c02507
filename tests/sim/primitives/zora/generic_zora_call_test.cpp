/*
 * Exercises the Generic Zora Call primitive, whose operand byte picks the operation, and pins what
 * the codes tested here answer, write and refuse. Most tests set up the lot, the stack object and
 * the thread's temps, step one instruction through call(), then compare the answer or stop
 * together with the world state it left. GenericZoraCall holds the shared neighborhood, and the
 * fixtures derived from it add lot rectangles, a recording footprint callback, or a thread that
 * can sleep. The load character code needs that last one, because its wait spans several runs of a
 * whole tree. Callbacks are installed on the world or the VM hooks before the call and record
 * their arguments, so a test can also prove that nothing was asked.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/sim_object.h"
#include "sim/rooms/wall_tiles.h"
#include "sim/vm/opcodes.h"
#include "sim/wants/want_refill.h"
#include "support/neighborhood_builder.h"
#include "support/room_map_builder.h"
#include "support/zora_primitive_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::int16_t kMeNeighbor = 5;
constexpr std::int16_t kOtherNeighbor = 6;
constexpr std::uint32_t kOtherGuid = 0x5A0A0002;

// Positions are 16.16 fixed point, so 5.5 tiles become 360448. Rounding rather than truncating
// matters for values with no exact form: 5.8 gives 380109, not 380108.
std::int32_t fixed(double tiles) { return static_cast<std::int32_t>(std::lround(tiles * 65536.0)); }

bhav::Instruction genericCall(std::uint8_t code) { return instructionOf(sim::opcode::kGenericZoraCall, {code}); }

// Me (id 1) is a person whose GUID neighbor 5 holds; neighbor 6 has no Zora on the lot until a test makes one.
class GenericZoraCall : public ZoraPrimitives {
protected:
    GenericZoraCall() {
        // Both neighbors must be in the builder before share() hands the neighborhood to the
        // world. Tests that edit hood.saved later call setNeighborhood again for the same reason.
        hood.neighbor(kMeNeighbor, kZoraGuid);
        hood.neighbor(kOtherNeighbor, kOtherGuid);
        lot.world.setNeighborhood(hood.share());
    }

    StepAnswer call(std::uint8_t code) { return lot.step(genericCall(code)); }
    // Returns a reference into the thread that call() steps, so a write here is an input of the
    // next call and a read afterwards sees its result.
    std::array<std::int16_t, 8>& temps() { return lot.thread.temps; }

    NeighborhoodBuilder hood;
};

TEST_F(GenericZoraCall, noOpCodesAnswerTrueAndChangeNothing) {
    sim::SimObject& lamp = lot.add(ObjectSpec{.guid = 0x100});
    lot.setStack(lamp.id);
    // Eight different values, so a write to one temp or a swap of two shows up.
    temps() = {1, 2, 3, 4, 5, 6, 7, 8};
    lot.vm.globals[3] = 9;
    // Emptied after the setup, so that an id found here later can only come from the calls below.
    lot.world.changedIds.clear();
    for (std::uint8_t code : {1, 2, 3, 18, 24, 28, 30, 31, 37, 40, 41, 42, 44, 51}) {
        SCOPED_TRACE(int{code});
        // Taken by value before each call. A reference would follow the change it is meant to
        // detect.
        const std::array<std::int16_t, 128> objectData = me->objectData;
        expectAnswer(call(code), true);
        EXPECT_EQ(temps(), (std::array<std::int16_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(lot.vm.globals[3], 9);
        EXPECT_EQ(me->objectData, objectData);
        EXPECT_TRUE(lot.world.genericCallList.empty());
        EXPECT_TRUE(lot.world.changedIds.empty());
        EXPECT_EQ(lot.world.neighborhoodCopy, nullptr);
        EXPECT_TRUE(lot.world.familyTreeOnly.empty());
    }
}

TEST_F(GenericZoraCall, codesWithoutARowStopAsNotImplemented) {
    // The detail is the code as two upper-case hex digits, so 5 reads 0x05 with its leading zero.
    for (auto [code, detail] : {std::pair<std::uint8_t, const char*>{5, "0x05"}, {0xFF, "0xFF"}, {7, "0x07"}}) {
        SCOPED_TRACE(detail);
        expectStop(call(code), Outcome::unsupported, "Generic Zora Call not implemented", detail);
    }
}

// Code 47 has no false answer: a person gets true, and the lamp gets the same stop as a code
// without a row, with 0x2F as detail.
TEST_F(GenericZoraCall, isAPersonStopsForAnythingElse) {
    expectAnswer(call(47), true);
    lot.setMe(lot.add(ObjectSpec{.guid = 0x100}));
    expectStop(call(47), Outcome::unsupported, "Generic Zora Call not implemented", "0x2F");
}

// Temp 0 matters only when me is a person: 0 answers true and 3 stops. For the lamp both values
// answer false, so the person check has to come before the look at temp 0.
TEST_F(GenericZoraCall, personTestStopsOnlyForAPersonWithTempZeroSet) {
    struct Case {
        bool person;
        std::int16_t temp0;
        bool stops;
        bool answer;
    };
    // Kept aside so that a row can make the person me again after another row used the lamp.
    sim::SimObject* zora = me;
    sim::SimObject& lamp = lot.add(ObjectSpec{.guid = 0x100});
    for (Case row : {Case{true, 3, true, false}, Case{true, 0, false, true}, Case{false, 3, false, false},
                     Case{false, 0, false, false}}) {
        SCOPED_TRACE(std::to_string(row.person) + " " + std::to_string(row.temp0));
        lot.setMe(row.person ? *zora : lamp);
        temps()[0] = row.temp0;
        if (row.stops)
            expectStop(call(60), Outcome::unsupported, "Generic Zora Call not implemented", "0x3C");
        else
            expectAnswer(call(60), row.answer);
    }
}

// The list keeps order and duplicates. Unmarking takes out one entry, the earliest: from 7, me, 8,
// me it leaves 7, 8, me, so two marks need two unmarks.
TEST_F(GenericZoraCall, markingTwiceListsMeTwiceAndUnmarkingDropsTheFirst) {
    expectAnswer(call(10), true);
    expectAnswer(call(10), true);
    EXPECT_EQ(lot.world.genericCallList, (std::vector<std::int16_t>{me->id, me->id}));
    lot.world.genericCallList = {7, me->id, 8, me->id};
    expectAnswer(call(11), true);
    EXPECT_EQ(lot.world.genericCallList, (std::vector<std::int16_t>{7, 8, me->id}));
    // Unmarking when me is not listed still answers true and leaves the other ids alone.
    lot.world.genericCallList = {7};
    expectAnswer(call(11), true);
    EXPECT_EQ(lot.world.genericCallList, std::vector<std::int16_t>{7});
}

TEST_F(GenericZoraCall, objectGoesTellsTheZoraAlsoOfARemovedStackObject) {
    std::vector<std::pair<std::int16_t, std::int16_t>> told; // (Zora, object)
    lot.vm.hooks.forgetObject = [&told](sim::SimObject& zora, std::int16_t id) {
        told.emplace_back(zora.id, id);
        // The hook says false while the call is expected to answer true, so the hook's result must
        // not become the answer.
        return false;
    };
    sim::SimObject& lamp = lot.add(ObjectSpec{.guid = 0x100});
    // Removal does not make the id unknown to code 13: the removed lamp is still reported, whereas
    // id 99, which was not added here, stops the call. Compare code 33, which refuses a removed
    // object.
    lot.world.removeOne(lamp);
    lot.setStack(lamp.id);
    expectAnswer(call(13), true);
    EXPECT_EQ(told, (std::vector<std::pair<std::int16_t, std::int16_t>>{{me->id, lamp.id}}));

    lot.setStack(99);
    expectStop(call(13), Outcome::error, "stack object does not exist", "99");
}

TEST_F(GenericZoraCall, footprintChangedNeedsALiveStackObject) {
    sim::SimObject& lamp = lot.add(ObjectSpec{.guid = 0x100});
    lot.setStack(lamp.id);
    lot.world.changedIds.clear();
    expectAnswer(call(33), true);
    EXPECT_TRUE(lot.world.changedIds.contains(lamp.id));

    lot.world.removeOne(lamp);
    // The successful call above left the lamp's id in the set. Without this the last check would
    // see that old entry.
    lot.world.changedIds.clear();
    expectStop(call(33), Outcome::error, "stack object does not exist", std::to_string(lamp.id));
    EXPECT_FALSE(lot.world.changedIds.contains(lamp.id));
}

TEST_F(GenericZoraCall, communityLotsCountIntoTempZero) {
    // Only type 1 counts. Lots 1 and 4 have it, lots 2 and 5 have types 0 and 9, so the result is
    // 2.
    hood.saved.lotTypes = {{1, 1}, {2, 0}, {4, 1}, {5, 9}};
    lot.world.setNeighborhood(hood.share());
    expectAnswer(call(27), true);
    EXPECT_EQ(temps()[0], 2);

    lot.world.setNeighborhood(nullptr);
    // A value other than 0, to prove that the call writes the zero when there is no neighborhood
    // instead of leaving temp 0 as it was.
    temps()[0] = 7;
    expectAnswer(call(27), true);
    EXPECT_EQ(temps()[0], 0);
}

// The other Zora stands first 0.3 tiles away, which forbids idling, then 2 tiles away, which
// allows it. The exact limit between the two is not fixed by this test.
TEST_F(GenericZoraCall, mayIdleHereKeepsClearOfStandingZora) {
    me->x = fixed(5.5);
    me->y = fixed(5.5);
    sim::SimObject& other = lot.person(kOtherGuid);
    other.x = fixed(5.5);
    other.y = fixed(5.8);
    expectAnswer(call(43), false);
    other.y = fixed(7.5);
    expectAnswer(call(43), true);
}

TEST_F(GenericZoraCall, wallInFrontWritesTheRoomsLowHalf) {
    me->x = fixed(2.5);
    me->y = fixed(2.8);
    me->objectData[sim::object_data::kDirection] = 4; // along +y, toward the wall at y = 3
    // Without a wall the answer is false and temp 1 must keep this 9. It is written only when a
    // wall is found.
    temps()[1] = 9;
    expectAnswer(call(52), false);
    EXPECT_EQ(temps()[1], 9);

    auto walls = std::make_shared<sim::WallTiles>();
    walls->add(0, 0, 3, 10, 3);
    lot.world.walls = walls;
    // Temps hold 16 bits, so of room 0x10005 only the low half, 5, arrives. The room is set on
    // tile (2, 2), where me stands at (2.5, 2.8), so it is read on me's side of the wall.
    lot.world.roomMap = RoomMapBuilder(8, 8).tile(0, 2, 2, 0x10005).build();
    expectAnswer(call(52), true);
    EXPECT_EQ(temps()[1], 5);
}

TEST_F(GenericZoraCall, setUpFlagsMarkMe) {
    std::array<std::int16_t, 128>& data = me->objectData;
    // The starting bit 0x0100 tells setting bits from storing a value. Entry 40 ends as 0x2120,
    // the old bit plus 0x2020, and entries 4, 42 and 43 keep it too, while 23, 30, 49 and 78 lose
    // it because they are overwritten.
    for (std::size_t index : {4, 23, 30, 40, 42, 43, 49, 78})
        data[index] = 0x0100;
    // Not among the entries the call writes, so 11 has to survive.
    data[77] = 11;
    expectAnswer(call(65), true);
    EXPECT_EQ(data[40], 0x2120);
    EXPECT_EQ(data[42], 0x0103);
    EXPECT_EQ(data[43], 0x010A);
    EXPECT_EQ(data[4], 0x0101);
    EXPECT_EQ(data[23], 2);
    EXPECT_EQ(data[30], 0);
    EXPECT_EQ(data[49], 1);
    EXPECT_EQ(data[78], 5);
    EXPECT_EQ(data[77], 11);
}

// Want refills by mode: modes up to 9 refill me's neighbor, with the kind in temp 1; higher modes the neighbor in
// temp 1 with the kind in temp 2. Neighbor 6's Zora is on the lot in the rows that say so.
struct RefillCase {
    const char* name;
    std::int16_t mode;
    std::int16_t temp1;
    std::int16_t temp2;
    // False makes a lamp me before the call. The defaults describe the plain case, so a short row
    // leaves them out.
    bool mePerson = true;
    bool otherOnLot = false;
    bool neighborhood = true;
    // Empty means that no refill may be waiting afterwards, whether the call answered or stopped.
    std::optional<std::pair<std::int16_t, std::int32_t>> queued{}; // neighbor and kind
    // Null means that the call has to answer true.
    const char* message = nullptr;                                 // of the stop
    const char* detail = "";
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const RefillCase& row, std::ostream* out) { *out << row.name; }

// Kinds outside 0 to 3 are queued as 0, as the rows with 4 and -1 show. Modes 5 and 12 answer true
// but queue nothing. In mode 10 a listed neighbor without a Zora on the lot is no error, while an
// unlisted one, or a missing neighborhood, stops. Only the own modes need me to be a person.
const RefillCase kRefillCases[] = {
    {"ownKind", 0, 2, 0, true, false, true, std::pair{kMeNeighbor, 2}},
    {"ownKindPastThree", 0, 4, 0, true, false, true, std::pair{kMeNeighbor, 0}},
    {"ownNegativeKind", 0, -1, 0, true, false, true, std::pair{kMeNeighbor, 0}},
    {"ownCheckOnly", 5, 2, 0},
    {"ownNotAPerson", 0, 2, 0, false, false, true, std::nullopt, "not a person"},
    {"neighborPresent", 10, kOtherNeighbor, 3, true, true, true, std::pair{kOtherNeighbor, 3}},
    {"neighborAbsent", 10, kOtherNeighbor, 3},
    {"neighborCheckOnly", 12, kOtherNeighbor, 3, true, true},
    {"neighborNotListed", 10, 9, 3, true, true, true, std::nullopt, "neighbor not found", "9"},
    {"neighborWithoutNeighborhood", 10, kOtherNeighbor, 3, true, true, false, std::nullopt, "neighbor not found", "6"},
    {"neighborModeWithAnObjectMe", 10, kOtherNeighbor, 1, false, true, true, std::pair{kOtherNeighbor, 1}},
};

class WantRefillCall : public GenericZoraCall, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(WantRefillCall, queuesOnlyModesZeroAndTenForAZoraThatIsThere) {
    const RefillCase& row = GetParam();
    if (row.otherOnLot) lot.person(kOtherGuid);
    if (!row.mePerson) lot.setMe(lot.add(ObjectSpec{.guid = 0x100}));
    if (!row.neighborhood) lot.world.setNeighborhood(nullptr);
    temps()[0] = row.mode;
    temps()[1] = row.temp1;
    temps()[2] = row.temp2;
    const StepAnswer answer = call(39);
    if (row.message)
        expectStop(answer, Outcome::error, row.message, row.detail);
    else
        expectAnswer(answer, true);
    // The whole map is compared, not just one key, so a refill queued for the wrong neighbor fails
    // the row as well.
    std::map<std::int16_t, std::int32_t> expected;
    if (row.queued) expected.insert(*row.queued);
    EXPECT_EQ(lot.world.wantsState.waitingRefills, expected);
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Modes, WantRefillCall, ::testing::ValuesIn(kRefillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GenericZoraCall, remappedNeighborIdsReadTheTable) {
    temps()[0] = 5;
    temps()[1] = 9;
    expectAnswer(call(48), true);
    EXPECT_EQ(temps()[1], -1) << "without a table";

    // Creates an empty table, which is a different state from having none, though a missing entry
    // and a missing table both give -1.
    lot.world.neighborIdRemap.emplace();
    (*lot.world.neighborIdRemap)[5] = 40000;
    (*lot.world.neighborIdRemap)[6] = 12;
    expectAnswer(call(48), true);
    // The table holds wider numbers than a temp: 40000 keeps its low 16 bits and reads as 40000 -
    // 65536 = -25536.
    EXPECT_EQ(temps()[1], -25536);
    temps()[0] = 7;
    expectAnswer(call(48), true);
    EXPECT_EQ(temps()[1], -1) << "without an entry";

    // The flag wins over the table: neighbor 6 has an entry, 12, yet the call stops and temp 1
    // keeps its 9.
    lot.world.remapTablesUnreadable = true;
    temps()[0] = 6;
    temps()[1] = 9;
    expectStop(call(48), Outcome::unsupported, "Get Remapped Neighbor Id with unreadable remap tables", "");
    EXPECT_EQ(temps()[1], 9);
}

// Lots 1 to 4 of neighborhood 1, in which lot 1 is played; lot 9 has no rectangle.
class LotDistance : public GenericZoraCall {
protected:
    LotDistance() {
        // The first and third numbers bound one axis, the second and fourth the other. Lot 1 has
        // its centre at (5, 5) and lot 2 at (35, 45), so they lie 30 and 40 apart, a distance of
        // 50. Lots 3 and 4 are single points placed far out to overflow the squares.
        hood.saved.lotRectangles = {
            {1, {0, 0, 10, 10}}, {2, {30, 40, 40, 50}}, {3, {200000, 0, 200000, 0}}, {4, {50000, 0, 50000, 0}}};
        // Lot 9 is given a neighborhood, so its 32767 can only be due to the missing rectangle.
        hood.saved.lotNeighborhoods = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {9, 1}};
        lot.world.setNeighborhood(hood.share());
        lot.world.currentLot = 1;
    }
};

TEST_F(LotDistance, measuresBetweenTheCentres) {
    struct Case {
        const char* name;
        std::int16_t first;
        std::int16_t second;
        std::int16_t distance;
    };
    // The sum of squares is kept in 32 bits and wraps before the root is taken. For lot 3 the root
    // of 1343294386 is about 36651, which is cut to 32767. For lot 4 the sum 2499500050 becomes
    // -1795467246 and gives 0; wider arithmetic would find 49995 and write 32767, so widening it
    // changes the result.
    for (Case row : {Case{"apart", 1, 2, 50}, Case{"backwards", 2, 1, 50}, Case{"itself", 2, 2, 0},
                     Case{"withoutARectangle", 1, 9, 32767}, Case{"unknownFirst", 9, 1, 32767},
                     // 199995 squared and 5 squared wrap to 1343294386, whose root is past the largest written.
                     Case{"pastTheLargest", 3, 1, 32767},
                     // 49995 squared and 5 squared wrap negative.
                     Case{"wrappingNegative", 4, 1, 0}}) {
        SCOPED_TRACE(row.name);
        temps() = {row.first, row.second, 9, 0, 0, 0, 0, 0};
        expectAnswer(call(34), true);
        EXPECT_EQ(temps()[2], row.distance);
    }
}

TEST_F(GenericZoraCall, outfitsInformationAsksTheLiveLotByCategoryFlag) {
    // The index is the category in temp 0 and the value is the flag the callback must receive, so
    // category 3 asks for 512. The last slot serves category -1, which falls back to flag 1.
    constexpr std::array<std::uint32_t, 16> kFlags{1, 128, 8, 512, 32, 16, 1024, 1, 256, 2, 4, 64, 1, 4096, 1, 1};
    std::vector<std::pair<std::int16_t, std::uint32_t>> asked;
    // The callback captures this by reference, so the loop at the end changes its answer without
    // installing it again.
    std::optional<bool> answer = true;
    lot.world.hasOutfit = [&](const sim::SimObject& zora, std::uint32_t flag) {
        asked.emplace_back(zora.id, flag);
        return answer;
    };
    temps()[3] = me->id;
    for (std::size_t category = 0; category < kFlags.size(); ++category) {
        asked.clear();
        temps()[0] = static_cast<std::int16_t>(category == 15 ? -1 : category);
        temps()[1] = 9;
        expectAnswer(call(32), true);
        EXPECT_EQ(asked, (std::vector<std::pair<std::int16_t, std::uint32_t>>{{me->id, kFlags[category]}})) << category;
        EXPECT_EQ(temps()[1], 1);
    }
    // A plain no and no answer at all both write 0, and the call still answers true.
    for (std::optional<bool> no : {std::optional<bool>(false), std::optional<bool>()}) {
        answer = no;
        temps()[1] = 9;
        expectAnswer(call(32), true);
        EXPECT_EQ(temps()[1], 0);
    }
}

TEST_F(GenericZoraCall, outfitsInformationRefusals) {
    // Zero and -1 in temp 3 do not name a single object. Both stop, with the value itself as
    // detail.
    for (std::int16_t everyone : {0, -1}) {
        temps()[3] = everyone;
        expectStop(call(32), Outcome::unsupported,
                   "Get Outfits Information for the family or every character not implemented",
                   std::to_string(everyone));
    }
    // A missing object needs no looks; a removed one does.
    temps()[3] = 99;
    // The 9 shows that a missing object makes the call write 0 rather than skip temp 1.
    temps()[1] = 9;
    expectAnswer(call(32), true);
    EXPECT_EQ(temps()[1], 0);
    lot.world.removeOne(*me);
    temps()[3] = me->id;
    expectStop(call(32), Outcome::unsupported, "Get Outfits Information needs the Zora' looks", "");
}

// The stack object is a lamp at (4.5, 6.25) on level 2, facing 3, with footprint 7; temp 0 asks for footprint 8.
class FitsWithFootprint : public GenericZoraCall {
protected:
    // Copied during the callback, because the footprint is put back before call() returns and
    // could not be seen afterwards.
    struct Asked {
        std::int16_t object;
        std::int16_t footprint; // object data 9 during the call
        float x, y;
        int level;
        std::int16_t facing;
    };

    FitsWithFootprint() {
        lamp = &lot.add(ObjectSpec{.guid = 0x100, .x = fixed(4.5), .y = fixed(6.25), .level = 2});
        lamp->objectData[9] = 7;
        lamp->objectData[1] = 3;
        lot.setStack(lamp->id);
        temps()[0] = 8;
    }

    void useTest() {
        // Captures the fixture, so fits and throws are read at the time of each call and a test
        // may change them after installing the callback.
        lot.world.footprintTest = [this](const sim::SimObject& object, float x, float y, int level,
                                         std::int16_t facing) {
            asked.push_back({object.id, object.objectData[9], x, y, level, facing});
            if (throws) sim::vm_detail::stop(Outcome::error, "in the footprint test");
            return fits;
        };
    }

    sim::SimObject* lamp = nullptr;
    std::vector<Asked> asked;
    bool fits = false;
    bool throws = false;
};

TEST_F(FitsWithFootprint, asksWithTheNewFootprintAndPutsTheOldBack) {
    useTest();
    expectAnswer(call(49), false);
    fits = true;
    expectAnswer(call(49), true);
    // An assertion rather than an expectation, since the next lines index asked[1].
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].object, lamp->id);
    EXPECT_EQ(asked[1].footprint, 8);
    // Exact comparison of floats holds here because 4.5 and 6.25 are exact both in 16.16 fixed
    // point and in float.
    EXPECT_EQ(asked[1].x, 4.5f);
    EXPECT_EQ(asked[1].y, 6.25f);
    EXPECT_EQ(asked[1].level, 2);
    EXPECT_EQ(asked[1].facing, 3);
    EXPECT_EQ(lamp->objectData[9], 7);

    // The callback now leaves through a stop instead of an answer. The old footprint 7 must come
    // back on that path too, or the lamp would keep the trial value 8.
    throws = true;
    expectStop(call(49), Outcome::error, "in the footprint test", "");
    EXPECT_EQ(lamp->objectData[9], 7);
}

// Temp 0 equals the current footprint, so the answer is true although the callback would say no.
TEST_F(FitsWithFootprint, theSameFootprintFitsWithoutAsking) {
    useTest();
    temps()[0] = 7;
    expectAnswer(call(49), true);
    EXPECT_TRUE(asked.empty());
}

TEST_F(FitsWithFootprint, holdsToTheLotsBoundsOneTileWide) {
    useTest();
    // With a willing callback, a false answer below can only come from the bounds.
    fits = true;
    // The rows accept x from 2 to 5 and y from 3 to 6, ends included: the upper limits 4 and 5
    // name the last tile and reach one tile further. So (5.0, 6.0) is asked about, while (4.5,
    // 6.25) and (5.01, 4.0) fail without asking.
    lot.world.lotBounds = std::array<std::int32_t, 6>{2, 3, 4, 5, 1, 2};
    struct Case {
        double x, y;
        bool asked;
    };
    for (Case row : {Case{4.5, 6.25, false}, Case{5.0, 6.0, true}, Case{2.0, 3.0, true}, Case{1.99, 4.0, false},
                     Case{3.0, 2.99, false}, Case{5.01, 4.0, false}, Case{-1.0, -1.0, false}}) {
        SCOPED_TRACE(std::to_string(row.x) + ", " + std::to_string(row.y));
        asked.clear();
        lamp->x = fixed(row.x);
        lamp->y = fixed(row.y);
        expectAnswer(call(49), row.asked);
        EXPECT_EQ(asked.size(), row.asked ? 1u : 0u);
    }
}

TEST_F(FitsWithFootprint, withoutATestOrOffTheLot) {
    expectAnswer(call(49), true); // without a test
    lamp->x = fixed(-1.0);
    expectAnswer(call(49), true); // off the lot, without a test
    // From here a callback exists but no bounds do, so an object off the lot can no longer be
    // judged and the call stops. With bounds, the test above answers false for the same kind of
    // position.
    useTest();
    fits = true;
    expectStop(call(49), Outcome::unsupported, "footprint test for an object off the lot without the lot's bounds",
               std::to_string(lamp->id));
    EXPECT_TRUE(asked.empty());
    lot.setStack(99);
    expectStop(call(49), Outcome::error, "stack object does not exist", "99");
}

// A tree of one or more load character nodes, run on a thread of its own and resumed tick by tick.
class LoadCharacter : public GenericZoraCall {
protected:
    static constexpr std::uint16_t kTree = 0x0800;

    void loadTree(std::size_t nodes) {
        bhav::Behavior behavior;
        behavior.format = 0x8009;
        for (std::size_t at = 0; at < nodes; ++at) {
            bhav::Instruction node = genericCall(29);
            // Links each node to the next on true. The last keeps the target it was built with,
            // which ends the tree.
            if (at + 1 < nodes) node.trueTarget = static_cast<std::uint16_t>(at + 1);
            behavior.instructions.push_back(node);
        }
        lot.code.addBehavior(sim::kGlobalGroup, kTree, std::move(behavior));
    }

    // The runs until the tree returned, up to a limit; the outcome of the last one.
    std::pair<int, sim::Outcome> runUntilDone(std::int16_t neighbor, std::int16_t ticks, int limit = 200) {
        thread.temps[0] = neighbor;
        thread.temps[1] = ticks;
        const std::uint16_t tree = kTree;
        sim::RunResult result = lot.vm.execute(thread, PrimitiveHarness::kCodeGroup, me, &tree, {});
        int runs = 1;
        while (result.outcome == Outcome::sleeping && runs < limit) {
            result = lot.vm.execute(thread, PrimitiveHarness::kCodeGroup, me, nullptr, {});
            ++runs;
        }
        return {runs, result.outcome};
    }

    // The answer is captured by value, so another one needs another call of this. Only false makes
    // the node wait: true and no answer both let it finish.
    void useLooks(std::optional<bool> answer) {
        lot.world.lookLoaded = [this, answer](std::int16_t neighbor) {
            asked.push_back(neighbor);
            return answer;
        };
    }

    sim::ThreadState thread;
    std::vector<std::int16_t> asked;
};

TEST_F(LoadCharacter, finishesAtOnceWithoutAnythingToWaitFor) {
    loadTree(1);
    EXPECT_EQ(runUntilDone(kOtherNeighbor, 3), std::pair(1, Outcome::returnedTrue)) << "without the callback";
    useLooks(false);
    // Neighbor 9 is not in the neighborhood, so the node finishes before it asks the callback,
    // even though that would say false.
    EXPECT_EQ(runUntilDone(9, 3), std::pair(1, Outcome::returnedTrue)) << "without the record";
    EXPECT_TRUE(asked.empty());
    for (std::optional<bool> loaded : {std::optional<bool>(true), std::optional<bool>()}) {
        useLooks(loaded);
        EXPECT_EQ(runUntilDone(kOtherNeighbor, 3), std::pair(1, Outcome::returnedTrue));
        EXPECT_EQ(asked, std::vector<std::int16_t>{kOtherNeighbor});
        asked.clear();
    }
}

TEST_F(LoadCharacter, waitsTheTicksOfTempOne) {
    loadTree(1);
    useLooks(false);
    // Three ticks mean three sleeping runs and a fourth that returns. A count of 0 returns in the
    // first run, and -1 is still asleep when the limit of 101 runs is reached.
    EXPECT_EQ(runUntilDone(kOtherNeighbor, 3), std::pair(4, Outcome::returnedTrue));
    EXPECT_EQ(runUntilDone(kOtherNeighbor, 0), std::pair(1, Outcome::returnedTrue));
    EXPECT_EQ(runUntilDone(kOtherNeighbor, -1, 101), std::pair(101, Outcome::sleeping)) << "a negative count";
}

TEST_F(LoadCharacter, eachWaitingNodeCountsItsOwnTicks) {
    loadTree(2);
    useLooks(false);
    // The first node sleeps in runs 1 and 2. In run 3 it finishes and the second node begins its
    // own wait, sleeping in runs 3 and 4, and run 5 returns. If the nodes shared one count, or the
    // wait used up temp 1, the tree would return in run 3.
    EXPECT_EQ(runUntilDone(kOtherNeighbor, 2), std::pair(5, Outcome::returnedTrue));
}

} // namespace
} // namespace wrn::test
