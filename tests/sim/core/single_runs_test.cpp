/*
 * Runs single behaviour trees on a small lot and checks which ones ran, in what order and with
 * which arguments: object functions by table entry, placement of a door, slot redirection and the
 * test of whether a container takes an item. The probe set up in SingleRuns writes every recorded
 * run as a line of text into services.calls, and the tests compare those lines with the expected
 * ones. A test that makes several runs therefore clears the list in between. PlacementRuns adds a
 * door between two rooms on top of that fixture.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/routing/model_bone.h"
#include "support/lot_objects.h"
#include "support/room_map_builder.h"

#include "lot_tick_fixture.h"

namespace wrn::test {
namespace {

constexpr std::uint16_t kJointNames = 144;
constexpr std::size_t kHeightsData = 4;
constexpr std::uint32_t kSemiGroup = 0x7F000102;

// The fixture's lot whose recording trees also note a stack object and the parameters that are not 0.
class SingleRuns : public TickTest {
protected:
    // A line reads tree, object, stack object, parameters: "run 7 1 stack 1 3 5" is function tree
    // 7 on object 1 with stack object 1 and the parameters 3 and 5. Zeros are left out, so a line
    // does not show a parameter that was 0 or its position. The temporaries get 71, 72 and 73 so
    // that tests can tell whether a run's results reach the object.
    SingleRuns() {
        probe.body = [this](sim::vm_detail::Execution& run, sim::Frame& frame) {
            std::string call =
                "run " + std::to_string(frame.treeId - kFunctionTrees) + " " + std::to_string(run.me().id);
            if (frame.stackObject != 0) call += " stack " + std::to_string(frame.stackObject);
            for (std::int16_t param : frame.params)
                if (param != 0) call += " " + std::to_string(param);
            services.calls.push_back(call);
            run.thread.temps[0] = 71;
            run.thread.temps[1] = 72;
            run.thread.temps[2] = 73;
        };
    }
};

// The first five calls each lack something, and each must pass silently, with no run and no error.
// The table has 6 entries, so index 6 is the first one past its end.
TEST_F(SingleRuns, AnObjectFunctionRunsOnlyWhenEverythingIsThere) {
    const sim::ObjectType& type = addType(0x10, 6, {2, 4});
    code.functions[sim::codeKey(type.group, type.instance)][3].actionTree = 0x1333; // no such tree
    sim::SimObject& object = make(type);
    sim::SimObject& untyped = *world.create(kRunGroup, definitionOf({{objd_word::kGuidLow, 0x11}}), 0);
    lot.runObjectFunction(99, 2);
    lot.runObjectFunction(untyped.id, 2);
    lot.runObjectFunction(object.id, 6); // past the table
    lot.runObjectFunction(object.id, 1); // tree 0
    lot.runObjectFunction(object.id, 3); // a tree the interpreter lacks
    EXPECT_TRUE(services.calls.empty());
    EXPECT_TRUE(errors.kinds.empty());
    lot.runObjectFunction(object.id, 4);
    EXPECT_EQ(services.calls, std::vector<std::string>{"run 4 1"});

    stopWith = sim::Outcome::error;
    addTree(kFunctionTrees + 5, {stopping()});
    code.functions[sim::codeKey(type.group, type.instance)][5].actionTree = kFunctionTrees + 5;
    lot.runObjectFunction(object.id, 5);
    // A tree that runs and then stops with an error must be reported, exactly once, unlike the
    // missing pieces above.
    EXPECT_EQ(errors.kinds.count("error: stopped (here)"), 1u) << "the run is judged";
}

// A door between rooms 3 and 5: its routing slots sit at bones half a tile to each side.
class PlacementRuns : public SingleRuns {
protected:
    sim::SimObject& door(std::size_t tableSize) {
        RoomMapBuilder rooms(6, 3);
        // Columns 0 to 2 become room 3 and columns 3 to 5 room 5, the two numbers that function 7
        // is later expected to receive.
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 3; ++y)
                rooms.tile(0, x, y, x < 3 ? 3 : 5);
        world.roomMap = rooms.record({3}).record({5}).build();
        // Answers for every object and joint name, with opposite offsets for the door's two
        // joints, so its two routing slots end up on different sides.
        world.modelJoint = [](std::int16_t, const std::string& name) -> std::optional<sim::ModelBone> {
            return sim::ModelBone{0.0f, name == "door_nw" ? 0.5f : -0.5f, 0.0f, 0.0f};
        };
        sim::ObjectType type;
        type.group = kRunGroup;
        type.instance = 77;
        type.definition = definitionOf({{objd_word::kGuidLow, 0x77}, {objd_word::kSubIndex, 0xFFFF}});
        for (std::uint32_t name : {0u, 1u}) {
            slot::Entry entry;
            entry.type = 3;
            entry.targetFlags = 0x20000;
            entry.bone = name;
            type.routingSlots.push_back(entry);
        }
        std::vector<objf::Function> functions(tableSize);
        for (std::size_t entry : {7, 9, 15})
            if (entry < tableSize) functions[entry].actionTree = static_cast<std::uint16_t>(kFunctionTrees + entry);
        if (tableSize <= 15) {
            // The portal mark of entry 15 is what makes it a door; a short table keeps it in a longer copy.
            functions.resize(16);
            functions[15].actionTree = kFunctionTrees + 15;
        }
        code.functions[sim::codeKey(kRunGroup, 77)] = functions;
        for (std::uint16_t entry : {7, 9, 15})
            addTree(kFunctionTrees + entry, {record()}, 4);
        code.texts[{kRunGroup, kJointNames}] = {"door_nw", "door_se"};
        // The local type is moved from here, so the object below is created from the reference
        // that addType returns.
        const sim::ObjectType& added = code.addType(std::move(type));
        sim::SimObject& object = *world.create(added.group, added.definition, 0);
        object.x = fixed(1.5f);
        object.y = fixed(3.0f);
        object.onGrid = true;
        return object;
    }
};

TEST_F(PlacementRuns, PlacementTellsAPortalOnceWhichRoomsItJoins) {
    sim::SimObject& portal = door(16);
    portal.thread.temps = {1, 2, 3, 4, 5, 6, 7, 8};
    lot.runPlacement(portal.id);
    // Function 9 comes first, then function 7 with the door itself as stack object and the rooms
    // as parameters. The probe wrote 71 into temporary 0 during both runs, so the 1 expected next
    // shows that neither result stayed on the door.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"run 9 1", "run 7 1 stack 1 3 5"}));
    EXPECT_EQ(portal.thread.temps[0], 1) << "function 7 leaves the temporaries as they were";
    services.calls.clear();
    lot.runPlacement(portal.id);
    // The second placement runs function 9 again but not function 7, which is told about the rooms
    // once. The unknown id 42 then adds no line.
    EXPECT_EQ(services.calls, std::vector<std::string>{"run 9 1"});
    lot.runPlacement(42);
    EXPECT_EQ(services.calls.size(), 1u);
}

TEST_F(PlacementRuns, FunctionSevenRunsOnlyWhenItsEntryHasATree) {
    sim::SimObject& portal = door(16);
    code.functions[sim::codeKey(kRunGroup, 77)].resize(16);
    code.functions[sim::codeKey(kRunGroup, 77)][7].actionTree = 0;
    lot.runPlacement(portal.id);
    EXPECT_EQ(services.calls, std::vector<std::string>{"run 9 1"});
}

// The trees are added from the last group searched to the first, so each new one must take over
// from the one before and nothing has to be removed.
TEST_F(SingleRuns, SlotRedirectionLooksInTheOwnThenSemiGlobalThenGlobalGroup) {
    sim::SimObject& object = make(addType(0x20, 4, {}));
    code.semiGlobalGroups[kRunGroup] = kSemiGroup;
    EXPECT_FALSE(lot.slotRedirection(object.id, 1, 2, 3)) << "no tree anywhere";

    // Registers the tree twice, by id and by name, so that a search for the name in a group can
    // lead to the tree itself.
    auto treeIn = [&](std::uint32_t group, std::uint16_t id, bool returns) {
        bhav::Behavior behavior;
        behavior.name = "Slot Redirection";
        behavior.format = 0x8009;
        behavior.argumentCount = 3;
        behavior.instructions = {record(returns ? bhav::kReturnTrue : bhav::kReturnFalse)};
        code.addBehavior(group, id, std::move(behavior));
        code.treeIds[{group, "Slot Redirection"}] = id;
    };
    auto ran = [](std::uint16_t tree, const char* rest) {
        return std::vector<std::string>{"run " + std::to_string(tree - kFunctionTrees) + " 1 stack 1" + rest};
    };
    treeIn(sim::kGlobalGroup, 0x0210, true);
    const std::optional<std::array<std::int16_t, 3>> answer = lot.slotRedirection(object.id, 1, 2, 3);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (std::array<std::int16_t, 3>{71, 72, 73}));
    EXPECT_EQ(services.calls, ran(0x0210, " 1 2 3"));
    // Here the run's temporaries do stay on the object, in contrast to function 7 at placement.
    EXPECT_EQ(object.thread.temps[0], 71) << "the object's temporaries take the run's";

    treeIn(kSemiGroup, 0x2210, true);
    services.calls.clear();
    EXPECT_TRUE(lot.slotRedirection(object.id, 4, 5, 6));
    EXPECT_EQ(services.calls, ran(0x2210, " 4 5 6"));

    treeIn(kRunGroup, 0x1210, false);
    services.calls.clear();
    // A false result from the own group ends the search: the semi-global tree would have returned
    // true, yet it does not run.
    EXPECT_FALSE(lot.slotRedirection(object.id, 4, 5, 6)) << "the own group's tree returned false";
    EXPECT_EQ(services.calls, ran(0x1210, " 4 5 6"));
    EXPECT_FALSE(lot.slotRedirection(99, 4, 5, 6));
}

struct SlotCase {
    const char* what;
    std::uint32_t kind;
    std::int16_t slot;
    bool locked;
    int slotTest; // -1 none, 0 returns false, 1 returns true
    bool takes;
};

TEST_F(SingleRuns, TakesInSlotRefusesOnAnyRefusalOrABlockingKindOrATestThatReturnsTrue) {
    const SlotCase cases[] = {
        {"everything passes", 1, 0, false, -1, true},
        {"a slot test that returns false", 1, 0, false, 0, true},
        {"a slot test that returns true", 1, 0, false, 1, false},
        {"kind 5", 5, 0, false, -1, false},
        {"kind 6", 6, 0, false, 0, false},
        {"kind 7", 7, 0, false, -1, false},
        {"kind 8", 8, 0, false, -1, true},
        {"a slot the container lacks", 1, 3, false, -1, false},
        {"a locked tile at the slot", 1, 0, true, -1, false},
    };
    for (const SlotCase& c : cases) {
        sim::ObjectType containerType;
        containerType.group = kRunGroup;
        // The number of types grows with each pass, so every case gets an instance and a guid of
        // its own.
        containerType.instance = static_cast<std::uint16_t>(200 + code.types.size());
        const auto guid = static_cast<std::uint16_t>(0x300 + code.types.size());
        containerType.definition = definitionOf({{objd_word::kGuidLow, guid}, {objd_word::kSubIndex, 0xFFFF}});
        slot::Entry entry;
        entry.containerKind = c.kind;
        entry.x = 0.25f;
        containerType.containerSlots = {entry};
        // With 52 entries the last index is 51, so entry 52, the slot test, does not exist; 53
        // entries make room for it.
        std::vector<objf::Function> functions(c.slotTest < 0 ? 52 : 53);
        if (c.slotTest >= 0) {
            functions[52].actionTree = kFunctionTrees + 52;
            // The tree id is the same in every case, so the tree of an earlier case has to go
            // before one with another result is added.
            code.behaviors.erase(sim::codeKey(kRunGroup, kFunctionTrees + 52));
            addTree(kFunctionTrees + 52, {record(c.slotTest == 1 ? bhav::kReturnTrue : bhav::kReturnFalse)}, 4);
        }
        code.functions[sim::codeKey(kRunGroup, containerType.instance)] = functions;
        const sim::ObjectType& added = code.addType(std::move(containerType));
        sim::SimObject& container = *world.create(added.group, added.definition, 1);
        container.x = fixed(2.5f);
        container.y = fixed(2.5f);
        sim::SimObject& item = make(addType(0x900 + static_cast<std::uint32_t>(code.types.size()), 4, {}));
        item.objectData[kHeightsData] = -1;
        world.lockedTileAt = [&c](int, int, int) -> std::optional<bool> { return c.locked; };
        services.calls.clear();
        EXPECT_EQ(lot.takesInSlot(item.id, container.id, c.slot), c.takes) << c.what;
        // The slot test is expected to run only after the other checks have passed: kind 6 has a
        // test tree in this table, yet no run may be recorded. The container runs the tree and the
        // item is its stack object.
        const std::vector<std::string> ran = c.slotTest >= 0 && c.kind < 5 && c.slot == 0 && !c.locked
                                                 ? std::vector<std::string>{"run 52 " + std::to_string(container.id) +
                                                                            " stack " + std::to_string(item.id)}
                                                 : std::vector<std::string>{};
        EXPECT_EQ(services.calls, ran) << c.what;
    }
    const sim::ObjectType& plain = addType(0x990, 4, {});
    sim::SimObject& item = make(plain);
    EXPECT_FALSE(lot.takesInSlot(item.id, 999, 0)) << "no container";
    EXPECT_FALSE(lot.takesInSlot(999, item.id, 0)) << "no item";
    sim::SimObject& untyped = *world.create(kRunGroup, definitionOf({{objd_word::kGuidLow, 0x991}}), 1);
    EXPECT_FALSE(lot.takesInSlot(item.id, untyped.id, 0)) << "a container without a type";
}

} // namespace
} // namespace wrn::test
