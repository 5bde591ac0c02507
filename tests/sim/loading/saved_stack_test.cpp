/*
 * Checks how a saved call stack becomes live frames on a SimObject's thread. The fixture's restore
 * hands saved frames, bottom first, to restoreSavedStack together with the object type table and
 * an in-memory code source, and the tests then read object.thread. A nullopt result means the
 * stack was rebuilt, while a string names the problem that stopped it. The looping tests whose
 * calls succeed reset the thread before each case, so one case can't satisfy the next. The last
 * test reaches the same rebuild through buildWorld, to see what a bad stack does to its own object
 * and to its neighbours.
 */
#include "sim/loading/saved_stack.h"

#include "sim/loading/build_world.h"
#include "sim/vm/opcodes.h"
#include "support/fake_rebuild_services.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

namespace word = test::objd_word;

constexpr std::uint32_t kOwnerGuid = 0x0000D001;
constexpr std::uint32_t kOwnerGroup = 0x7F00D001;
constexpr std::uint32_t kSemiGlobalGroup = 0x7F00D0FF;
constexpr std::uint16_t kOwnerTypeId = 4;
// The id alone decides the group: below 0x1000 the global group, 0x1000 to 0x1FFF the owner's own
// group, and 0x2000 the first id of the semi-global group.
constexpr std::uint16_t kPrivateTree = 0x1000;
constexpr std::uint16_t kSemiGlobalTree = 0x2000;
constexpr std::uint16_t kGlobalTree = 0x0100;

// A tree of `nodes` instructions, each of the opcode, with the argument and local counts.
bhav::Behavior treeOf(std::size_t nodes, std::uint16_t opcode = 2, std::uint8_t arguments = 0,
                      std::uint8_t locals = 0) {
    bhav::Behavior tree;
    tree.argumentCount = arguments;
    tree.localCount = locals;
    bhav::Instruction instruction;
    instruction.opcode = opcode;
    tree.instructions.assign(nodes, instruction);
    return tree;
}

bhav::Behavior idleForInput(bool continues) {
    bhav::Behavior tree = treeOf(1, opcode::kIdleForInput);
    // Bit 0 of operand 4 separates continuing an interaction (0x03) from starting a fresh one
    // (0x02). The rebuild has to read it again, since the two leave different marks on the frame
    // above.
    tree.instructions[0].operands[4] = continues ? 0x03 : 0x02;
    return tree;
}

xobj::StackFrame frameOf(std::uint16_t tree, std::uint16_t node = 0, std::int16_t owner = kOwnerTypeId) {
    xobj::StackFrame frame;
    // The order is fixed by position: stack object, tree id, node, a word left 0 here, then the
    // interaction object. Both object ids start at 0, and tests that need them overwrite head[0]
    // and head[4].
    frame.head = {0, static_cast<std::int16_t>(tree), static_cast<std::int16_t>(node), 0, 0};
    // The code owner is given as the id of an entry in the type table, not as a GUID or a
    // position: id 4 finds the entry stored at position 0.
    frame.extra = owner;
    return frame;
}

struct SavedStackFixture : ::testing::Test {
    test::MemoryCodeSource code;
    objt::ObjectTypeTable types;
    SimObject object;

    SavedStackFixture() {
        ObjectType owner;
        owner.group = kOwnerGroup;
        // The owner's GUID has a zero high half, so the low word is enough for the table entry to
        // lead to this type.
        owner.definition = test::definitionOf({{word::kGuidLow, kOwnerGuid & 0xFFFF}});
        code.addType(std::move(owner));
        // The semi-global group is reached through the owner's group. Without this link a tree
        // such as 0x2000 would have no group to be looked up in.
        code.semiGlobalGroups[kOwnerGroup] = kSemiGlobalGroup;
        objt::Entry entry;
        entry.id = kOwnerTypeId;
        entry.guid = kOwnerGuid;
        types.entries = {entry};
        object.id = 12;
    }

