/*
 * Builds a two-room lot and checks which rooms a Zora can get to through a door that may ask a
 * check tree first. door() writes the pass rule and the tree's id, and accessible() runs the
 * lookup. When the lookup runs a check tree, its single node calls the probe, which leaves the
 * caller, stack object and params in the lot's fields for the test to read afterwards. Without a
 * door, the same lot shows the solid wall and walk-over walls.
 */
#include "sim/routing/portal_lot.h"
#include "sim/vm/vm.h"
#include "sim/vm/vm_fixture.h"
#include "support/probe_primitive.h"
#include "support/room_map_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

namespace wrn::test {
namespace {

constexpr std::uint32_t kDoor = 0x400;
constexpr std::uint16_t kPassTree = 0x1011; // answers true
// Calls the probe like kPassTree, so a refusal still counts as one check.
constexpr std::uint16_t kRefuseTree = 0x1012;
// Index of the object data that takes the door's pass rule: 0x4 and 0x8 make the door restrict, 0
// leaves it open.
constexpr std::size_t kPassRuleData = 22;

using Rooms = std::set<std::int16_t>;

// A 6 x 3 lot (lot axes) cut at x = 3 into room 3 and room 5, a door in that wall, and a Zora in room 3. The probe
// in the door's check trees notes who ran them and with what.
class AccessLot : public PortalLot {
public:
    AccessLot() {
        world.roomMap = sim::RoomMap(WallGraphBuilder(6, 3).wall(3, 0, 3, 3, 5, 3).build());
        bones["door_nw"] = {0.0f, 0.5f, 0.0f, 0.0f};
        bones["door_se"] = {0.0f, -0.5f, 0.0f, 0.0f};
        probe.install(vm, kProbeOpcode);
        // Runs once per check tree run, so checks counts runs while the other fields keep the
        // latest one. The lambda holds this, so the lot must stay where it was built.
        probe.body = [this](sim::vm_detail::Execution& run, sim::Frame& frame) {
            ++checks;
            ranAs = run.me().id;
            stackObject = frame.stackObject;
            params = frame.params;
        };
        zora = &place(0x900, 1.5f, 1.0f);
        zora->definition.words[sim::kKindWord] = sim::kPersonKind;
        zora->objectData[sim::object_data::kRoom] = 3;
    }

    // The door, restricting passing by the rule, with the given check tree (0: none) in its 16 object functions.
    sim::SimObject& door(std::int16_t passRule, std::uint16_t checkTree, std::size_t functionCount = 16) {
        const sim::ObjectType& type = addType(kDoor, {kDoorKind, {boneSlot(0), boneSlot(1)}, {"door_nw", "door_se"}});
        std::vector<objf::Function>& functions = code.functions[sim::codeKey(type.group, 1)];
        // With 15 functions the last index is 14, so the guard below keeps the write to entry 15
        // inside the vector.
        functions.resize(functionCount);
        if (functionCount > 15) functions[15].checkTree = checkTree;
        code.addBehavior(type.group, kPassTree, tree("pass", {node(kProbeOpcode)}, 9));
        // Both exits of the node return false, so the tree refuses whatever the probe answers.
        code.addBehavior(type.group, kRefuseTree,
                         tree("refuse", {node(kProbeOpcode, bhav::kReturnFalse, bhav::kReturnFalse)}, 9));
        sim::SimObject& placed = place(kDoor, 1.5f, 3.0f);
        placed.onGrid = true;
        placed.objectData[kPassRuleData] = passRule;
        return placed;
    }

    // The lookup runs as the Zora, but the id is passed separately, so a test can ask about an
    // object that is not on the lot.
    Rooms accessible(std::int16_t id) {
        sim::vm_detail::Execution run(vm, thread, zora);
        return run.accessibleRooms(id);
    }

    sim::Vm vm{code, sim::Limits{}, &world};
    sim::ThreadState thread;
    ProbePrimitive probe;
    sim::SimObject* zora = nullptr;
    int checks = 0;
    std::int16_t ranAs = 0;
    std::int16_t stackObject = 0;
    std::vector<std::int16_t> params;
};

TEST(AccessibleRooms, aRestrictingDoorAsksItsCheckTreeForTheZora) {
    AccessLot lot;
    sim::SimObject& door = lot.door(0x4, kPassTree);
    EXPECT_EQ(lot.accessible(lot.zora->id), (Rooms{3, 5}));
    EXPECT_EQ(lot.checks, 1);
    EXPECT_EQ(lot.ranAs, lot.zora->id);
    EXPECT_EQ(lot.stackObject, door.id);
    ASSERT_EQ(lot.params.size(), 9u);
    EXPECT_EQ((std::array{lot.params[0], lot.params[1], lot.params[2], lot.params[3], lot.params[4], lot.params[5],
                          lot.params[8]}),
              (std::array<std::int16_t, 7>{3, 5, 1, 1, door.id, door.id, 1}));
    // Params 6 and 7 must be 0 and 1, but the set accepts them in either order.
    EXPECT_EQ((std::set<std::int16_t>{lot.params[6], lot.params[7]}), (std::set<std::int16_t>{0, 1}));
}

TEST(AccessibleRooms, aDoorIsPassedOnlyWhenItsCheckLetsThrough) {
    // A restricting door with no tree to ask stays shut without a check, whether the tree id is 0
    // or entry 15 is absent. With rule 0 even the refusing tree is not run, and room 5 is reached.
    const struct {
        const char* name;
        std::int16_t passRule;
        std::uint16_t checkTree;
        std::size_t functionCount;
        Rooms rooms;
        int checks;
    } cases[] = {
        {"refused", 0x8, kRefuseTree, 16, {3}, 1},
        {"noCheckTree", 0x4, 0, 16, {3}, 0},
        {"tooFewFunctions", 0x4, kPassTree, 15, {3}, 0},
        {"notRestricting", 0, kRefuseTree, 16, {3, 5}, 0},
    };
    for (const auto& c : cases) {
        // A new lot for each case starts checks at 0 and carries no door over.
        AccessLot lot;
        lot.door(c.passRule, c.checkTree, c.functionCount);
        EXPECT_EQ(lot.accessible(lot.zora->id), c.rooms) << c.name;
        EXPECT_EQ(lot.checks, c.checks) << c.name;
    }
}

TEST(AccessibleRooms, walkOverWallsJoinRoomsAndAMissingZoraReachesNothing) {
    AccessLot lot;
    EXPECT_EQ(lot.accessible(lot.zora->id), Rooms{3});
    lot.world.walkOverWalls = {{{1, 3, 1, 0}, {2, 3, 2, 0}, 0}};
    EXPECT_EQ(lot.accessible(lot.zora->id), (Rooms{3, 5}));
    // An unknown id gives an empty set, not even room 3, although the lookup still runs as the
    // Zora.
    EXPECT_TRUE(lot.accessible(999).empty());
}

} // namespace
} // namespace wrn::test
