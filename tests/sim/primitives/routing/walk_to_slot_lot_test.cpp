#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "sim/walking/headings.h"
#include "support/probe_primitive.h"
#include "support/room_map_builder.h"
#include "support/routing_slot_lot.h"

namespace wrn::test {
namespace {

constexpr std::uint16_t kCountingOpcode = 15; // every route tree is one probed instruction that answers true
constexpr std::uint16_t kDoorTree = 0x1015;
constexpr float kRow = 1.5f;

bhav::Behavior oneNodeTree(std::uint16_t opcode, const std::array<std::uint8_t, 16>& operands = {}) {
    bhav::Behavior tree;
    tree.format = 0x8009;
    tree.argumentCount = 9;
    bhav::Instruction node = instructionOf(opcode, {});
    node.operands = operands;
    tree.instructions = {node};
    return tree;
}

// A lot of two rooms on either side of a wall along x = 4, with a door in it on the row y = 1.5; the Zora stands
// in the west room and walks to routing slot 0 of the goal in the east room by the lot's own walk rules, running
// its routing instruction as the interpreter does from its first run, one run a tick of 33 ms. The route is the
// one the lot's router gives there: to the door, through it and on to the slot, to end facing west.
class WalkToSlotLot : public ::testing::Test {
protected:
    WalkToSlotLot() {
        RoomMapBuilder rooms(16, 16);
        for (int a = 0; a < 16; ++a)
            for (int b = 0; b < 16; ++b)
                rooms.tile(0, a, b, b < 4 ? 1 : 2);
        lot.world.roomMap = rooms.build();
        lot.useLotRules();
        lot.place(1.0f, kRow);
        lot.goal.y = static_cast<std::int32_t>(kRow * 65536);
        probe.install(lot.vm, kCountingOpcode);
        probe.body = [this](sim::vm_detail::Execution&, sim::Frame& frame) {
            ran[frame.treeId].push_back(frame.params);
        };
        door = &lot.add(ObjectSpec{.guid = 0x3001, .x = 4 * 65536, .y = 65536});
        sim::ObjectType doorType;
        doorType.group = RoutingSlotLot::kCodeGroup;
        doorType.instance = 0x3001;
        doorType.definition = door->definition;
        lot.code.addType(std::move(doorType));
        door->group = RoutingSlotLot::kCodeGroup;
        for (auto [object, function, tree] : {std::tuple{&lot.zora, 37, 0x1037}, std::tuple{&lot.zora, 38, 0x1038},
                                              std::tuple{&lot.zora, 39, 0x1039}, std::tuple{door, 15, 0x1015}}) {
            lot.giveFunction(*object, static_cast<std::uint16_t>(function), static_cast<std::uint16_t>(tree));
            lot.code.addBehavior(RoutingSlotLot::kCodeGroup, static_cast<std::uint16_t>(tree),
                                 oneNodeTree(kCountingOpcode));
        }
        for (std::uint16_t tree : {443, 398})
            lot.code.addBehavior(sim::kGlobalGroup, tree, oneNodeTree(kCountingOpcode));
        bhav::Behavior routing = oneNodeTree(45);
        routing.instructions[0].operands[2] = 1; // slot 0 as a literal
        lot.code.addBehavior(RoutingSlotLot::kCodeGroup, RoutingSlotLot::kRoutingTree, routing);

        sim::SlotRoute route = ScriptedSlotRoute::through({{1, kRow}, {4, kRow}, {6, kRow}}, 6);
        sim::DoorPassage passage;
        passage.step = 1;
        passage.objects = {door->id, door->id};
        passage.levels = {1, 1};
        passage.nearPoint = {3.5f, kRow};
        passage.farPoint = {4.5f, kRow};
        route.doorPassages = {passage};
        lot.routes.routes = {route};
        lot.zora.thread.stackObject = lot.goal.id;
    }

