/*
 * Runs single Create Object instructions in a small lot and checks how each answers: the outcome
 * and message when it stops, the branch when it does not, and the object left behind. The fixture
 * builds the lot, encodes the operands and finds the new object through the creator's stack
 * object. Parameterized suites cover GUID sources, placements, rooms, refusals and values passed
 * on, while single tests cover slots, stamped data, people and multi-tile leads. Object ids rise
 * by one with each creation, so an unchanged highest id shows that nothing was made, not even an
 * object removed again at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/placement/snap.h"
#include "sim/primitives/objects/new_objects.h"
#include "sim/vm/opcodes.h"
#include "support/fake_object_services.h"
#include "support/neighborhood_builder.h"
#include "support/object_definition_builder.h"
#include "support/primitive_harness.h"
#include "support/room_map_builder.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using sim::SimObject;
namespace object_data = sim::object_data;

constexpr std::uint32_t kTypeGroup = 0x7F000020;
constexpr std::uint32_t kTypeSemiGlobal = 0x7F000021;
// kGuid and kOtherGuid differ only in the last bit of the low half (0xFFEE against 0xFFEF) and
// share the high half 0x00C0. The tests tell by the GUID of the made object which source was read.
constexpr std::uint32_t kGuid = 0x00C0FFEE;
constexpr std::uint32_t kOtherGuid = 0x00C0FFEF;
constexpr std::uint32_t kLeadGuid = 0x00D00D00;
constexpr std::uint16_t kMain = 0x1002;
// Index of the definition word whose content is expected in the new object's kValue field. A
// definition must have at least 19 words to hold it.
constexpr std::size_t kValueWord = 18;
// The width of one tile in position units, so a whole tile number sits in the bits above the low
// 16.
constexpr std::int32_t kOne = 65536;

// The middle of a tile in position units: tile 10 gives 10 * 65536 + 32768 = 688128. Spots are
// compared exactly with this, so an object on the right tile but off its middle fails.
std::int32_t centre(int tile) { return tile * kOne + kOne / 2; }

// Create Object in a lot of three objects: me, a person on tile (10, 10) facing 2 with two slots; the stack object
// on (20, 20) facing 0 with three slots; and a third on (30, 30). Types are of kTypeGroup; reset and finishing
// are stand-ins that note their calls and push the type's main tree.
struct CreateLot {
    // The third object must be the last one added here, because made() takes any id above its id
    // as new. Googletest builds a new fixture for each test and each parameter, so cases may
    // change the objects, frame and temps freely.
    CreateLot() {
        services.install(lot.vm);
        sim::vm_detail::installObjectPrimitives(lot.vm.hooks);
        me = &lot.add(ObjectSpec{.kind = sim::kPersonKind, .guid = 0x100, .slots = 2});
        stack = &lot.add(ObjectSpec{.guid = 0x200, .slots = 3});
        third = &lot.add(ObjectSpec{.guid = 0x300});
        place(*me, 10, 10, 2);
        place(*stack, 20, 20, 0);
        place(*third, 30, 30, 0);
        lot.setMe(*me);
        lot.setStack(stack->id);
        addType(kGuid);
    }

    // Cases call this again to move or turn an object that already has a place. Everything goes on
    // level 1, the level the spot checks expect.
    void place(SimObject& object, int x, int y, std::int16_t facing) {
        sim::SnapTarget target;
        target.first = centre(x);
        target.second = centre(y);
        target.level = 1;
        target.facing = facing;
        sim::snapTo(lot.world, object, target);
    }

    // Registers a type whose definition carries the GUID split into two 16-bit words, the sub
    // index 0xFFFF and the value 250. All types share kTypeGroup, so a test that adds more gives
    // each an instance number of its own; kGuid has instance 1. The default of 80 words leaves
    // room for the highest word the tests write, 71.
    const sim::ObjectType& addType(std::uint32_t guid, std::uint16_t kind = 4, std::size_t words = 80,
                                   std::uint16_t instance = 1) {
        sim::ObjectType type;
        type.group = kTypeGroup;
        type.instance = instance;
        type.definition = definitionOf({{objd_word::kKind, kind},
                                        {objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                        {objd_word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)},
                                        {objd_word::kSubIndex, 0xFFFF},
                                        {kValueWord, 250}},
                                       words);
        return lot.code.addType(std::move(type));
    }

    // Create Object with the GUID in bytes 0-3 and the given bytes 4 to 10.
    StepAnswer create(std::uint8_t placement, std::uint8_t flags = 0, std::uint32_t guid = kGuid,
                      std::uint8_t byte6 = 0, std::uint8_t byte9 = 0, std::uint8_t byte10 = 0) {
        // The GUID goes in with its low byte first: 0x00C0FFEE becomes EE, FF, C0, 00. Bytes 7 and
        // 8 stay 0. What bytes 6, 9 and 10 mean depends on the placement: the cases use 6 as a
        // local index for placement 8, 9 as the slot for 4 and 10, and 10 as a local index for 9.
        return lot.step(instructionOf(sim::opcode::kCreateObject,
                                      {static_cast<std::uint8_t>(guid), static_cast<std::uint8_t>(guid >> 8),
                                       static_cast<std::uint8_t>(guid >> 16), static_cast<std::uint8_t>(guid >> 24),
                                       placement, flags, byte6, 0, 0, byte9, byte10}));
    }

    // The object Create Object made: the stack object it left behind, when that is new.
    SimObject* made() {
        // The stack value need not be an object id: the neighbor cases leave 20 there, which is
        // above the third object's id, and the lookup then has to find nothing. Removed objects
        // are included so that callers can check the removed flag themselves.
        const std::int16_t id = lot.frame().stackObject;
        return id > third->id ? lot.world.findIncludingRemoved(id) : nullptr;
    }

    PrimitiveHarness lot;
    FakeObjectServices services;
    SimObject* me = nullptr;
    SimObject* stack = nullptr;
    SimObject* third = nullptr;
};

class CreateObject : public CreateLot, public ::testing::Test {};

// One GUID source and its result. An empty stops means the instruction runs through, and then
// branch is checked in place of message and detail. A madeGuid of 0 means no object may have been
// made.
struct GuidCase {
    const char* name;
    std::uint8_t flags;
    bool neighborhood;
    std::uint32_t guidInOperands;
    std::optional<Outcome> stops;
    const char* message;
    const char* detail;
    bool branch;
    std::uint32_t madeGuid;
};

class CreateObjectGuids : public CreateObject, public ::testing::WithParamInterface<GuidCase> {};

// Neighbor 20 (the stack value) is kOtherGuid; temps 0 and 1 hold kOtherGuid too.
TEST_P(CreateObjectGuids, ComeFromOperandsTempsOrANeighbor) {
    const GuidCase& c = GetParam();
    // Three more types stand beside kGuid: an ordinary one, one of kind 16, which is refused as a
    // template with an error, and one of kind 17, which takes the false branch without stopping.
    addType(kOtherGuid, 4, 80, 2);
    addType(0x00000016, 16, 80, 3);
    addType(0x00000017, 17, 80, 4);
    if (c.neighborhood) {
        NeighborhoodBuilder hood;
        hood.neighbor(20, kOtherGuid);
        lot.world.setNeighborhood(hood.share());
    }
    // Temp 0 holds the low half and temp 1 the high half. 0xFFEF is -17 as a signed temp, so
    // joining the halves must not carry its sign into the upper 16 bits, or the type would not be
    // found.
    lot.thread.temps[0] = static_cast<std::int16_t>(kOtherGuid & 0xFFFF);
    lot.thread.temps[1] = static_cast<std::int16_t>(kOtherGuid >> 16);
    // Flag 0x04 makes the stack value a neighbor id, so these cases put 20 there; the others keep
    // the real stack object.
    lot.setStack(c.flags & 4 ? 20 : stack->id);
    StepAnswer answer = create(6, c.flags, c.guidInOperands);
    EXPECT_EQ(answer.stopped, c.stops.has_value()) << c.name << ": " << answer.message;
    if (c.stops) {
        EXPECT_EQ(answer.outcome, *c.stops) << c.name;
        EXPECT_EQ(answer.message, c.message) << c.name;
        EXPECT_EQ(answer.detail, c.detail) << c.name;
    } else {
        // The branch has a meaning only when the instruction did not stop, so it is left unchecked
        // for the stopping cases.
        EXPECT_EQ(answer.branch, c.branch) << c.name;
    }
    SimObject* object = made();
    EXPECT_EQ(object ? sim::guidOf(*object) : 0u, c.madeGuid) << c.name;
    // made() looks only at the stack object, so it would miss an object that was created and then
    // dropped. The highest id catches that.
    if (!c.madeGuid) {
        EXPECT_EQ(lot.world.highestId, third->id) << c.name;
    }
}

// Flag 0x80 reads the GUID from the temps, 0x04 from a neighbor and 0x40 from an inventory token.
// 0x02 and 0x10 each pass values to the new object and exclude each other: 0x12 sets both, and
// 0x92, 0x16 and 0x1B add other flags to show that the error stays the same. The operands hold
// kGuid in the temps and neighbor cases, so a result of kOtherGuid proves that they were passed
// over.
INSTANTIATE_TEST_SUITE_P(
    Sources, CreateObjectGuids,
    ::testing::Values(GuidCase{"operands", 0, false, kGuid, std::nullopt, "", "", true, kGuid},
                      GuidCase{"temps", 0x80, false, kGuid, std::nullopt, "", "", true, kOtherGuid},
                      GuidCase{"a neighbor", 0x04, true, kGuid, std::nullopt, "", "", true, kOtherGuid},
                      GuidCase{"a neighbor without the neighborhood", 0x04, false, kGuid, Outcome::unsupported,
                               "Create Object from a neighbor needs the neighborhood", "", false, 0},
                      GuidCase{"an inventory token", 0x40, false, kGuid, Outcome::unsupported,
                               "Create Object from an inventory token", "", false, 0},
                      GuidCase{"two passing values", 0x12, false, kGuid, Outcome::error,
                               "more than one passing value specified", "", false, 0},
                      GuidCase{"two passing values with temps", 0x92, false, kGuid, Outcome::error,
                               "more than one passing value specified", "", false, 0},
                      GuidCase{"two passing values with a neighbor", 0x16, true, kGuid, Outcome::error,
                               "more than one passing value specified", "", false, 0},
                      GuidCase{"two passing values with refusals", 0x1B, false, kGuid, Outcome::error,
                               "more than one passing value specified", "", false, 0},
                      GuidCase{"no type", 0, false, 0x0BADBAD0, std::nullopt, "", "", false, 0},
                      GuidCase{"kind 17", 0, false, 0x00000017, std::nullopt, "", "", false, 0},
                      GuidCase{"a template", 0, false, 0x00000016, Outcome::error,
                               "trying to create instance of template object", "0x00000016", false, 0}));

// The neighborhood is present but knows only neighbor 21, while the stack value is 20. This takes
// the false branch, unlike a lot with no neighborhood at all, which stops as unsupported.
TEST_F(CreateObject, ANeighborIdWithoutANeighborMakesNothing) {
    NeighborhoodBuilder hood;
    hood.neighbor(21, kGuid);
    lot.world.setNeighborhood(hood.share());
    lot.setStack(20);
    StepAnswer answer = create(6, 0x04);
    EXPECT_FALSE(answer.stopped);
    EXPECT_FALSE(answer.branch);
    EXPECT_EQ(lot.world.highestId, third->id);
}

// What to expect of a case that does not stop: a container's slot, a tile, an object made but kept
// out of the world, or none made at all. Only none goes with the false branch.
enum class Where { slot, spot, nowhere, none };

struct PlacementCase {
    const char* name;
    // Changes the lot before the instruction runs; a null entry leaves it as the fixture built it.
    std::function<void(CreateLot&)> arrange;
    std::uint8_t placement;
    std::uint8_t byte6;
    std::uint8_t byte9;
    std::uint8_t byte10;
    std::optional<Outcome> stops;
    const char* message;
    const char* detail;
    Where where = Where::none;
    // A slot: the container (0 me, 1 the stack object, 2 the third) and slot; a spot: the tile and facing.
    int container = 0;
    int slot = 0;
    int tileX = 0;
    int tileY = 0;
    std::int16_t facing = 0;
};

class Placements : public CreateObject, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(Placements, PutTheNewObjectWhereTheyName) {
    const PlacementCase& c = GetParam();
    // The test is itself a CreateLot, so a case can reach every object, the frame and the temps
    // through this one reference.
    if (c.arrange) c.arrange(*this);
    StepAnswer answer = create(c.placement, 0, kGuid, c.byte6, c.byte9, c.byte10);
    EXPECT_EQ(answer.stopped, c.stops.has_value()) << c.name << ": " << answer.message << " " << answer.detail;
    if (c.stops) {
        EXPECT_EQ(answer.outcome, *c.stops) << c.name;
        EXPECT_EQ(answer.message, c.message) << c.name;
        EXPECT_EQ(answer.detail, c.detail) << c.name;
        // A stopping case must give up before it creates anything, so no id may have been used.
        EXPECT_EQ(lot.world.highestId, third->id) << c.name;
        return;
    }
    EXPECT_EQ(answer.branch, c.where != Where::none) << c.name;
    SimObject* object = made();
    if (c.where == Where::none) {
        EXPECT_EQ(lot.world.highestId, third->id) << c.name;
        return;
    }
    ASSERT_NE(object, nullptr) << c.name;
    EXPECT_FALSE(object->removed) << c.name;
    const SimObject* containers[] = {me, stack, third};
    switch (c.where) {
    case Where::slot:
        // The link is held on both sides, the object naming its container and slot and the
        // container's slot naming the object. Checking one side alone would let a half-made link
        // pass.
        EXPECT_EQ(object->objectData[object_data::kContainer], containers[c.container]->id) << c.name;
        EXPECT_EQ(object->objectData[object_data::kContainerSlot], c.slot) << c.name;
        EXPECT_EQ(containers[c.container]->slotContents[static_cast<std::size_t>(c.slot)], object->id) << c.name;
        break;
    case Where::spot:
        EXPECT_EQ(object->x, centre(c.tileX)) << c.name;
        EXPECT_EQ(object->y, centre(c.tileY)) << c.name;
        EXPECT_EQ(object->level, 1) << c.name;
        EXPECT_EQ(object->objectData[object_data::kDirection], c.facing) << c.name;
        break;
    default:
        // Only nowhere gets here, since none has returned above. Such an object is live but has no
        // position and no room, with -1 as its room.
        EXPECT_EQ(object->x, sim::kNoPlace) << c.name;
        EXPECT_EQ(object->objectData[object_data::kRoom], -1) << c.name;
        break;
    }
}

// Turns the stack object without moving it, which changes the tile that placement 3 counts as in
// front.
void stackFacing(CreateLot& lot, std::int16_t facing) { lot.place(*lot.stack, 20, 20, facing); }

// Facings run from 0 to 7 in eighth turns: from tile (20, 20), facing 0 leads to (20, 19), 2 to
// (21, 20), 3 to (21, 21), 5 to (19, 21) and 7 to (19, 19). Placement 9 adds a local to me's
// facing and turns the new object back toward me: 2 + 2 = 4 leads from (10, 10) to (10, 11), and
// the object faces (4 + 4) mod 8 = 0. An odd sum such as 2 + 1 = 3 keeps it on me's own tile,
// facing 7.
INSTANTIATE_TEST_SUITE_P(
    Places, Placements,
    ::testing::Values(
        PlacementCase{"1: me's slot 0", nullptr, 1, 0, 0, 0, std::nullopt, "", "", Where::slot, 0, 0},
        PlacementCase{"2: me's slot 0", nullptr, 2, 0, 0, 0, std::nullopt, "", "", Where::slot, 0, 0},
        PlacementCase{"3: in front of facing 0", nullptr, 3, 0, 0, 0, std::nullopt, "", "", Where::spot, 0, 0, 20, 19,
                      0},
        PlacementCase{"3: in front of facing 2", [](CreateLot& l) { stackFacing(l, 2); }, 3, 0, 0, 0, std::nullopt, "",
                      "", Where::spot, 0, 0, 21, 20, 0},
        PlacementCase{"3: in front of facing 3", [](CreateLot& l) { stackFacing(l, 3); }, 3, 0, 0, 0, std::nullopt, "",
                      "", Where::spot, 0, 0, 21, 21, 0},
        PlacementCase{"3: in front of facing 5", [](CreateLot& l) { stackFacing(l, 5); }, 3, 0, 0, 0, std::nullopt, "",
                      "", Where::spot, 0, 0, 19, 21, 0},
        PlacementCase{"3: in front of facing 7", [](CreateLot& l) { stackFacing(l, 7); }, 3, 0, 0, 0, std::nullopt, "",
                      "", Where::spot, 0, 0, 19, 19, 0},
        PlacementCase{"3: off the lot's edge", [](CreateLot& l) { l.place(*l.stack, 20, 0, 0); }, 3, 0, 0, 0,
                      std::nullopt, "", "", Where::none},
        PlacementCase{"3: no stack object", [](CreateLot& l) { l.lot.setStack(99); }, 3, 0, 0, 0, std::nullopt, "", "",
                      Where::none},
        PlacementCase{"3: an unplaced stack object", [](CreateLot& l) { l.stack->x = sim::kNoPlace; }, 3, 0, 0, 0,
                      std::nullopt, "", "", Where::none},
        PlacementCase{"4: the stack object's slot", nullptr, 4, 0, 2, 0, std::nullopt, "", "", Where::slot, 1, 2},
        PlacementCase{"4: no stack object", [](CreateLot& l) { l.lot.setStack(99); }, 4, 0, 2, 0, std::nullopt, "", "",
                      Where::none},
        PlacementCase{"5: underneath me", nullptr, 5, 0, 0, 0, std::nullopt, "", "", Where::spot, 0, 0, 10, 10, 0},
        PlacementCase{"5: me off the lot", [](CreateLot& l) { l.me->x = sim::kNoPlace; }, 5, 0, 0, 0,
                      Outcome::unsupported, "Create Object underneath an object off the lot", ""},
        PlacementCase{"6: out of the world", nullptr, 6, 0, 0, 0, std::nullopt, "", "", Where::nowhere},
        PlacementCase{"7: at parameter 0's object", [](CreateLot& l) { l.lot.frame().params[0] = l.third->id; }, 7, 0,
                      0, 0, std::nullopt, "", "", Where::spot, 0, 0, 30, 30, 0},
        PlacementCase{"7: a tree without parameters", [](CreateLot& l) { l.lot.frame().params.clear(); }, 7, 0, 0, 0,
                      Outcome::error, "param out of range", "0"},
        PlacementCase{"7: id 0", [](CreateLot& l) { l.lot.frame().params[0] = 0; }, 7, 0, 0, 0, std::nullopt, "", "",
                      Where::none},
        PlacementCase{"7: a removed object",
                      [](CreateLot& l) {
                          // The parameter still names the object after its removal, so the id has
                          // to be checked for a live object and not just for being nonzero.
                          l.lot.frame().params[0] = l.third->id;
                          l.lot.world.remove(*l.third);
                      },
                      7, 0, 0, 0, std::nullopt, "", "", Where::none},
        PlacementCase{"7: an object without a place",
                      [](CreateLot& l) {
                          // Only y is cleared here, while the stack object case for placement 3
                          // clears only x. One missing coordinate is enough to count as having no
                          // place.
                          l.lot.frame().params[0] = l.third->id;
                          l.third->y = sim::kNoPlace;
                      },
                      7, 0, 0, 0, std::nullopt, "", "", Where::none},
        PlacementCase{"8: at local 3's object", [](CreateLot& l) { l.lot.frame().locals[3] = l.stack->id; }, 8, 3, 0, 0,
                      std::nullopt, "", "", Where::spot, 0, 0, 20, 20, 0},
        PlacementCase{"8: past the locals", nullptr, 8, 4, 0, 0, Outcome::error, "local index out of range", "4"},
        PlacementCase{"9: beside me, ahead", nullptr, 9, 0, 0, 0, std::nullopt, "", "", Where::spot, 0, 0, 11, 10, 6},
        PlacementCase{"9: beside me, turned", [](CreateLot& l) { l.lot.frame().locals[1] = 2; }, 9, 0, 0, 1,
                      std::nullopt, "", "", Where::spot, 0, 0, 10, 11, 0},
        PlacementCase{"9: a diagonal stays on me's tile", [](CreateLot& l) { l.lot.frame().locals[1] = 1; }, 9, 0, 0, 1,
                      std::nullopt, "", "", Where::spot, 0, 0, 10, 10, 7},
        PlacementCase{"9: past the locals", nullptr, 9, 0, 0, 9, Outcome::error, "local index out of range", "9"},
        PlacementCase{"10: temp 0's slot", [](CreateLot& l) { l.lot.thread.temps[0] = l.stack->id; }, 10, 0, 1, 0,
                      std::nullopt, "", "", Where::slot, 1, 1},
        PlacementCase{"10: no object in temp 0", [](CreateLot& l) { l.lot.thread.temps[0] = 0; }, 10, 0, 1, 0,
                      std::nullopt, "", "", Where::none},
        PlacementCase{"0 is no placement", nullptr, 0, 0, 0, 0, Outcome::unsupported,
                      "Create Object placement not implemented", "0x00"},
        PlacementCase{"11 is no placement", nullptr, 11, 0, 0, 0, Outcome::unsupported,
                      "Create Object placement not implemented", "0x0B"}));

// Rooms in the lot's axes: the tiles of row y = 20 from x = 19 on are room 1, the rest of the map room 2.
void dividedRooms(CreateLot& l) {
    RoomMapBuilder rooms(64, 64);
    // The stack object on (20, 20) is in room 1. Its neighbor (21, 20) is too, so facing 2
    // succeeds, but (20, 19) is in room 2, so the default facing 0 is refused. The builder takes
    // the row y before the column x.
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y)
            rooms.tile(0, y, x, x >= 19 && y == 20 ? 1 : 2);
    rooms.tile(0, 10, 11, sim::RoomMap::kNoRoom); // lot tile (y 10, x 11): beside me, in no room
    l.lot.world.roomMap = rooms.build();
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, Placements,
    ::testing::Values(PlacementCase{"3: into the same room",
                                    [](CreateLot& l) {
                                        dividedRooms(l);
                                        stackFacing(l, 2);
                                    },
                                    3, 0, 0, 0, std::nullopt, "", "", Where::spot, 0, 0, 21, 20, 0},
                      PlacementCase{"3: into another room", dividedRooms, 3, 0, 0, 0, std::nullopt, "", "",
                                    Where::none},
                      PlacementCase{"9: into no room", dividedRooms, 9, 0, 0, 0, std::nullopt, "", "", Where::none},
                      PlacementCase{"9: into any room",
                                    [](CreateLot& l) {
                                        dividedRooms(l);
                                        // Me faces 2, and 2 + 4 = 6 leads to the tile behind, (9,
                                        // 10), which has a room, unlike (11, 10) ahead. The new
                                        // object faces (6 + 4) mod 8 = 2.
                                        l.lot.frame().locals[1] = 4;
                                    },
                                    9, 0, 0, 1, std::nullopt, "", "", Where::spot, 0, 0, 9, 10, 2}));

// A flag byte with refusal bits against one occupant of the target tile. Bit 0 refuses only when
// the occupant has the GUID being created, bit 3 whatever its GUID.
struct RefusalCase {
    const char* name;
    std::uint8_t flags;
    std::uint32_t occupantGuid;
    bool occupantRemoved;
    bool made;
};

class Refusals : public CreateObject, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, CountObjectsAlreadyOnTheTile) {
    const RefusalCase& c = GetParam();
    SimObject& occupant = lot.add(ObjectSpec{.guid = c.occupantGuid});
    // Placement 9 with local 0 at zero aims at the tile ahead of me, from (10, 10) facing 2 to
    // (11, 10).
    place(occupant, 11, 10, 0); // the tile beside me
    if (c.occupantRemoved) lot.world.remove(occupant);
    // Taken after the occupant was added, because its id already lies above the fixture's third
    // object.
    const std::int16_t before = lot.world.highestId;
    StepAnswer answer = create(9, c.flags);
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_EQ(answer.branch, c.made) << c.name;
    EXPECT_EQ(lot.world.highestId != before, c.made) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Bits, Refusals,
                         ::testing::Values(RefusalCase{"no refusal bits", 0x00, kGuid, false, true},
                                           RefusalCase{"bit 3: any object", 0x08, kOtherGuid, false, false},
                                           RefusalCase{"bit 0: the same type", 0x01, kGuid, false, false},
                                           RefusalCase{"bit 0: another type", 0x01, kOtherGuid, false, true},
                                           RefusalCase{"a removed object", 0x09, kGuid, true, true}));

// For a slot the refusal bits look at the tile the container stands on. The stack object is on
// (20, 20) as well but has GUID 0x200, so it is the added occupant that trips bit 0.
TEST_F(CreateObject, ASlotRefusesByTheContainersTile) {
    SimObject& occupant = lot.add(ObjectSpec{.guid = kGuid});
    place(occupant, 20, 20, 0);
    EXPECT_FALSE(create(4, 0x01, kGuid, 0, 1).branch);
    EXPECT_EQ(lot.world.highestId, occupant.id);
    // No refusal bits are set in the next call, so the missing position of the container alone
    // must cause the false branch.
    stack->x = sim::kNoPlace; // a container off the lot refuses too
    EXPECT_FALSE(create(4, 0, kGuid, 0, 1).branch);
    EXPECT_EQ(lot.world.highestId, occupant.id);
}

// The slot is tried only after the object has been created and reset, so a failure uses up an id
// and leaves a removed object behind. The refusals by tile differ: they use no id.
TEST_F(CreateObject, ATakenOrMissingSlotStartsTheObjectThenRemovesIt) {
    stack->slotContents[1] = third->id;
    // The stack object has slots 0 to 2. Slot 1 is taken by the third object and slot 3 lies one
    // past the end; both must end alike.
    for (std::uint8_t slot : {1, 3}) {
        // Emptied on each pass so that the first call noted belongs to this pass's object.
        services.calls.clear();
        const std::int16_t before = lot.world.highestId;
        StepAnswer answer = create(4, 0, kGuid, 0, slot);
        ASSERT_FALSE(answer.stopped) << answer.message;
        EXPECT_FALSE(answer.branch) << int(slot);
        ASSERT_EQ(lot.world.highestId, before + 1) << int(slot);
        SimObject* object = lot.world.findIncludingRemoved(lot.world.highestId);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->removed) << int(slot);
        EXPECT_EQ(services.calls.front(), "reset " + std::to_string(object->id)) << int(slot);
        // The creator keeps its old stack object on failure, so the next pass again finds the
        // container there.
        EXPECT_EQ(lot.frame().stackObject, stack->id) << int(slot);
    }
    EXPECT_EQ(stack->slotContents[1], third->id);
}

TEST_F(CreateObject, TheCopyMaterialsSourceMustBeLive) {
    // No object has id 77. Bit 1 of byte 10 asks for materials to be copied from the object in
    // temp 5, and a dead source stops the instruction with an error instead of taking the false
    // branch.
    lot.thread.temps[5] = 77;
    StepAnswer answer = create(6, 0, kGuid, 0, 0, 0x02);
    EXPECT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, Outcome::error);
    EXPECT_EQ(answer.message, "copy-materials source in temp 5 does not exist");
    EXPECT_EQ(answer.detail, "77");
    lot.thread.temps[5] = third->id;
    EXPECT_TRUE(create(6, 0, kGuid, 0, 0, 0x02).branch);
    // The source is only read: copying must not record material changes on it.
    EXPECT_EQ(third->materialChanges.size(), 0u);
}

TEST_F(CreateObject, StampsTheClockCountsAndValue) {
    // This is a copy, so the edits below reach the VM only once it is written back under its GUID.
    sim::ObjectType type = addType(kOtherGuid, 4, 80, 2);
    type.targetSlots.resize(3);
    type.containerSlotCount = 4;
    lot.code.types[kOtherGuid] = type;
    lot.code.semiGlobalGroups[kTypeGroup] = kTypeSemiGlobal;
    // Text list 256 is stored under the semi-global group and not under the type's own, so its
    // count is found only by following the link from kTypeGroup.
    lot.code.texts[{kTypeSemiGlobal, 256}] = {"a", "b"};
    lot.vm.globals = {};
    lot.vm.globals[0] = 13;   // hour
    lot.vm.globals[1] = 21;   // day
    lot.vm.globals[5] = 45;   // minute
    lot.vm.globals[7] = 6;    // month
    lot.vm.globals[8] = 2004; // year
    ASSERT_TRUE(create(5, 0, kOtherGuid).branch);
    SimObject* object = made();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->birth.year, 2004);
    EXPECT_EQ(object->birth.month, 6);
    EXPECT_EQ(object->birth.day, 21);
    EXPECT_EQ(object->birth.hour, 13);
    EXPECT_EQ(object->birth.minute, 45);
    EXPECT_EQ(object->objectData[object_data::kValue], 250);
    // Field 55 holds the number of target slots, 3, and field 79 the number of strings in text
    // list 256, 2.
    EXPECT_EQ(object->objectData[55], 3);
    EXPECT_EQ(object->objectData[79], 2);
    EXPECT_EQ(object->slotContents.size(), 4u);
    EXPECT_EQ(object->group, kTypeGroup);

    // Eighteen words end at index 17, one short of the value word at 18, and the value must then
    // come out as 0.
    addType(0x00AA0001, 4, 18, 3); // too short for a value
    ASSERT_TRUE(create(6, 0, 0x00AA0001).branch);
    EXPECT_EQ(made()->objectData[object_data::kValue], 0);
}

// Words 70 and 71 of a person's definition hold the low and high half of its template's GUID. The
// person's own count is 1 and the template's 6, so the larger, 6, sizes its slots.
TEST_F(CreateObject, APersonTakesItsTemplatesLargerSlotCount) {
    sim::ObjectType person = addType(kOtherGuid, sim::kPersonKind, 80, 2);
    person.containerSlotCount = 1;
    person.definition.words[70] = static_cast<std::uint16_t>(kGuid);
    person.definition.words[71] = static_cast<std::uint16_t>(kGuid >> 16);
    lot.code.types[kOtherGuid] = person;
    lot.code.types[kGuid].containerSlotCount = 6;
    ASSERT_TRUE(create(6, 0, kOtherGuid).branch);
    EXPECT_EQ(made()->slotContents.size(), 6u);
}

struct PassCase {
    const char* name;
    std::uint8_t flags;
    std::int16_t param0;
    bool stackPassed;
};

class PassToMain : public CreateObject, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassToMain, HandsTheCreatorsValuesToTheNewMainTree) {
    const PassCase& c = GetParam();
    // Keyed by instance 1, the instance of the kGuid type; the second pair of the table names
    // kMain as its main tree.
    lot.code.functions[sim::codeKey(kTypeGroup, 1)] = {{0, 0}, {0, kMain}};
    lot.code.addBehavior(kTypeGroup, kMain, [] {
        bhav::Behavior main;
        main.argumentCount = 4;
        // A lone Sleep, given 5 ticks by the hook below, keeps the main tree from finishing, so
        // its frame is still on the new object's thread to be examined.
        main.instructions = {instructionOf(sim::opcode::kSleep, {0, 0})};
        return main;
    }());
    lot.vm.hooks.sleepTicks = [](sim::vm_detail::Execution&, const bhav::Instruction&, sim::Frame&) { return 5; };
    // Set in every case, so a parameter of 333 must come from flag 0x10 and never appears with the
    // other flags.
    lot.thread.temps[0] = 333;
    StepAnswer answer = create(6, c.flags);
    ASSERT_FALSE(answer.stopped) << answer.message;
    SimObject* object = made();
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->thread.frames.size(), 1u);
    const sim::Frame& main = object->thread.frames.back();
    EXPECT_EQ(main.params[0], c.param0) << c.name;
    // The new tree gets the stack object as it was before creation, while the creator's own stack
    // object now names the new object. The old value therefore has to be read before it is
    // overwritten.
    EXPECT_EQ(main.stackObject, c.stackPassed ? stack->id : 0) << c.name;
    EXPECT_EQ(lot.frame().stackObject, object->id) << c.name;
}

// The 1 expected with flag 0x02 is me's id, which rests on me being the first object added to the
// lot.
INSTANTIATE_TEST_SUITE_P(Flags, PassToMain,
                         ::testing::Values(PassCase{"nothing passed", 0x00, 0, false},
                                           PassCase{"me and the stack value", 0x02, 1, true},
                                           PassCase{"temp 0", 0x10, 333, false}));

// A lead of three parts, each of a type of its own.
class MultiTileCreation : public CreateObject {
protected:
    // The lead and its parts share master number 1. The lead keeps the sub index 0xFFFF from
    // addType, while the parts are numbered 0 to 2. The lead's value is raised to 999 so that it
    // can be told from the 250 in each part's definition.
    void SetUp() override {
        addType(kLeadGuid, 4, 80, 10);
        lot.code.types[kLeadGuid].definition.words[objd_word::kMultiTileMaster] = 1;
        lot.code.types[kLeadGuid].definition.words[kValueWord] = 999;
        for (std::uint32_t i = 0; i < 3; ++i) {
            addType(kLeadGuid + 1 + i, 4, 80, static_cast<std::uint16_t>(11 + i));
            lot.code.types[kLeadGuid + 1 + i].definition.words[objd_word::kMultiTileMaster] = 1;
            lot.code.types[kLeadGuid + 1 + i].definition.words[objd_word::kSubIndex] = static_cast<std::uint16_t>(i);
        }
        // Links the lead's GUID to its parts in order; the first one listed is the part that leads
        // the group.
        lot.code.parts[kLeadGuid] = {kLeadGuid + 1, kLeadGuid + 2, kLeadGuid + 3};
    }
};

TEST_F(MultiTileCreation, OutOfTheWorldMakesEveryPartLedByTheFirst) {
    lot.vm.globals[8] = 2005;
    StepAnswer answer = create(6, 0, kLeadGuid);
    ASSERT_FALSE(answer.stopped) << answer.message << " " << answer.detail;
    EXPECT_TRUE(answer.branch);
    const std::int16_t first = third->id + 1;
    EXPECT_EQ(lot.frame().stackObject, first);
    // The ids follow the order of the parts, and the lead type itself gets no object. With first
    // at 4, objects 4, 5 and 6 have GUIDs kLeadGuid + 1, + 2 and + 3, and all three name 4 as
    // their group.
    for (std::int16_t id = first; id < first + 3; ++id) {
        SimObject* part = lot.world.find(id);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(sim::guidOf(*part), kLeadGuid + 1 + static_cast<std::uint32_t>(id - first));
        EXPECT_EQ(part->objectData[object_data::kGroup], first);
        EXPECT_EQ(part->objectData[object_data::kRoom], -1);
        EXPECT_EQ(part->x, sim::kNoPlace);
        EXPECT_EQ(part->birth.year, 2005);
        // The whole price sits on the first part and comes from the lead's definition, not the
        // part's own 250; the others get 0, so the group's values add up to 999.
        EXPECT_EQ(part->objectData[object_data::kValue], id == first ? 999 : 0);
    }
    const std::string lead = std::to_string(first);
    ASSERT_FALSE(services.calls.empty());
    EXPECT_EQ(services.calls.front(), "reset " + lead); // started as parts
}

TEST_F(MultiTileCreation, OnlyOutOfTheWorldAndOnlyWithParts) {
    // Placement 3 would succeed for an ordinary type here, so the stop is due to the type being
    // multi-tile.
    StepAnswer placed = create(3, 0, kLeadGuid);
    EXPECT_TRUE(placed.stopped);
    EXPECT_EQ(placed.outcome, Outcome::unsupported);
    EXPECT_EQ(placed.message, "Create Object of a multi-tile object placed on the lot");
    EXPECT_EQ(placed.detail, "0x03");
    lot.code.parts.erase(kLeadGuid);
    StepAnswer partless = create(6, 0, kLeadGuid);
    EXPECT_TRUE(partless.stopped);
    EXPECT_EQ(partless.outcome, Outcome::unsupported);
    EXPECT_EQ(partless.message, "Create Object of a multi-tile object without a lead part");
    EXPECT_EQ(partless.detail, "0x00D00D00");
    // Both refusals come before any part is created, so no id has been used.
    EXPECT_EQ(lot.world.highestId, third->id);
}

TEST_F(MultiTileCreation, PartsMadeBeforeTheIdsRanOutAreRemoved) {
    // Every id but two taken: the third part finds none.
    while (lot.world.highestId < sim::World::kHighestId - 2)
        lot.world.create(0, definitionOf({{objd_word::kKind, 4}}, 16), 0);
    // Calls the part maker directly. The first two parts take the last two ids and the third makes
    // it throw, so the two already made must be removed before the exception leaves, or half an
    // object would stay in the lot.
    EXPECT_THROW(sim::vm_detail::makeParts(lot.world, lot.code, lot.code.types[kLeadGuid], lot.vm.globals),
                 std::runtime_error);
    EXPECT_TRUE(lot.world.findIncludingRemoved(sim::World::kHighestId - 1)->removed);
    EXPECT_TRUE(lot.world.findIncludingRemoved(sim::World::kHighestId)->removed);
    // The plain lookup passes over removed objects, although the record itself can still be
    // reached through findIncludingRemoved.
    EXPECT_EQ(lot.world.find(sim::World::kHighestId), nullptr);
}

} // namespace
} // namespace wrn::test