    // Leaving waitEntry out stands for an object without a wait table entry, so a top frame on a
    // sleep gets no pending wait.
    std::optional<std::string> restore(const std::vector<xobj::StackFrame>& saved,
                                       std::optional<std::int16_t> waitEntry = std::nullopt) {
        return restoreSavedStack(object, saved, types, code, waitEntry);
    }
};

using SavedStack = SavedStackFixture;

// The cases sit on the edges of the id ranges: 0x0FFF is the last global id, 0x1000 and 0x1FFF the
// first and last private ones, and 0x2000 the first semi-global one.
TEST_F(SavedStack, looksEachTreeUpInTheGroupItsIdBelongsTo) {
    struct Case {
        std::uint16_t tree;
        std::uint32_t group;
    };
    for (Case c : {Case{kGlobalTree, kGlobalGroup}, Case{0x0FFF, kGlobalGroup}, Case{kPrivateTree, kOwnerGroup},
                   Case{0x1FFF, kOwnerGroup}, Case{kSemiGlobalTree, kSemiGlobalGroup}}) {
        SCOPED_TRACE(c.tree);
        code.addBehavior(c.group, c.tree, treeOf(1));
        object.thread = {};

        EXPECT_EQ(restore({frameOf(c.tree)}), std::nullopt);

        ASSERT_EQ(object.thread.frames.size(), 1u);
        const Frame& frame = object.thread.frames[0];
        EXPECT_EQ(frame.group, c.group);
        // The code group stays the owner's even when the tree comes from the global or semi-global
        // group, because later private and semi-global calls are resolved from it.
        EXPECT_EQ(frame.codeGroup, kOwnerGroup);
        EXPECT_EQ(frame.treeId, c.tree);
        EXPECT_EQ(frame.tree, code.behavior(c.group, c.tree));
    }
}

