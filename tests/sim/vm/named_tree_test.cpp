/*
 * Checks the primitive that runs a tree found by name. A small caller tree takes a name from
 * string table 303 and looks it up in the code of the stack object or, in mode 3, of the type
 * whose GUID is in the temporaries; a probe in the found tree records what it sees. Mode 2 pushes
 * the tree on the caller's thread, while modes 0 and 1 run it to its end on another thread, as me
 * or as the stack object. Names, trees and thread state must be in place first, because call()
 * builds the caller and starts it at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/vm/vm_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;

constexpr std::uint32_t kStackGroup = 0x7F000003; // the stack object's code group: the one searched
// SetUp pairs this with kStackGroup; the tree is looked for here when the stack object's own group
// does not have it.
constexpr std::uint32_t kStackSemiGlobal = 0x7F000004;
constexpr std::uint32_t kTypeGroup = 0x7F000005; // a type named by GUID
constexpr std::uint16_t kNames = 303;
constexpr std::uint16_t kCaller = 0x0100;
constexpr std::uint16_t kNamed = 0x1001;
constexpr std::uint8_t kPushMode = 2;

// Run Tree by Name operands: flags, string number, mode; the rest 0.
bhav::Instruction byName(std::uint8_t flags, std::uint8_t number, std::uint8_t mode,
                         std::uint16_t trueTarget = bhav::kReturnTrue, std::uint16_t falseTarget = bhav::kReturnFalse) {
    // With the default targets the primitive's answer becomes the caller's own return value, so
    // the run's outcome shows which branch was followed. Operands from 6 on stay unset here; the
    // arguments test fills them with the values to read.
    return node(28, trueTarget, falseTarget, {0, 0, flags, 0, number, mode});
}

// Me runs the caller in its own group; the stack object's code is searched.
class NamedTree : public VmTest {
protected:
    void SetUp() override {
        // The caller's group and the stack object's group get different semi-global groups, so a
        // test can tell them apart: names are looked up from the caller's side, trees from the
        // stack object's.
        code.semiGlobalGroups[kObjectGroup] = kSemiGlobalGroup;
        code.semiGlobalGroups[kStackGroup] = kStackSemiGlobal;
        me = &object();
        stackObject = &object();
        stackObject->group = kStackGroup;
        thread.stackObject = stackObject->id;
        vm.hooks.primitives[kProbeOpcode] = [this](sim::vm_detail::Execution& run, const bhav::Instruction&,
                                                   sim::Frame& frame) {
            // The record is made before the test's own probe runs, so it shows the state on entry
            // even when that probe then changes temporaries or the raised mark. Without a me the
            // id is recorded as 0.
            seenRuns.push_back(Seen{run.meOrNull ? run.meOrNull->id : std::int16_t{0}, frame.stackObject, frame.group,
                                    frame.codeGroup, frame.params, run.thread.temps, &run.thread, run.vm.stepCount,
                                    run.thread.raisedFrom});
            if (probe) probe(run, frame);
            return probeAnswer;
        };
    }

    // The caller holds the one instruction.
    sim::RunResult call(const bhav::Instruction& instruction, std::vector<std::int16_t> args = {}) {
        // Six declared parameters hold the longest argument list given to call(). The member me is
        // read at this point, so a test can swap it or set it to null beforehand. A second call()
        // in one test puts a new caller at the same id.
        addGlobal(kCaller, tree("caller", {instruction}, 6));
        return start(kCaller, std::move(args), me);
    }

    void names(std::uint32_t group, std::vector<std::string> entries) { code.texts[{group, kNames}] = entries; }

    // A tree found by that name in that group; it runs the probe.
    void namedTree(std::uint32_t group, const std::string& name, std::uint16_t id = kNamed,
                   std::vector<bhav::Instruction> nodes = {node(kProbeOpcode)}) {
        // Finding a tree takes two steps, name to id and id to tree, and both are filled here.
        // Tests that need a name without a readable tree, or a tree with another parameter count,
        // fill the two maps themselves.
        code.treeIds[{group, name}] = id;
        code.addBehavior(group, id, tree(name, std::move(nodes), 4));
    }

    struct Seen {
        std::int16_t me;
        std::int16_t stackObject;
        std::uint32_t group;
        std::uint32_t codeGroup;
        std::vector<std::int16_t> params;
        std::array<std::int16_t, 8> temps;
        // Kept for comparing addresses. A thread made for a run at once has finished by the time a
        // test looks at this, so it must not be followed.
        const sim::ThreadState* thread;
        std::uint64_t stepCount;
        std::uint64_t raisedFrom;
    };

    sim::SimObject* me = nullptr;
    sim::SimObject* stackObject = nullptr;
    std::vector<Seen> seenRuns;
    std::function<void(sim::vm_detail::Execution&, sim::Frame&)> probe;
    // What the probe primitive returns; in a tree that holds nothing but the probe, this decides
    // the named tree's return value.
    bool probeAnswer = true;
};

struct LookupCase {
    const char* name;
    std::uint8_t flags;
    std::uint8_t number;
    std::uint32_t namesGroup;       // where the STR# 303 is
    std::size_t entry;              // which entry holds "Found"
    std::vector<std::uint32_t> has; // groups where "Found" names a tree
    std::uint32_t expected;         // the group the tree runs from; 0 for no call
};

class NamedTreeLookup : public NamedTree, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(NamedTreeLookup, FindsTheNameAndTheTree) {
    const LookupCase& c = GetParam();
    // The other entries name no tree, so reading a wrong index follows false instead of passing by
    // luck. The vector ends at the wanted entry: for entry 256 it has 257 strings.
    std::vector<std::string> entries(c.entry + 1, "Other");
    entries[c.entry] = "Found";
    names(c.namesGroup, entries);
    for (std::uint32_t group : c.has)
        namedTree(group, "Found");
    sim::RunResult result = call(byName(c.flags, c.number, kPushMode, bhav::kReturnTrue, bhav::kReturnFalse));
    // A failed lookup is not a stop: the caller goes on along its false target and the probe has
    // not run.
    if (c.expected == 0) {
        EXPECT_EQ(result.outcome, Outcome::returnedFalse) << c.name;
        EXPECT_TRUE(seenRuns.empty());
        return;
    }
    EXPECT_EQ(result.outcome, Outcome::returnedTrue) << c.name;
    ASSERT_EQ(seenRuns.size(), 1u);
    EXPECT_EQ(seenRuns[0].group, c.expected) << c.name;
    // The frame's code group is the stack object's own group, whichever group the tree itself was
    // found in.
    EXPECT_EQ(seenRuns[0].codeGroup, kStackGroup) << c.name;
}

// Flag bits 0 and 1 choose where the names are: 0 is the frame's code group, 1 and 3 the global
// group, 2 the semi-global group. Bit 4 leaves the global group out of the search for the tree and
// bit 8 the semi-global one. String numbers count from 1, so number 1 is entry 0, and with 0x40 it
// becomes 257 and reads entry 256. Number 3 in a table of two entries is past the end and gives no
// call.
INSTANTIATE_TEST_SUITE_P(
    Groups, NamedTreeLookup,
    ::testing::Values(
        LookupCase{"names of the frame's code group", 0, 1, kObjectGroup, 0, {kStackGroup}, kStackGroup},
        LookupCase{"names of the global group", 1, 2, sim::kGlobalGroup, 1, {kStackGroup}, kStackGroup},
        LookupCase{"names of the semi-global group", 2, 1, kSemiGlobalGroup, 0, {kStackGroup}, kStackGroup},
        LookupCase{"global before semi-global names", 3, 1, sim::kGlobalGroup, 0, {kStackGroup}, kStackGroup},
        LookupCase{"flag bit 6 adds 256", 0x40, 1, kObjectGroup, 256, {kStackGroup}, kStackGroup},
        LookupCase{"entry past the table", 0, 3, kObjectGroup, 1, {kStackGroup}, 0},
        LookupCase{
            "own group first", 0, 1, kObjectGroup, 0, {sim::kGlobalGroup, kStackSemiGlobal, kStackGroup}, kStackGroup},
        LookupCase{"then its semi-global group",
                   0,
                   1,
                   kObjectGroup,
                   0,
                   {sim::kGlobalGroup, kStackSemiGlobal},
                   kStackSemiGlobal},
        LookupCase{"then the global group", 0, 1, kObjectGroup, 0, {sim::kGlobalGroup}, sim::kGlobalGroup},
        LookupCase{
            "semi-global skipped", 8, 1, kObjectGroup, 0, {kStackSemiGlobal, sim::kGlobalGroup}, sim::kGlobalGroup},
        LookupCase{"semi-global skipped, nowhere else", 8, 1, kObjectGroup, 0, {kStackSemiGlobal}, 0},
        LookupCase{"global skipped", 4, 1, kObjectGroup, 0, {sim::kGlobalGroup}, 0},
        LookupCase{"the caller's group is not searched", 0, 1, kObjectGroup, 0, {kObjectGroup}, 0}));

// The name and its tree both exist, so the false branch comes from the number alone: string
// numbers start at 1 and 0 stands for no string.
TEST_F(NamedTree, StringNumberZeroFollowsFalseWithoutALookup) {
    names(kObjectGroup, {"Found"});
    namedTree(kStackGroup, "Found");
    // Neither the names nor the stack object are asked for: a missing stack object would stop the run.
    thread.stackObject = 77;
    EXPECT_EQ(call(byName(0, 0, kPushMode)).outcome, Outcome::returnedFalse);
    EXPECT_TRUE(seenRuns.empty());
}

TEST_F(NamedTree, EmptyNameOrUnreadableTreeFollowsFalse) {
    names(kObjectGroup, {"", "Unread"});
    code.treeIds[{kStackGroup, ""}] = kNamed;
    // The name leads to an id, but no tree is stored under it. That follows false, unlike a direct
    // call to a missing tree, which stops with missingCode.
    code.treeIds[{kStackGroup, "Unread"}] = 0x1002; // no such tree
    code.addBehavior(kStackGroup, kNamed, tree("empty", {node(kProbeOpcode)}));
    EXPECT_EQ(call(byName(0, 1, kPushMode)).outcome, Outcome::returnedFalse);
    EXPECT_EQ(call(byName(0, 2, kPushMode)).outcome, Outcome::returnedFalse);
    EXPECT_TRUE(seenRuns.empty());
}

TEST_F(NamedTree, ModeAboveThreeIsNotImplemented) {
    // No names or trees are set up, so this stop comes from the mode itself and not from a failed
    // lookup, which would follow false.
    sim::RunResult result = call(byName(0, 1, 4));
    EXPECT_EQ(result.outcome, Outcome::unsupported);
    EXPECT_EQ(result.message, "Run Tree by Name mode 0x04 not implemented");
}

TEST_F(NamedTree, PushedTreeTakesTheStackObjectAndTheCallBranchesOnItsReturn) {
    sim::SimObject& zora = person();
    me = &zora;
    names(kObjectGroup, {"Found"});
    namedTree(kStackGroup, "Found");
    probeAnswer = false;
    probe = [this](sim::vm_detail::Execution& run, sim::Frame&) {
        // The named tree sits on top of the caller on one thread, hence two frames. me carries a
        // mark with that depth while the tree runs, and the mark must be gone once it has
        // returned.
        EXPECT_EQ(run.thread.frames.size(), 2u);
        EXPECT_EQ(me->depthMarks, std::vector<std::uint64_t>{2});
    };
    // The targets are turned round: true leads to the error exit and false returns true. The probe
    // answers false, so the run returns true just when the caller branches on the named tree's own
    // return value.
    sim::RunResult result = call(byName(0, 1, kPushMode, bhav::kErrorExit, bhav::kReturnTrue));
    EXPECT_EQ(result.outcome, Outcome::returnedTrue);
    ASSERT_EQ(seenRuns.size(), 1u);
    EXPECT_EQ(seenRuns[0].stackObject, stackObject->id);
    EXPECT_EQ(seenRuns[0].me, zora.id);
    EXPECT_EQ(seenRuns[0].thread, &thread);
    EXPECT_TRUE(zora.depthMarks.empty());
}

class NamedTreeByGuid : public NamedTree {
protected:
    void SetUp() override {
        NamedTree::SetUp();
        sim::ObjectType type;
        type.group = kTypeGroup;
        type.definition = kindDefinition(4);
        // Word 14 is the low half of the GUID and word 15 the high half, giving 0x12345678.
        // Temporaries 0 and 1 hold the halves in the same order.
        type.definition.words[14] = 0x5678;
        type.definition.words[15] = 0x1234;
        code.addType(type);
        names(kObjectGroup, {"Found"});
        // The tree is put in the type's group and not in the stack object's, so a run proves that
        // the type's code was searched.
        namedTree(kTypeGroup, "Found");
        thread.temps[0] = 0x5678;
        thread.temps[1] = 0x1234;
    }
};

TEST_F(NamedTreeByGuid, SearchesTheTypesCodeWithTheStackObject) {
    EXPECT_EQ(call(byName(0, 1, 3)).outcome, Outcome::returnedTrue);
    ASSERT_EQ(seenRuns.size(), 1u);
    EXPECT_EQ(seenRuns[0].group, kTypeGroup);
    EXPECT_EQ(seenRuns[0].codeGroup, kTypeGroup);
    EXPECT_EQ(seenRuns[0].stackObject, stackObject->id);
}

TEST_F(NamedTreeByGuid, MissingStackObjectGivesMe) {
    // In this mode the stack object is merely passed on, not searched, so a missing one is no
    // error and me takes its place.
    thread.stackObject = 77;
    EXPECT_EQ(call(byName(0, 1, 3)).outcome, Outcome::returnedTrue);
    ASSERT_EQ(seenRuns.size(), 1u);
    EXPECT_EQ(seenRuns[0].stackObject, me->id);
}

TEST_F(NamedTreeByGuid, UnknownGuidStops) {
    // Just the low half changes, so the GUID put together from the temporaries is 0x12345679,
    // which no type here has. Unlike an unknown name, this stops the run.
    thread.temps[0] = 0x5679;
    sim::RunResult result = call(byName(0, 1, 3));
    EXPECT_EQ(result.outcome, Outcome::error);
    EXPECT_EQ(result.message, "you sent me a crappy GUID, please fix it");
    EXPECT_EQ(result.detail, "0x12345679");
}

struct ArgumentsCase {
    const char* name;
    std::uint8_t flags;
    std::uint8_t mode;
    bool stackIsMe;
    std::vector<std::int16_t> expected; // the called tree's first four parameters
};

class NamedTreeArguments : public NamedTree, public ::testing::WithParamInterface<ArgumentsCase> {};

// Caller parameters 20 to 25, this thread's temporaries 10 to 17, the stack object's 30 to 37; a read answers
// owner * 100 + index.
TEST_P(NamedTreeArguments, PassesTheFlagsArguments) {
    const ArgumentsCase& c = GetParam();
    vm.hooks.read = [](sim::vm_detail::Execution&, std::uint8_t owner, std::uint16_t index, sim::Frame&) {
        return static_cast<std::int16_t>(owner * 100 + index);
    };
    // In mode 1 the temporaries normally come from the stack object's own thread. When the stack
    // object is me, they come from the thread now running, so 10 to 13 are expected again. The
    // tree has to be named in me's group then, since that is the one searched.
    if (c.stackIsMe) thread.stackObject = me->id;
    names(kObjectGroup, {"Found"});
    namedTree(c.stackIsMe ? me->group : kStackGroup, "Found");
    for (std::size_t i = 0; i < 8; ++i) {
        thread.temps[i] = static_cast<std::int16_t>(10 + i);
        stackObject->thread.temps[i] = static_cast<std::int16_t>(30 + i);
    }
    bhav::Instruction instruction = byName(c.flags, 1, c.mode);
    // Three reads of three bytes each: owner, then index with the low byte first. {1, 2, 0} reads
    // 1 * 100 + 2 = 102, {3, 4, 0} reads 304, and {5, 6, 1} has index 6 + 256 = 262 and reads 500
    // + 262 = 762.
    std::array<std::uint8_t, 9> reads = {1, 2, 0, 3, 4, 0, 5, 6, 1};
    std::copy(reads.begin(), reads.end(), instruction.operands.begin() + 6);
    EXPECT_EQ(call(instruction, {20, 21, 22, 23, 24, 25}).outcome, Outcome::returnedTrue) << c.name;
    ASSERT_EQ(seenRuns.size(), 1u);
    std::vector<std::int16_t> firstFour(seenRuns[0].params.begin(), seenRuns[0].params.begin() + 4);
    EXPECT_EQ(firstFour, c.expected) << c.name;
}

// Flag 0x20 passes the caller's parameters and wins over 0x10, which passes the three reads
// followed by a zero. With neither flag the temporaries are passed, and the mode decides whose.
INSTANTIATE_TEST_SUITE_P(
    Flags, NamedTreeArguments,
    ::testing::Values(ArgumentsCase{"all parameters", 0x20, kPushMode, false, {20, 21, 22, 23}},
                      ArgumentsCase{"three reads and a zero", 0x10, kPushMode, false, {102, 304, 762, 0}},
                      ArgumentsCase{"parameters before reads", 0x30, kPushMode, false, {20, 21, 22, 23}},
                      ArgumentsCase{"this thread's temporaries", 0, kPushMode, false, {10, 11, 12, 13}},
                      ArgumentsCase{"at once, this thread's temporaries", 0, 0, false, {10, 11, 12, 13}},
                      ArgumentsCase{"as the stack object, its temporaries", 0, 1, false, {30, 31, 32, 33}},
                      ArgumentsCase{"as the stack object that is me", 0, 1, true, {10, 11, 12, 13}}));

TEST_F(NamedTree, AllParametersPassesMoreThanEight) {
    names(kObjectGroup, {"Found"});
    code.treeIds[{kStackGroup, "Found"}] = kNamed;
    // Stored by hand because namedTree() declares four parameters and this tree needs ten to show
    // that none are cut off.
    code.addBehavior(kStackGroup, kNamed, tree("ten", {node(kProbeOpcode)}, 10));
    // start() is given eight arguments, so this primitive fills parameters 8 and 9 from inside the
    // caller before the named call reads them.
    vm.hooks.primitives[kSecondProbeOpcode] = [](sim::vm_detail::Execution&, const bhav::Instruction&,
                                                 sim::Frame& frame) {
        frame.params[8] = 9;
        frame.params[9] = 10;
        return true;
    };
    addGlobal(kCaller, tree("caller", {node(kSecondProbeOpcode, 1), byName(0x20, 1, kPushMode)}, 10));
    ASSERT_EQ(start(kCaller, {1, 2, 3, 4, 5, 6, 7, 8}, me).outcome, Outcome::returnedTrue);
    ASSERT_EQ(seenRuns.size(), 1u);
    EXPECT_EQ(seenRuns[0].params, (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// Modes 0 and 1 run the named tree to its end on a fresh thread.
class RunAtOnce : public NamedTree {
protected:
    void SetUp() override {
        NamedTree::SetUp();
        names(kObjectGroup, {"Found"});
    }

    // The branch targets return the answer unchanged, so returnedFalse means either that the named
    // tree returned false or that its stop was recorded on the object.
    sim::RunResult runNamed(std::uint8_t mode, std::vector<bhav::Instruction> nodes = {node(kProbeOpcode)}) {
        namedTree(kStackGroup, "Found", kNamed, std::move(nodes));
        return call(byName(0, 1, mode, bhav::kReturnTrue, bhav::kReturnFalse));
    }
};

TEST_F(RunAtOnce, ModeOneRunsAsTheStackObject) {
    probeAnswer = false;
    EXPECT_EQ(runNamed(1).outcome, Outcome::returnedFalse);
    ASSERT_EQ(seenRuns.size(), 1u);
    EXPECT_EQ(seenRuns[0].me, stackObject->id);
    EXPECT_EQ(seenRuns[0].stackObject, stackObject->id);
    EXPECT_EQ(seenRuns[0].codeGroup, kStackGroup);
    // The run uses neither the caller's thread nor the stack object's own, and leaves no frames on
    // the latter. Returning false is an ordinary answer, so no error is recorded.
    EXPECT_NE(seenRuns[0].thread, &thread);
    EXPECT_NE(seenRuns[0].thread, &stackObject->thread);
    EXPECT_TRUE(stackObject->thread.frames.empty());
    EXPECT_FALSE(stackObject->error);
}

TEST_F(RunAtOnce, ModeZeroRunsAsMe) {
    EXPECT_EQ(runNamed(0).outcome, Outcome::returnedTrue);
    ASSERT_EQ(seenRuns.size(), 1u);
    EXPECT_EQ(seenRuns[0].me, me->id);
    EXPECT_EQ(seenRuns[0].stackObject, stackObject->id);
    EXPECT_NE(seenRuns[0].thread, &thread);
}

TEST_F(RunAtOnce, TemporariesAndTheRaisedMarkGoToTheFreshThreadAndBack) {
    for (std::size_t i = 0; i < 8; ++i)
        stackObject->thread.temps[i] = static_cast<std::int16_t>(30 + i);
    // Mode 1 copies the temporaries and this mark from the stack object's thread into the fresh
    // one, and copies them back at the end: 5 goes in and 6 comes out. The caller's thread takes
    // no part, so its temporary 0 stays 10.
    stackObject->thread.raisedFrom = 5;
    thread.temps[0] = 10;
    probe = [](sim::vm_detail::Execution& run, sim::Frame&) {
        run.thread.temps[0] = 99;
        run.thread.raisedFrom = 6;
    };
    ASSERT_EQ(runNamed(1).outcome, Outcome::returnedTrue);
    ASSERT_EQ(seenRuns.size(), 1u);
    EXPECT_EQ(seenRuns[0].temps, (std::array<std::int16_t, 8>{30, 31, 32, 33, 34, 35, 36, 37}));
    EXPECT_EQ(seenRuns[0].raisedFrom, 5u);
    EXPECT_EQ(stackObject->thread.temps[0], 99);
    EXPECT_EQ(stackObject->thread.raisedFrom, 6u);
    EXPECT_EQ(thread.temps[0], 10);
}

TEST_F(RunAtOnce, StepsHaveABudgetOfTheirOwn) {
    namedTree(kStackGroup, "Found");
    // The caller takes three steps: a true node, the named call and another true node. The probe
    // must see a count of 1, where a shared count would give 3, and the caller's total must be 3
    // afterwards, without the inner step.
    addGlobal(kCaller, tree("caller", {node(kTrueOpcode, 1), byName(0, 1, 1, 2), node(kTrueOpcode)}));
    sim::RunResult result = start(kCaller, {}, me);
    EXPECT_EQ(result.outcome, Outcome::returnedTrue);
    ASSERT_EQ(seenRuns.size(), 1u);
    EXPECT_EQ(seenRuns[0].stepCount, 1u);
    EXPECT_EQ(result.steps, 3u);
    EXPECT_EQ(vm.stepCount, 3u);
    EXPECT_EQ(vm.nesting, 0);
}

TEST_F(RunAtOnce, StepLimitIsRecordedAsTheObjectsError) {
    // Both targets lead back to node 0, so the tree loops until the step limit ends it. That ends
    // just the inner run: the caller gets false, and the nesting count goes back to 0.
    sim::RunResult result = runNamed(1, {node(kTrueOpcode, 0, 0)});
    EXPECT_EQ(result.outcome, Outcome::returnedFalse);
    EXPECT_EQ(stackObject->error, "step limit reached");
    EXPECT_EQ(vm.nesting, 0);

    // Now it has an error: the tree does not run again.
    code.behaviors.clear();
    // runNamed() stores a tree with the probe this time, so an empty seenRuns shows that the
    // recorded error kept the tree from running.
    EXPECT_EQ(runNamed(1).outcome, Outcome::returnedFalse);
    EXPECT_TRUE(seenRuns.empty());
}

TEST_F(RunAtOnce, OtherStopsReplaceTheObjectsErrorAndAnswerFalse) {
    // In mode 1 the run's me is the stack object, so this sets an error on it during the run. The
    // error exit that follows then has to overwrite that text.
    probe = [](sim::vm_detail::Execution& run, sim::Frame&) { run.me().error = "earlier"; };
    EXPECT_EQ(runNamed(1, {node(kProbeOpcode, bhav::kErrorExit)}).outcome, Outcome::returnedFalse);
    EXPECT_EQ(stackObject->error, "reached an error exit");
}

TEST_F(RunAtOnce, WaitingTreeIsRecordedAndLeavesNoUse) {
    sim::SimObject& used = object();
    sleepFor(3);
    // Makes the frame hold an interaction and counts a use for it. The tree then waits and is
    // given up, so dropping its frame has to take the use back, leaving a count of 0. The wait
    // must not reach the caller's thread either.
    probe = [&](sim::vm_detail::Execution&, sim::Frame& frame) {
        frame.holdsInteraction = true;
        frame.interactionObject = used.id;
        world.countUse(frame);
    };
    EXPECT_EQ(runNamed(1, {node(kProbeOpcode, 1), node(kSleepOpcode)}).outcome, Outcome::returnedFalse);
    EXPECT_EQ(stackObject->error, "a tree run on it waited");
    EXPECT_EQ(used.objectData[kUseCountData], 0);
    EXPECT_EQ(thread.waitTicks, 0);
}

// Stops that are not recorded on the object. Unsupported code and missing code end the caller too,
// with the same outcome, message and detail.
struct PassedStopCase {
    const char* name;
    std::uint16_t opcode; // the named tree's one instruction
    Outcome outcome;
    const char* message;
    const char* detail;
};

class RunAtOncePassesStops : public RunAtOnce, public ::testing::WithParamInterface<PassedStopCase> {};

TEST_P(RunAtOncePassesStops, StopTheCaller) {
    const PassedStopCase& c = GetParam();
    sim::RunResult result = runNamed(1, {node(c.opcode)});
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.detail, c.detail);
    // The stop is reported at the caller's tree, not at the named tree where it arose, and the
    // stack object gets no error.
    EXPECT_EQ(result.tree, kCaller);
    EXPECT_FALSE(stackObject->error);
    EXPECT_EQ(vm.nesting, 0);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RunAtOncePassesStops,
                         ::testing::Values(PassedStopCase{"unsupported", 4, Outcome::unsupported,
                                                          "primitive not implemented", "0x0004"},
                                           PassedStopCase{"missing code", 0x0123, Outcome::missingCode,
                                                          "BHAV not found", "0x7FD46CD0 0x0123"}));

TEST_F(RunAtOnce, RefusesWithoutAnObjectToRunAs) {
    namedTree(kStackGroup, "Found");
    // The caller itself can run without a me, but mode 0 has nothing to run the named tree as. me
    // stays null for the second call, where mode 1 fails on the missing stack object instead.
    me = nullptr;
    sim::RunResult asMe = call(byName(0, 1, 0));
    EXPECT_EQ(asMe.outcome, Outcome::error);
    EXPECT_EQ(asMe.message, "Run Tree by Name needs an object to run as");

    thread.stackObject = 77;
    sim::RunResult asStack = call(byName(0, 1, 1));
    EXPECT_EQ(asStack.outcome, Outcome::error);
    EXPECT_EQ(asStack.message, "stack object does not exist");
    EXPECT_EQ(asStack.detail, "77");
    EXPECT_TRUE(seenRuns.empty());
}

TEST_F(RunAtOnce, EightNestedRunsStop) {
    // Pretends that eight runs are already open, so the next one is refused before it starts. The
    // refusal belongs to the caller's own instruction, so it ends this run as depthLimit and is
    // not turned into false.
    vm.nesting = 8;
    sim::RunResult result = runNamed(0);
    EXPECT_EQ(result.outcome, Outcome::depthLimit);
    EXPECT_EQ(result.message, "too many nested runs");
    EXPECT_EQ(result.detail, "");
    EXPECT_TRUE(seenRuns.empty());
}

TEST_F(RunAtOnce, NestedNamedRunsStopAtTheEighth) {
    // The named tree runs itself by name as the stack object, ever deeper: the ninth stops, and each run above
    // records the stop as the object's error.
    namedTree(kStackGroup, "Found", kNamed, {byName(0, 1, 1)});
    // Inside the named tree the frame's code group is kStackGroup, so the inner lookups read their
    // names there and not in the caller's group.
    names(kStackGroup, {"Found"});
    sim::RunResult result = call(byName(0, 1, 1));
    EXPECT_EQ(result.outcome, Outcome::returnedFalse);
    EXPECT_EQ(stackObject->error, "too many nested runs");
    EXPECT_EQ(vm.nesting, 0);
}

} // namespace
} // namespace wrn::test
