/*
 * Pins down which check trees count as changing things, by writing small trees into an in-memory
 * source and asking visit() about them. A tree counts when one of its instructions does so itself
 * or calls a tree that counts, with calls resolved through the private, semi-global and global
 * groups. Answers are kept per interpreter, which is why most cases build a new Code, and
 * recursion and call depth are both bounded. The last argument of visit() is the depth at which
 * the tree is entered.
 */
#include "sim/autonomy/check_tree_kinds.h"

#include "support/memory_code_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

constexpr std::uint32_t kGroup = 0x7F000010;
constexpr std::uint32_t kSemiGlobal = 0x7F000020;

// A call to another tree is built the same way, with the number of the called tree as the opcode:
// op(300) calls tree 300.
bhav::Instruction op(std::uint16_t opcode) { return bhav::Instruction{opcode, 0xFFFD, 0xFFFE, 0, {}}; }

bhav::Instruction expression(std::uint8_t oper, std::uint8_t leftOwner) {
    bhav::Instruction instruction = op(2);
    instruction.operands[5] = oper;
    instruction.operands[6] = leftOwner;
    return instruction;
}

struct Code {
    // Must stay declared before kinds, which is constructed from it: members are initialised in
    // order of declaration.
    test::MemoryCodeSource source;
    CheckTreeKinds kinds{source};

    Code() { source.semiGlobalGroups[kGroup] = kSemiGlobal; }

    void add(std::uint32_t group, std::uint16_t tree, std::vector<bhav::Instruction> instructions) {
        bhav::Behavior behavior;
        behavior.instructions = std::move(instructions);
        source.addBehavior(group, tree, std::move(behavior));
    }
};

TEST(CheckTreeKinds, assigningExpressionsOnTheWeighedAdvertisementsChangeThings) {
    for (int oper = 0; oper < 32; ++oper) {
        for (int owner = 0; owner < 40; ++owner) {
            // A new interpreter for each pair, since the answer for tree 4096 would otherwise be
            // kept from the first pair onwards.
            Code code;
            code.add(kGroup, 4096,
                     {op(1), expression(static_cast<std::uint8_t>(oper), static_cast<std::uint8_t>(owner))});
            bool assigns = (oper >= 3 && oper <= 7) || (oper >= 9 && oper <= 13) || (oper >= 17 && oper <= 21);
            // Both conditions must hold: operator 3 on owner 12 counts, while operator 8 on owner
            // 12 and operator 3 on owner 13 do not.
            bool advertised = owner == 12 || owner == 28 || owner == 29;
            EXPECT_EQ(code.kinds.visit(kGroup, 4096, 0), assigns && advertised) << oper << " " << owner;
        }
    }
}

TEST(CheckTreeKinds, offeringAndScriptOpcodesChangeThingsAndOthersDoNot) {
    // Both neighbours of each changing opcode are listed, so a range that is off by one fails.
    // Opcode 2 is absent because its answer depends on its operands.
    for (std::uint16_t opcode : {0, 1, 3, 14, 19, 20, 21, 27, 28, 29, 49, 50, 51, 125, 126, 127, 255}) {
        Code code;
        code.add(kGroup, 4096, {op(opcode)});
        bool changes = opcode == 20 || opcode == 28 || opcode == 50 || opcode == 126;
        EXPECT_EQ(code.kinds.visit(kGroup, 4096, 0), changes) << opcode;
    }
    Code empty;
    empty.add(kGroup, 4096, {});
    EXPECT_FALSE(empty.kinds.visit(kGroup, 4096, 0));
    EXPECT_FALSE(empty.kinds.visit(kGroup, 4097, 0)); // missing
}

TEST(CheckTreeKinds, followsCallsIntoTheGroupThatHoldsEachTree) {
    Code code;
    code.add(kGroup, 4096, {op(1), op(300)}); // calls a global tree
    code.add(kGlobalGroup, 300, {op(9000)});  // which calls a semi-global one of the caller's group
    code.add(kSemiGlobal, 9000, {op(50)});
    code.add(kGroup, 4097, {op(4098)}); // calls a private tree that changes nothing
    code.add(kGroup, 4098, {op(3)});
    code.add(kGroup, 9000, {op(50)});  // never looked at: tree 9000 lives in the semi-global group
    code.add(kGroup, 4099, {op(301)}); // calls a missing tree
    EXPECT_TRUE(code.kinds.visit(kGroup, 4096, 0));
    EXPECT_FALSE(code.kinds.visit(kGroup, 4097, 0));
    EXPECT_FALSE(code.kinds.visit(kGroup, 4099, 0));

    // Here the semi-global group has no tree 9000. The one in the private group must not be used
    // as a fallback.
    Code noSemiGlobal;
    noSemiGlobal.source.semiGlobalGroups[kGroup] = 0x7F000030;
    noSemiGlobal.add(kGroup, 9000, {op(50)});
    EXPECT_FALSE(noSemiGlobal.kinds.visit(kGroup, 9000, 0));
}

TEST(CheckTreeKinds, endsRecursionAndKeepsItsAnswers) {
    Code code;
    code.add(kGroup, 4096, {op(4097), op(3)});
    code.add(kGroup, 4097, {op(4096), op(20)}); // the call back finds 4096 taken as "no" for now
    code.add(kGroup, 4100, {op(4100)});
    // The tree calls only itself, so the provisional "no" found by the inner call becomes the
    // final answer.
    EXPECT_FALSE(code.kinds.visit(kGroup, 4100, 0));
    // Entering at 4096 leads to 4097, whose call back yields the provisional "no", but whose
    // opcode 20 then makes it a "yes" that passes up to 4096.
    EXPECT_TRUE(code.kinds.visit(kGroup, 4096, 0));
    EXPECT_TRUE(code.kinds.visit(kGroup, 4097, 0));

    code.source.behaviors.clear(); // answers stay for the life of the interpreter
    EXPECT_TRUE(code.kinds.visit(kGroup, 4096, 0));
    EXPECT_FALSE(code.kinds.visit(kGroup, 4100, 0));
}

// Trees 4096 to 4096 + length - 1, each calling the next; only the last one changes something.
void addChain(Code& code, int length) {
    for (int i = 0; i < length; ++i) {
        auto tree = static_cast<std::uint16_t>(4096 + i);
        code.add(kGroup, tree, {i + 1 < length ? op(static_cast<std::uint16_t>(tree + 1)) : op(20)});
    }
}

TEST(CheckTreeKinds, callsDeeperThan64LevelsChangeNothingWithOneWarning) {
    Code reached;
    addChain(reached, 65); // the last tree at depth 64
    EXPECT_TRUE(reached.kinds.visit(kGroup, 4096, 0));

    const std::string warning = "autonomy: check trees calling deeper than 64 levels are taken as changing nothing";
    // One capture spans two visits that go too deep, made through separate Code objects, so the
    // single warning expected below is not one per interpreter.
    testing::internal::CaptureStderr();
    Code tooDeep;
    addChain(tooDeep, 66);
    bool changes = tooDeep.kinds.visit(kGroup, 4096, 0);
    Code direct;
    direct.add(kGroup, 4096, {op(20)});
    bool atDepth65 = direct.kinds.visit(kGroup, 4096, 65);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(changes);
    EXPECT_FALSE(atDepth65);
    // The same tree was refused at depth 65 just before, so a refusal for depth must not be kept
    // as the answer for that tree.
    EXPECT_TRUE(direct.kinds.visit(kGroup, 4096, 64));
    std::size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
}

} // namespace
} // namespace wrn::sim