// Each case breaks one link of the chain from owner id to entry, type, tree and node. In the
// messages the group is in hex and the tree id in decimal, so tree 0x0101 reads as 257. Node 3
// fails on a tree of three nodes, whose last valid node is 2.
TEST_F(SavedStack, refusesAFrameItCannotRebuild) {
    code.addBehavior(kGlobalGroup, kGlobalTree, treeOf(3));
    struct Case {
        const char* name;
        xobj::StackFrame frame;
        std::string problem;
    };
    // Entry 9 exists but its GUID belongs to no type in the code source, unlike owner 8, which has
    // no entry. Both give the same message.
    objt::Entry unknown;
    unknown.id = 9;
    unknown.guid = 0x0BADF00D;
    types.entries.push_back(unknown);
    for (const Case& c : {
             Case{"owner index names no entry", frameOf(kGlobalTree, 0, 8),
                  "stack frame's code owner has no definition"},
             Case{"owner GUID names no type", frameOf(kGlobalTree, 0, 9), "stack frame's code owner has no definition"},
             Case{"global tree missing", frameOf(0x0101), "stack frame's tree not found: 0x7FD46CD0 257"},
             Case{"private tree missing", frameOf(0x1001), "stack frame's tree not found: 0x7F00D001 4097"},
             Case{"node past the end", frameOf(kGlobalTree, 3), "stack frame's node is past the end of its tree"},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(restore({c.frame}), c.problem);
        EXPECT_TRUE(object.thread.frames.empty());
    }
}

TEST_F(SavedStack, growsParametersToFourOrTheTreesArgumentsAndLocalsToItsCountNeverCutting) {
    // The tree declares three arguments and three locals. Parameters still grow to four, the
    // minimum, so {7, 8} becomes {7, 8, 0, 0}, while locals have no such minimum and {1} becomes
    // {1, 0, 0}.
    code.addBehavior(kGlobalGroup, kGlobalTree, treeOf(1, 2, 3, 3));
    xobj::StackFrame two = frameOf(kGlobalTree);
    two.arguments = {7, 8};
    two.locals = {1};
    xobj::StackFrame five = frameOf(kGlobalTree);
    five.arguments = {1, 2, 3, 4, 5};
    five.locals = {1, 2, 3, 4};

    EXPECT_EQ(restore({two, five}), std::nullopt);

    ASSERT_EQ(object.thread.frames.size(), 2u);
    EXPECT_EQ(object.thread.frames[0].params, (std::vector<std::int16_t>{7, 8, 0, 0}));
    EXPECT_EQ(object.thread.frames[0].locals, (std::vector<std::int16_t>{1, 0, 0}));
    EXPECT_EQ(object.thread.frames[1].params, (std::vector<std::int16_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(object.thread.frames[1].locals, (std::vector<std::int16_t>{1, 2, 3, 4}));
}

TEST_F(SavedStack, keepsNodesAndObjectsAndTakesTheThreadsStackObjectFromTheBottom) {
    // Six arguments exceed the minimum of four, so frames saved without parameters get six. With
    // five nodes, the bottom frame's node 4 is the last one accepted.
    code.addBehavior(kGlobalGroup, kGlobalTree, treeOf(5, 2, 6));
    xobj::StackFrame bottom = frameOf(kGlobalTree, 4);
    bottom.head[0] = 33;
    bottom.head[4] = 0;
    xobj::StackFrame top = frameOf(kGlobalTree, 2);
    top.head[0] = 44;
    top.head[4] = 21;

    EXPECT_EQ(restore({bottom, top}), std::nullopt);

    const std::vector<Frame>& frames = object.thread.frames;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].node, 4);
    EXPECT_EQ(frames[0].stackObject, 33);
    EXPECT_EQ(frames[0].interactionObject, 12); // none saved: the object's own id
    EXPECT_EQ(frames[0].params.size(), 6u);
    EXPECT_EQ(frames[1].node, 2);
    EXPECT_EQ(frames[1].stackObject, 44);
    EXPECT_EQ(frames[1].interactionObject, 21);
    // The bottom frame's 33 wins over the top frame's 44.
    EXPECT_EQ(object.thread.stackObject, 33);
}

// A saved wait word of 1 on an Idle for Input frame means the frame directly above runs an
// interaction. A fresh one sets ranInteraction below and callerReruns above, while a continued one
// sets falseCountsTrue above instead. Any other wait word or opcode leaves the marks clear.
TEST_F(SavedStack, anIdleForInputFrameMarksTheFrameItStarted) {
    code.addBehavior(kGlobalGroup, 0x0200, idleForInput(false));
    code.addBehavior(kGlobalGroup, 0x0201, idleForInput(true));
    code.addBehavior(kGlobalGroup, kGlobalTree, treeOf(1));
    struct Case {
        const char* name;
        std::uint16_t bottomTree;
        std::uint32_t wait;
        bool ran, falseCountsTrue, callerReruns, holds;
    };
    for (Case c : {
             Case{"started a fresh interaction", 0x0200, 1, true, false, true, true},
             Case{"continued one", 0x0201, 1, false, true, false, true},
             Case{"waiting on another value", 0x0200, 2, false, false, false, false},
             Case{"not on Idle for Input", kGlobalTree, 1, false, false, false, false},
         }) {
        SCOPED_TRACE(c.name);
        object.thread = {};
        xobj::StackFrame bottom = frameOf(c.bottomTree);
        bottom.word = c.wait;

        EXPECT_EQ(restore({bottom, frameOf(kGlobalTree), frameOf(kGlobalTree)}), std::nullopt);

        const std::vector<Frame>& frames = object.thread.frames;
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0].ranInteraction, c.ran);
        EXPECT_FALSE(frames[0].holdsInteraction);
        EXPECT_EQ(frames[1].falseCountsTrue, c.falseCountsTrue);
        EXPECT_EQ(frames[1].callerReruns, c.callerReruns);
        EXPECT_EQ(frames[1].holdsInteraction, c.holds);
        // The marks stop at the frame directly above the idle one. This third frame sits on a
        // plain tree's frame and must stay unmarked.
        EXPECT_FALSE(frames[2].holdsInteraction);
        EXPECT_FALSE(frames[2].callerReruns);
    }
}

