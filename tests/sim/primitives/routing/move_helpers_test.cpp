/*
 * Checks the helpers that move, turn, hold and remove objects, mostly by the order in which they
 * run the objects' own functions. Each placed object has a type whose functions 7, 9 and 10 lead
 * to a probe primitive, and the probe adds a line to `calls`. A test calls one helper on a fresh
 * Execution and then compares that list and the changed fields. Helpers that should run no
 * functions are checked by an empty list. The last two tests cover how slots find joints and the
 * facing they give.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/placement/snap.h"
#include "sim/slots/slot_target.h"
#include "sim/vm/vm_fixture.h"
#include "support/lot_objects.h"
#include "support/object_definition_builder.h"
#include "support/room_map_builder.h"

namespace wrn::test {
namespace {

using Execution = sim::vm_detail::Execution;
using sim::SimObject;

constexpr std::uint32_t kTypeGroup = 0x7F000050;
constexpr std::uint16_t kFirstFunctionTree = 0x1000; // function n runs tree 0x1000 + n
// Its single node uses opcode 4, which has no primitive here, so a run ends as unsupported. Tree
// 0x1101 below has a working node that leaves through the error exit.
constexpr std::uint16_t kUnsupportedTree = 0x1100;
constexpr std::uint16_t kErrorTree = 0x1101;
// The text list that a slot's bone number indexes to get the name of a joint.
constexpr std::uint16_t kJointNames = 144;

class MoveHelpers : public VmTest {
protected:
    void SetUp() override {
        // A run becomes a line such as "7 on 3 stack 12 5 6": function, object, stack object,
        // parameters. A stack object or parameter of 0 is left out, so the list can't tell a
        // parameter of 0 from one that was not passed.
        vm.hooks.primitives[kProbeOpcode] = [this](Execution& run, const bhav::Instruction&, sim::Frame& frame) {
            std::string call = std::to_string(frame.treeId - kFirstFunctionTree) + " on " +
                               std::to_string(run.meOrNull ? run.meOrNull->id : 0);
            if (frame.stackObject != 0) call += " stack " + std::to_string(frame.stackObject);
            for (std::int16_t param : frame.params)
                if (param != 0) call += " " + std::to_string(param);
            calls.push_back(call);
            return true;
        };
        for (std::uint16_t function : {7, 9, 10})
            code.addBehavior(kTypeGroup, kFirstFunctionTree + function, tree("function", {node(kProbeOpcode)}, 4));
        code.addBehavior(kTypeGroup, kUnsupportedTree, tree("unsupported", {node(4)}));
        code.addBehavior(kTypeGroup, kErrorTree, tree("error", {node(kTrueOpcode, bhav::kErrorExit)}));
    }

    // An object of a type of its own whose functions 7, 9 and 10 note their runs.
    SimObject& placed(float first, float second, std::size_t slots = 0, std::uint16_t multiTile = 0) {
        // The counter gives each object a GUID and an instance of its own within one group, so
        // changing a function table affects a single object. After the call `types` is the
        // instance of the object placed last, which tests use to reach its table.
        const std::uint32_t guid = 0x00F00000 + ++types;
        sim::ObjectType type;
        type.group = kTypeGroup;
        type.instance = static_cast<std::uint16_t>(types);
        type.definition = definitionOf({{objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                        {objd_word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)},
                                        {objd_word::kMultiTileMaster, multiTile}});
        // Eleven entries make 10 the last valid index. Those other than 7, 9 and 10 have no tree
        // set.
        std::vector<objf::Function> functions(11);
        for (std::uint16_t function : {7, 9, 10})
            functions[function].actionTree = kFirstFunctionTree + function;
        code.functions[sim::codeKey(kTypeGroup, type.instance)] = functions;
        const sim::ObjectType& added = code.addType(std::move(type));
        SimObject& object = *world.create(kTypeGroup, added.definition, slots);
        object.x = fixed(first);
        object.y = fixed(second);
        return object;
    }

    // A new Execution for each call, so whatever has to last from one call to the next must be
    // kept outside it.
    Execution run() { return Execution(vm, thread, nullptr); }

    std::string on(const char* function, const SimObject& object) {
        return std::string(function) + " on " + std::to_string(object.id);
    }

    std::vector<std::string> calls;
    int types = 0;
};

TEST_F(MoveHelpers, RunObjectFunctionRunsTheActionTreeWithItsStackObjectAndParameters) {
    SimObject& object = placed(1, 1);
    const std::int16_t params[] = {5, 6};
    // The stack object goes through as a plain id, here 12, and the parameters arrive in the order
    // given.
    run().runObjectFunction(object, 7, 12, params);
    EXPECT_EQ(calls, std::vector<std::string>{on("7", object) + " stack 12 5 6"});
}

TEST_F(MoveHelpers, RunObjectFunctionDoesNothingWithoutATree) {
    SimObject& typed = placed(1, 1);
    // Created directly in the world without addType, unlike the objects from placed.
    SimObject& untyped = *world.create(kTypeGroup, kindDefinition(std::uint16_t{4}), 0);
    SimObject& noTable = placed(1, 1);
    // noTable was placed last, so `types` is its instance. Its type stays known and only the
    // function table goes.
    code.functions.erase(sim::codeKey(kTypeGroup, static_cast<std::uint16_t>(types)));
    run().runObjectFunction(untyped, 9, 0, {});
    run().runObjectFunction(noTable, 9, 0, {});
    run().runObjectFunction(typed, 11, 0, {}); // past the table
    run().runObjectFunction(typed, 8, 0, {});  // an entry without a tree
    EXPECT_TRUE(calls.empty());
}

// An error exit in an object's function is swallowed and the caller goes on. An unsupported
// primitive is thrown as a Stop whose detail names the opcode, 4 as 0x0004.
TEST_F(MoveHelpers, RunObjectFunctionStopsOnlyOnAnUnsupportedEnd) {
    SimObject& object = placed(1, 1);
    auto& functions = code.functions[sim::codeKey(kTypeGroup, static_cast<std::uint16_t>(types))];
    functions[7].actionTree = kErrorTree;
    EXPECT_NO_THROW(run().runObjectFunction(object, 7, 0, {}));
    functions[7].actionTree = kUnsupportedTree;
    try {
        run().runObjectFunction(object, 7, 0, {});
        FAIL() << "an unsupported end goes on";
    } catch (const sim::vm_detail::Stop& stop) {
        EXPECT_EQ(stop.outcome, sim::Outcome::unsupported);
        EXPECT_EQ(stop.message, "primitive not implemented");
        EXPECT_EQ(stop.detail, "0x0004");
    }
}

TEST_F(MoveHelpers, RunPlacementTellsAPortalOnceWhichRoomsItJoins) {
    // Rooms 3 and 5 meet at the objects' second coordinate 3; the door's sides lie half a tile to each side.
    RoomMapBuilder rooms(6, 3);
    // Map columns 0 to 2 are room 3 and columns 3 to 5 are room 5. The door at 3.0 has its sides
    // at 2.5 and 3.5, so one falls in each room.
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 3; ++y)
            rooms.tile(0, x, y, x < 3 ? 3 : 5);
    world.roomMap = rooms.record({3}).record({5}).build();
    world.modelJoint = [](std::int16_t, const std::string& name) -> std::optional<sim::ModelBone> {
        return sim::ModelBone{0.0f, name == "door_nw" ? 0.5f : -0.5f, 0.0f, 0.0f};
    };
    SimObject& door = placed(1.5f, 3.0f);
    auto& functions = code.functions[sim::codeKey(kTypeGroup, static_cast<std::uint16_t>(types))];
    // The table from placed ends at index 10 and has to grow before entry 15 can be written.
    functions.resize(16);
    functions[15].actionTree = kErrorTree; // only its presence counts: the door is a portal
    sim::ObjectType& type = code.types.at(sim::guidOf(door));
    // Bones 0 and 1 pick door_nw and door_se from the joint names set below, which gives the door
    // one slot for each side.
    for (std::uint32_t name : {0u, 1u}) {
        slot::Entry entry;
        entry.type = 3;
        entry.targetFlags = 0x20000;
        entry.bone = name;
        type.routingSlots.push_back(entry);
    }
    code.texts[{kTypeGroup, kJointNames}] = {"door_nw", "door_se"};
    run().turnTo(door, 0);
    const std::string told = on("7", door) + " stack " + std::to_string(door.id) + " 3 5";
    EXPECT_EQ(calls, (std::vector<std::string>{on("9", door), told}));
    calls.clear();
    // This turn uses another Execution and still does not repeat the rooms, so what has been told
    // is not remembered in the Execution itself.
    run().turnTo(door, 0);
    EXPECT_EQ(calls, std::vector<std::string>{on("9", door)});
}

TEST_F(MoveHelpers, PutAtSpotLeavesTheContainerThenPlaces) {
    SimObject& container = placed(2, 2, 1);
    SimObject& object = placed(2, 2);
    holdIn(container, 0, object);
    sim::SnapTarget target;
    target.first = fixed(6);
    target.second = fixed(7);
    run().putAtSpot(object, target);
    // The order counts: the object's functions 9 and 10, then function 9 of the container it left,
    // and last the object's function 9 for the new spot.
    EXPECT_EQ(calls,
              (std::vector<std::string>{on("9", object), on("10", object), on("9", container), on("9", object)}));
    EXPECT_EQ(container.slotContents[0], 0);
    EXPECT_EQ(object.x, fixed(6));
    EXPECT_EQ(object.y, fixed(7));
}

// A nonzero multi-tile word makes the object a part of something larger. Its position and
// direction still change, but none of its functions run.
TEST_F(MoveHelpers, MultiTilePartsMoveWithoutLeavingOrPlacing) {
    SimObject& part = placed(2, 2, 0, 1);
    sim::SnapTarget target;
    target.first = fixed(6);
    target.second = fixed(7);
    run().putAtSpot(part, target);
    run().turnTo(part, 4);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(part.x, fixed(6));
    EXPECT_EQ(part.objectData[1], 4);
}

// Turning sets one of the numbered directions, so a free heading left from before has to be
// cleared or the object would have two facings.
TEST_F(MoveHelpers, TurnToTurnsInPlaceAndPlaces) {
    SimObject& object = placed(3, 4);
    object.heading = 0.5f;
    run().turnTo(object, 6);
    EXPECT_EQ(object.objectData[1], 6);
    EXPECT_FALSE(object.heading);
    EXPECT_EQ(object.x, fixed(3));
    EXPECT_EQ(calls, std::vector<std::string>{on("9", object)});
}

// Function 10 runs here although the object was in no container before. The container's function 9
// comes last, when its slot already holds the object.
TEST_F(MoveHelpers, PutIntoSlotEndsWithTheObjectsAndTheContainersPlacement) {
    SimObject& container = placed(5, 5, 2);
    SimObject& object = placed(1, 1);
    run().putIntoSlot(object, container, 1);
    EXPECT_EQ(container.slotContents[1], object.id);
    EXPECT_EQ(object.x, container.x);
    EXPECT_EQ(calls,
              (std::vector<std::string>{on("9", object), on("10", object), on("9", object), on("9", container)}));
}

TEST_F(MoveHelpers, ASlotTheContainerLacksStopsBeforeAnythingMoves) {
    SimObject& container = placed(5, 5, 2);
    SimObject& object = placed(1, 1);
    // With two slots the valid indexes are 0 and 1, so 2 is the first past the end and -1 lies
    // before the start. Both helpers have to check this before they change a field or run a
    // function.
    for (short slot : {short{2}, short{-1}}) {
        for (bool withFunctions : {true, false}) {
            try {
                if (withFunctions) {
                    run().putIntoSlot(object, container, slot);
                } else {
                    run().putInSlot(object, container, slot);
                }
                ADD_FAILURE() << slot << ": went on";
            } catch (const sim::vm_detail::Stop& stop) {
                EXPECT_EQ(stop.outcome, sim::Outcome::error);
                EXPECT_EQ(stop.message, "slot index out of range");
                EXPECT_EQ(stop.detail, std::to_string(slot));
            }
        }
    }
    EXPECT_EQ(container.slotContents, (std::vector<std::int16_t>{0, 0}));
    EXPECT_EQ(object.x, fixed(1));
    EXPECT_TRUE(calls.empty());
}

TEST_F(MoveHelpers, TakeOutOfWorldLeavesNoPlace) {
    SimObject& container = placed(5, 5, 1);
    SimObject& object = placed(5, 5);
    holdIn(container, 0, object);
    // Bit 0x0100 is the one that has to go: 0x0301 becomes 0x0201, with the other bits kept.
    object.objectData[8] = 0x0301;
    object.objectData[sim::object_data::kRoom] = 3;
    object.onGrid = true;
    // Emptied after the setup so that the id found later can only come from takeOutOfWorld.
    world.changedIds.clear();
    run().takeOutOfWorld(object);
    EXPECT_EQ(container.slotContents[0], 0);
    EXPECT_EQ(object.objectData[8], 0x0201);
    EXPECT_EQ(object.objectData[sim::object_data::kRoom], -1);
    EXPECT_EQ(object.x, sim::kNoPlace);
    EXPECT_EQ(object.y, sim::kNoPlace);
    EXPECT_FALSE(object.onGrid);
    EXPECT_TRUE(world.changedIds.contains(object.id));
    EXPECT_TRUE(calls.empty());
}

TEST_F(MoveHelpers, LeaveContainerForgetsAContainerThatDoesNotHoldTheObject) {
    SimObject& container = placed(5, 5, 2);
    SimObject& object = placed(5, 5);
    holdIn(container, 1, object);
    run().leaveContainer(object);
    EXPECT_EQ(container.slotContents[1], 0);
    EXPECT_EQ(object.objectData[sim::object_data::kContainerSlot], -1);

    // Now the two sides disagree: the object names the container, but the slot is empty. The
    // object's container is cleared to 0, while its slot number stays at 1 and is not set to -1 as
    // in the normal case.
    holdIn(container, 1, object);
    container.slotContents[1] = 0;
    run().leaveContainer(object);
    EXPECT_EQ(object.objectData[sim::object_data::kContainer], 0);
    EXPECT_EQ(object.objectData[sim::object_data::kContainerSlot], 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MoveHelpers, JointFacingIsThatOfTheJointAtThePoint) {
    SimObject& object = placed(10, 10);
    object.objectData[1] = 2; // a bone (x, y) stands at (10 + y, 10 + x)
    slot::Entry entry;
    entry.targetFlags = 0x20000;
    entry.routeFlags = 0x1000;
    // The empty first joint has to be skipped. The second stands at (10, 11) with no turn of its
    // own and gives the object's direction, 2. The third stands at (11, 10), and its quarter turn
    // takes two off, which gives 0.
    const std::vector<std::optional<sim::ModelBone>> joints{std::nullopt, sim::ModelBone{1, 0, 0, 0},
                                                            sim::ModelBone{0, 1, 3.1415927f / 2, 0}};
    // The point may miss the joint slightly: 0.0005 off still matches, while 0.002 off, two checks
    // further down, does not.
    EXPECT_EQ(run().jointFacing(object, entry, joints, 11.0005f, 10.0f), std::optional<std::int16_t>(0));
    EXPECT_EQ(run().jointFacing(object, entry, joints, 10.0f, 11.0f), std::optional<std::int16_t>(2));
    EXPECT_FALSE(run().jointFacing(object, entry, joints, 11.002f, 10.0f));
    entry.routeFlags = 0; // the slot sets no facing
    EXPECT_FALSE(run().jointFacing(object, entry, joints, 10.0f, 11.0f));
}

TEST_F(MoveHelpers, SlotBoneReadsTheTypesJointNamesOrTheGlobalOnes) {
    SimObject& object = placed(3, 3);
    const sim::ObjectType* type = code.objectType(sim::guidOf(object));
    code.texts[{kTypeGroup, kJointNames}] = {"Own_Joint"};
    // The name is cut at the comma and put in lower case before the model is asked, so this text
    // becomes global_joint.
    code.texts[{sim::kGlobalGroup, kJointNames}] = {"Global_Joint, other"};
    slot::Entry entry;
    entry.bone = 0;
    EXPECT_FALSE(run().slotBone(object, type, entry)); // no model joints
    std::vector<std::string> asked;
    world.modelJoint = [&](std::int16_t, const std::string& name) -> std::optional<sim::ModelBone> {
        asked.push_back(name);
        return sim::ModelBone{};
    };
    EXPECT_TRUE(run().slotBone(object, type, entry));
    // Without a type there is no group to take names from, so the global list is used.
    EXPECT_TRUE(run().slotBone(object, nullptr, entry));
    EXPECT_EQ(asked, (std::vector<std::string>{"own_joint", "global_joint"}));
    entry.bone = 0xFFFFFFFF;
    EXPECT_FALSE(run().slotBone(object, type, entry));
    entry.bone = 1; // no such text
    EXPECT_FALSE(run().slotBone(object, type, entry));
    // Neither the bone 0xFFFFFFFF nor an index past the list gives a name, so the model must not
    // be asked a third time.
    EXPECT_EQ(asked.size(), 2u);
}

} // namespace
} // namespace wrn::test
