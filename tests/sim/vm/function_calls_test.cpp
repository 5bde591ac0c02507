/*
 * Checks two VM primitives that answer with a tree to call instead of running it. One turns a
 * function number into an entry of the function table of the stack object's type; the other takes
 * the found action recorded in me's data. All tests but the last go through functional() or
 * found(), which invoke the primitive directly under lot.attempt and hand back both the stop and
 * the call, so the called tree does not run there. The last test starts vm.run and watches both
 * calls being pushed and run. Type and table are joined by code group and instance 1, and the tree
 * ids in the table need trees behind them, or the lookup stops.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/code_source.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/icon_data.h"
#include "sim/primitives/interactions/interaction_primitives.h"
#include "sim/primitives/interactions/interaction_queue.h"
#include "sim/primitives/interactions/pie_menu_fixture.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using Call = std::optional<sim::vm_detail::Execution::NamedCall>;

constexpr std::uint16_t kFunctionalTreeOpcode = 20;
constexpr std::uint16_t kFoundActionOpcode = 30;
constexpr std::uint16_t kFirstAction = 0x1000; // entry e's action tree is kFirstAction + e, its check tree 0x1100 + e
// The two ranges lie 0x100 apart, so action and check ids stay distinct for tables of up to 256
// entries; the largest one here has 54.
constexpr std::uint16_t kFirstCheck = 0x1100;

// The number fills operands 0 and 1, low byte first, and the flags operand 2. The tests use three
// flag bits: 0x01 marks the icon, 0x02 passes the frame's parameters instead of the temporaries,
// and 0x04 picks the check tree instead of the action tree.
bhav::Instruction functionCall(std::uint16_t number, std::uint8_t flags = 0) {
    return instructionOf(kFunctionalTreeOpcode,
                         {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8), flags});
}
bhav::Instruction foundCall(std::uint16_t mode = 0) {
    return instructionOf(kFoundActionOpcode, {static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(mode >> 8)});
}
bhav::Instruction answerTrue() { return instructionOf(115, {}); }

// Me is an adult Zora; the stack object is the target, of a type whose object functions the test sets.
class FunctionCalls : public PieMenuTest {
protected:
    FunctionCalls() {
        sim::installInteractionQueue(lot.vm.hooks);
        sim::vm_detail::installInteractionPrimitives(lot.vm.hooks);
        lot.setMe(actor);
        lot.setStack(target.id);
        // Group and instance form the key under which functions() stores its table, and the
        // definition is the target's own, which leads from the stack object to this type. The
        // instance must stay the same in both places or the table is not found.
        sim::ObjectType type;
        type.group = PrimitiveHarness::kCodeGroup;
        type.instance = 1;
        type.definition = target.definition;
        lot.code.addType(type);
    }

    // A function table of `count` entries; entry e runs kFirstAction + e and checks with kFirstCheck + e.
    void functions(std::size_t count) {
        std::vector<objf::Function> table(count);
        for (std::size_t e = 0; e < count; ++e) {
            table[e] = {static_cast<std::uint16_t>(kFirstCheck + e), static_cast<std::uint16_t>(kFirstAction + e)};
            // Every id gets a one-node tree, because a nonzero id without a tree stops the lookup
            // instead of giving no call. Calling functions() again replaces the table, but trees
            // added before stay.
            addTree(static_cast<std::uint16_t>(kFirstAction + e), chain("action", {answerTrue()}));
            addTree(static_cast<std::uint16_t>(kFirstCheck + e), chain("check", {answerTrue()}));
        }
        lot.code.functions[sim::codeKey(PrimitiveHarness::kCodeGroup, 1)] = std::move(table);
    }
    std::vector<objf::Function>& table() { return lot.code.functions[sim::codeKey(PrimitiveHarness::kCodeGroup, 1)]; }

    // Keeps a stop and a plain "no call" apart. Both leave call empty, since a stop prevents the
    // assignment inside the attempt, but a stop also sets step.stopped with its outcome and
    // message.
    struct Answer {
        StepAnswer step;
        Call call;
    };
    Answer functional(const bhav::Instruction& instruction) {
        Answer answer;
        answer.step = lot.attempt([&](sim::vm_detail::Execution& run, StepAnswer&) {
            answer.call = sim::vm_detail::functionalTree(run, instruction, lot.frame());
        });
        return answer;
    }
    // The instruction carries just the mode; the rest comes from me, so a test sets
    // actor.objectData[20] and the chosen fields before calling this.
    Answer found(const bhav::Instruction& instruction = foundCall()) {
        Answer answer;
        answer.step = lot.attempt([&](sim::vm_detail::Execution& run, StepAnswer&) {
            answer.call = sim::vm_detail::foundAction(run, instruction);
        });
        return answer;
    }
};

TEST_F(FunctionCalls, FunctionNumbersMapToTheirEntries) {
    functions(54);
    // Indexed by function number. A -1 is a number without an entry, which must give no call and
    // must not stop. Number 10 maps to entry 14, so its tree is 0x100E; number 27 maps to entry
    // 53, which is why the table needs 54 entries.
    const std::array<int, 29> entries{18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 14, 28, 16, 17, 29,
                                      31, 32, 36, 37, 38, 39, 40, 41, 42, -1, 44, 46, 53, -1};
    for (std::uint16_t number = 0; number < entries.size(); ++number) {
        Answer answer = functional(functionCall(number));
        ASSERT_FALSE(answer.step.stopped) << number;
        if (entries[number] < 0) {
            EXPECT_FALSE(answer.call) << number;
            continue;
        }
        ASSERT_TRUE(answer.call) << number;
        EXPECT_EQ(answer.call->treeId, kFirstAction + entries[number]) << number;
    }
    // Same entry, other column: number 0 is entry 18, so flag 0x04 gives 0x1100 + 18 = 0x1112
    // instead of 0x1012.
    Answer check = functional(functionCall(0, 0x04));
    ASSERT_TRUE(check.call);
    EXPECT_EQ(check.call->treeId, kFirstCheck + 18);
}

TEST_F(FunctionCalls, WithoutATypeTableEntryOrTreeThereIsNoCall) {
    EXPECT_FALSE(functional(functionCall(0)).call); // no table
    functions(18);
    EXPECT_FALSE(functional(functionCall(0)).call); // entry 18 is past it
    functions(19);
    // An action id of 0 means there is no tree and gives no call. The check id in the same entry
    // is still 0x1112, so the check call goes on working.
    table()[18].actionTree = 0;
    EXPECT_FALSE(functional(functionCall(0)).call);
    EXPECT_TRUE(functional(functionCall(0, 0x04)).call);
    // The table is still stored, but without the type nothing leads to it, so even the check call
    // that just worked is gone.
    lot.code.types.clear();
    EXPECT_FALSE(functional(functionCall(0, 0x04)).call);
}

TEST_F(FunctionCalls, TheTreeIsLookedUpByItsIdsGroupAndMustExist) {
    functions(19);
    lot.code.semiGlobalGroups[PrimitiveHarness::kCodeGroup] = PrimitiveHarness::kSemiGlobalGroup;
    // The id alone picks the group to search: 0x0100 goes to the global group, 0x1FFF, the last id
    // below 0x2000, to the object's own group, and 0x2000 to the semi-global group registered
    // above.
    const std::pair<std::uint16_t, std::uint32_t> cases[] = {{0x0100, sim::kGlobalGroup},
                                                             {0x1FFF, PrimitiveHarness::kCodeGroup},
                                                             {0x2000, PrimitiveHarness::kSemiGlobalGroup}};
    for (auto [tree, group] : cases) {
        table()[18].actionTree = tree;
        // The table names the tree before it exists in that group, so this attempt stops and
        // reports the group and id it searched. Adding the tree to that one group is then enough
        // for the next attempt to succeed.
        Answer missing = functional(functionCall(0));
        EXPECT_TRUE(missing.step.stopped);
        EXPECT_EQ(missing.step.outcome, Outcome::missingCode);
        EXPECT_EQ(missing.step.message, "BHAV not found");
        EXPECT_EQ(missing.step.detail, sim::vm_detail::hex(group, 8) + " " + sim::vm_detail::hex(tree, 4));
        addTree(tree, chain("found", {answerTrue()}), group);
        Answer answer = functional(functionCall(0));
        ASSERT_TRUE(answer.call);
        EXPECT_EQ(answer.call->group, group);
        // The code group stays the object's own, even when the tree came from the global or
        // semi-global group.
        EXPECT_EQ(answer.call->codeGroup, PrimitiveHarness::kCodeGroup);
        EXPECT_EQ(answer.call->tree->name, "found");
    }
}

TEST_F(FunctionCalls, TheCallTakesTheTempsOrTheParametersAndMayMarkTheIcon) {
    functions(19);
    // Temporaries and parameters differ in values and length, so args shows which were taken: the
    // eight temporaries by default, the frame's four parameters with flag 0x02.
    lot.thread.temps = {1, 2, 3, 4, 5, 6, 7, 8};
    lot.frame().params = {9, 10, 11, 12};
    Answer temps = functional(functionCall(0));
    ASSERT_TRUE(temps.call);
    EXPECT_EQ(temps.call->args, (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(temps.call->stackObject, target.id);
    EXPECT_EQ(actor.actionIcon.object, 0);
    Answer params = functional(functionCall(0, 0x02));
    EXPECT_EQ(params.call->args, (std::vector<std::int16_t>{9, 10, 11, 12}));

    actor.running.emplace();
    // Starting from nonzero fields shows that the mark replaces the whole icon: object becomes the
    // target, and guid and value go to 0.
    actor.actionIcon = {5, 6, 7};
    ASSERT_TRUE(functional(functionCall(0, 0x01)).call);
    EXPECT_EQ(actor.actionIcon.object, target.id);
    EXPECT_EQ(actor.actionIcon.guid, 0u);
    EXPECT_EQ(actor.actionIcon.value, 0u);
    // With a continued interaction present as well as a running one, flag 0x01 marks the continued
    // one, clearing its icon data too.
    actor.continued.emplace();
    actor.continued->iconData = sim::iconDataOf(5, 6);
    ASSERT_TRUE(functional(functionCall(0, 0x01)).call);
    EXPECT_EQ(actor.continued->iconKind, target.id);
    EXPECT_EQ(actor.continued->iconData, sim::iconDataOf(0, 0));
}

TEST_F(FunctionCalls, GosubFoundActionStopsOnItsOperandsAndMe) {
    struct Case {
        const char* what;
        bool person;
        std::int16_t stack;
        std::uint16_t mode;
        Outcome outcome;
        const char* message;
        const char* detail;
    };
    // Modes 2 and 9 are both refused, but with different outcomes: 2 is unsupported, 9 is an
    // error. The detail carries the mode number.
    const Case cases[] = {
        {"not a person", false, 1, 0, Outcome::unsupported, "Gosub Found Action on an object that is not a person", ""},
        {"no stack object", true, 0, 0, Outcome::error, "Gosub Found Action without a stack object", ""},
        {"mode 2", true, 1, 2, Outcome::unsupported, "Gosub Found Action mode", "2"},
        {"mode 9", true, 1, 9, Outcome::error, "Gosub Found Action mode", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are set again in each round, because the first case leaves the target as me and the
        // second leaves no stack object.
        lot.setMe(c.person ? actor : target);
        lot.setStack(c.stack);
        Answer answer = found(foundCall(c.mode));
        EXPECT_TRUE(answer.step.stopped);
        EXPECT_EQ(answer.step.outcome, c.outcome);
        EXPECT_EQ(answer.step.message, c.message);
        EXPECT_EQ(answer.step.detail, c.detail);
    }
}

TEST_F(FunctionCalls, GosubFoundActionNeedsALiveTargetWithTheFoundInteraction) {
    lot.setStack(999);
    EXPECT_FALSE(found().call);
    lot.setStack(target.id);
    EXPECT_FALSE(found().call); // no table
    setTable({entryOf(3, 0x1010)});
    // me's objectData[20] holds the index of the found entry. The three stops follow the lookup
    // one step further each time: -1 is no found action, 4 is not in the table, which holds just
    // index 3, and 3 is there but its tree 0x1010 has not been added.
    actor.objectData[20] = -1;
    StepAnswer none = found().step;
    EXPECT_EQ(none.outcome, Outcome::error);
    EXPECT_EQ(none.message, "Gosub Found Action without a found action");
    actor.objectData[20] = 4;
    StepAnswer missing = found().step;
    EXPECT_EQ(missing.message, "reference to tree table entry that does not exist");
    EXPECT_EQ(missing.detail, "4");
    actor.objectData[20] = 3;
    StepAnswer noTree = found().step;
    EXPECT_EQ(noTree.outcome, Outcome::missingCode);
    EXPECT_EQ(noTree.message, "BHAV not found");
    EXPECT_EQ(noTree.detail, "0x7F000001 0x1010");
}

TEST_F(FunctionCalls, TheFoundActionRunsAsAnAutonomousInteraction) {
    ttab::Interaction entry = entryOf(3, 0x1010, 0, kAdultFlag | 0x8000);
    // Distinct values show where each input ends up: attenuation code 4 returns as tableValue,
    // chosenArguments as the args of both the call and the interaction, and the chosen icon {7,
    // 0x55, 2} as kind 7 with the other two packed by iconDataOf.
    entry.attenuationCode = 4;
    setTable({entry});
    addTree(0x1010, chain("Sit", {answerTrue()}));
    actor.objectData[20] = 3;
    actor.chosenArguments = {1, 2, 3, 4};
    actor.chosenIcon = {7, 0x55, 2};
    Answer answer = found();
    ASSERT_TRUE(answer.call);
    EXPECT_EQ(answer.call->treeId, 0x1010);
    EXPECT_EQ(answer.call->stackObject, target.id);
    EXPECT_EQ(answer.call->args, (std::vector<std::int16_t>{1, 2, 3, 4}));
    ASSERT_TRUE(answer.call->interaction);
    const sim::QueuedInteraction& made = *answer.call->interaction;
    EXPECT_EQ(made.target, target.id);
    EXPECT_EQ(made.targetCodeGroup, PrimitiveHarness::kCodeGroup);
    EXPECT_EQ(made.index, 3);
    EXPECT_EQ(made.actionTree, 0x1010);
    EXPECT_EQ(made.priority, 20);
    EXPECT_EQ(made.origin, 2);
    EXPECT_TRUE(made.runFlag);
    EXPECT_TRUE(made.carriedFlag);
    EXPECT_TRUE(made.sub);
    EXPECT_EQ(made.tableValue, 4u);
    EXPECT_EQ(made.iconKind, 7);
    EXPECT_EQ(made.iconData, sim::iconDataOf(0x55, 2));
    EXPECT_EQ(made.args, actor.chosenArguments);
    EXPECT_EQ(made.name, "Sit"); // the interaction's own name without a found one

    // A chosen name takes the place of the name seen above.
    actor.chosenName = "Sit Down";
    EXPECT_EQ(found().call->interaction->name, "Sit Down");
}

TEST_F(FunctionCalls, TheInterpreterPushesBothCalls) {
    constexpr std::uint16_t kProbe = 8;
    std::vector<std::string> seen;
    // Records what a called tree sees from the inside: its id, its stack object, me's running
    // interaction, and person data 33 and 166, labelled priority and carried in the text.
    lot.vm.hooks.primitives[kProbe] = [&seen](sim::vm_detail::Execution& run, const bhav::Instruction&,
                                              sim::Frame& frame) {
        const sim::SimObject& me = run.me();
        seen.push_back(std::to_string(frame.treeId) + " on " + std::to_string(frame.stackObject) + " running " +
                       (me.running ? std::to_string(me.running->index) : "none") + " priority " +
                       std::to_string(me.personData->at(33)) + " carried " + std::to_string(me.personData->at(166)));
        return true;
    };
    setTable({entryOf(3, 0x1300)});
    addTree(0x1300, chain("found", {instructionOf(kProbe, {})}));
    functions(19);
    // Replaces the plain tree that functions() has just put at this id, so it has to come after
    // that call.
    addTree(kFirstAction + 18, chain("function", {instructionOf(kProbe, {})}));
    actor.objectData[20] = 3;
    addTree(0x1200, chain("caller", {foundCall(), functionCall(0)}));
    actor.thread.stackObject = target.id;
    sim::RunResult result = lot.vm.run(actor, 0x1200, {});
    EXPECT_EQ(result.outcome, Outcome::returnedTrue) << result.message << " " << result.detail;
    const std::string on = " on " + std::to_string(target.id);
    // 4864 is 0x1300 and 4114 is 0x1012, the action tree of entry 18. The found action runs first
    // with its interaction in place; when the second tree runs, that interaction is gone and
    // priority and carried read 0.
    EXPECT_EQ(seen, (std::vector<std::string>{"4864" + on + " running 3 priority 20 carried 1",
                                              "4114" + on + " running none priority 0 carried 0"}));
}

} // namespace
} // namespace wrn::test