    // Ticks the Zora's thread from its first run until it is done; the outcome of its last run.
    sim::Outcome tickToTheEnd() {
        sim::RunResult result = lot.vm.run(lot.zora, RoutingSlotLot::kRoutingTree, {});
        for (int tick = 0; tick < 1000 && result.outcome == sim::Outcome::sleeping; ++tick) {
            lot.world.simulationTime += 33.0;
            result = lot.vm.resume(lot.zora);
            ++ticks;
        }
        return result.outcome;
    }
    std::size_t times(std::uint16_t tree) const {
        auto found = ran.find(tree);
        return found == ran.end() ? 0 : found->second.size();
    }

    RoutingSlotLot lot;
    ProbePrimitive probe;
    sim::SimObject* door = nullptr;
    std::map<std::uint16_t, std::vector<std::vector<std::int16_t>>> ran; // each tree's arguments, each time it ran
    int ticks = 0;
};

TEST_F(WalkToSlotLot, TheZoraWalksThroughTheDoorToTheSlot) {
    ASSERT_EQ(tickToTheEnd(), sim::Outcome::returnedTrue);
    EXPECT_GT(ticks, 20);
    EXPECT_EQ(times(0x1037), 1u);
    EXPECT_EQ(times(0x1038), 1u);
    ASSERT_EQ(times(kDoorTree), 1u);
    EXPECT_EQ(ran[kDoorTree][0], (std::vector<std::int16_t>{1, 2, 1, 1, door->id, door->id, 0, 0, 1}));
    // The goal check runs before setting off, then at each whole tile of the 5-tile route walked.
    ASSERT_GE(times(0x1039), 4u);
    EXPECT_LE(times(0x1039), 5u);
    EXPECT_EQ(ran[0x1039][0][3], 500);
    for (std::size_t i = 1; i < times(0x1039); ++i)
        EXPECT_LT(ran[0x1039][i][3], ran[0x1039][i - 1][3]);
    EXPECT_EQ(times(443), 0u);
    EXPECT_EQ(lot.personData(62), 0);
    EXPECT_EQ(lot.personData(40), lot.goal.id);
    EXPECT_EQ(lot.personData(37), 0);
    EXPECT_EQ(lot.personData(38), 2);
    EXPECT_EQ(lot.zora.x, 6 * 65536);
    EXPECT_EQ(lot.zora.y, static_cast<std::int32_t>(kRow * 65536));
    EXPECT_EQ(lot.zora.objectData[sim::object_data::kDirection] & 7, 6);
    EXPECT_EQ(lot.zora.objectData[29], 2); // the room beyond the door
    EXPECT_FALSE(lot.zora.walking);
    EXPECT_FALSE(lot.zora.routeEndRecord);
    EXPECT_TRUE(lot.zora.thread.frames.empty());
}

TEST_F(WalkToSlotLot, AZoraStandingInTheCorridorMakesTheWalkerWaitAndThenFail) {
    // B stands in the way west of the door, itself waiting on its own routing instruction, and never moves.
    sim::SimObject& b = lot.zoraAt(2.5f, kRow);
    sim::Walking standing;
    standing.route.points = {{2.5f, kRow}};
    standing.startPoint = {2.5f, kRow};
    BlockedWalkLot::walkOn(b, standing);
    ASSERT_EQ(tickToTheEnd(), sim::Outcome::returnedFalse);
    ASSERT_GE(times(443), 1u);
    EXPECT_EQ(ran[443][0][1], b.id);
    EXPECT_EQ(times(398), 1u);
    EXPECT_EQ(ran[398][0][0], 14);
    EXPECT_EQ(lot.personData(62), 14);
    EXPECT_EQ(times(0x1038), 0u);
    EXPECT_LT(lot.zora.x, static_cast<std::int32_t>(2.5f * 65536));
    EXPECT_FALSE(lot.zora.walking);
    EXPECT_TRUE(lot.zora.thread.frames.empty());
}

} // namespace
} // namespace wrn::test