// The ticks are the entry plus one, so 5 gives 6 and 0 still gives 1. A negative or absent entry,
// or a top frame that isn't on a sleep, leaves no branch pending.
TEST_F(SavedStack, aSleepOnTheTopFrameWaitsOutItsWaitTableEntry) {
    code.addBehavior(kGlobalGroup, 0x0300, treeOf(1, opcode::kSleep));
    code.addBehavior(kGlobalGroup, kGlobalTree, treeOf(1));
    struct Case {
        const char* name;
        std::uint16_t topTree;
        std::optional<std::int16_t> entry;
        bool pending;
        std::int32_t ticks;
    };
    for (Case c : {
             Case{"asleep", 0x0300, 5, true, 6},
             Case{"one tick left", 0x0300, 0, true, 1},
             Case{"no entry", 0x0300, std::nullopt, false, 0},
             Case{"awake", 0x0300, -1, false, 0},
             Case{"negative entry", 0x0300, -4, false, 0},
             Case{"not on a sleep", kGlobalTree, 5, false, 0},
         }) {
        SCOPED_TRACE(c.name);
        object.thread = {};

        EXPECT_EQ(restore({frameOf(kGlobalTree), frameOf(c.topTree)}, c.entry), std::nullopt);

        EXPECT_EQ(object.thread.pendingBranch, c.pending);
        EXPECT_EQ(object.thread.branchPending, c.pending);
        EXPECT_EQ(object.thread.waitTicks, c.ticks);
    }
}

TEST(SavedStackInWorld, aFailingFrameLeavesTheWholeStackOutWithOneProblem) {
    test::MemoryCodeSource code;
    ObjectType owner;
    owner.group = kOwnerGroup;
    owner.definition = test::definitionOf({{word::kGuidLow, kOwnerGuid & 0xFFFF}});
    code.addType(owner);
    code.addBehavior(kGlobalGroup, kGlobalTree, treeOf(2));
    code.addBehavior(kGlobalGroup, 0x0300, treeOf(1, opcode::kSleep));
    content::Lot lot;
    objt::Entry entry;
    entry.id = kOwnerTypeId;
    entry.guid = kOwnerGuid;
    lot.objectTypes.entries = {entry};
    // Object 5 sleeps on the 3 in the last place, which becomes 3 + 1 = 4 ticks.
    lot.objectMap.waits = {0, 0, 0, 0, 3};
    auto savedWith = [&](std::uint32_t id, std::vector<xobj::StackFrame> frames) {
        content::LotObject object;
        object.instance = id;
        object.type = entry;
        object.saved.tail.emplace();
        object.saved.tail->stack = std::move(frames);
        lot.objects.push_back(std::move(object));
    };
    // Only the middle frame is bad: node 2 in a tree of two nodes. The frames around it would
    // restore alone, but a stack with a gap can't run, so none is kept.
    savedWith(4, {frameOf(kGlobalTree), frameOf(kGlobalTree, 2), frameOf(kGlobalTree, 1)});
    savedWith(5, {frameOf(kGlobalTree), frameOf(0x0300)});
    savedWith(6, {});
    World world;
    test::FakeRebuildServices fakes;

    LotWorldReport report = buildWorld(lot, code, world, fakes.services());

    EXPECT_EQ(report.problems, (std::vector<std::pair<std::int32_t, std::string>>{
                                   {4, "stack frame's node is past the end of its tree"}}));
    EXPECT_TRUE(world.find(4)->thread.frames.empty());
    EXPECT_EQ(world.find(5)->thread.frames.size(), 2u);
    EXPECT_EQ(world.find(5)->thread.waitTicks, 4);
    // Object 4 still counts as restored although its stack was dropped. Object 6 had an empty
    // stack, which is neither a problem nor a restored stack, so only object 5 adds to the stack
    // count.
    EXPECT_EQ(report.restoredObjects, 3u);
    EXPECT_EQ(report.restoredStacks, 1u);
}

} // namespace
} // namespace wrn::sim
