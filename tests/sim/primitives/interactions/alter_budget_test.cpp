/*
 * Steps single Alter Budget instructions and checks the branch taken and the funds left. budget()
 * encodes the operands, the fixture installs the primitives and makes a person Me, and the tests
 * then set the funds, step once and read them back. The funds live in the VM's globals and outlast
 * a step, so they are set again before each one.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "sim/core/sim_globals.h"
#include "sim/primitives/interactions/interaction_primitives.h"
#include "support/primitive_harness.h"

namespace wrn::test {
namespace {

constexpr std::uint16_t kAlterBudgetOpcode = 25;

// Alter Budget's operands: the amount's owner choice (byte 0, with the owner in byte 1 from 3) and index (bytes 2-3),
// the flags (byte 4), the transaction type (byte 6) and the multiplier (bytes 7-8).
bhav::Instruction budget(std::int16_t index, std::uint8_t flags = 0, std::int16_t multiplier = 0,
                         std::uint8_t ownerChoice = 0, std::uint8_t owner = 0, std::uint8_t type = 0) {
    // Going through uint16_t gives the byte casts below a plain bit pattern to split, low byte
    // first: a multiplier of -2 is 0xFFFE and becomes 0xFE, 0xFF.
    auto word = static_cast<std::uint16_t>(index);
    auto times = static_cast<std::uint16_t>(multiplier);
    return instructionOf(kAlterBudgetOpcode,
                         {ownerChoice, owner, static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                          flags, 0, type, static_cast<std::uint8_t>(times), static_cast<std::uint8_t>(times >> 8)});
}

constexpr std::uint8_t kTestOnly = 0x01;
constexpr std::uint8_t kIncome = 0x02;
constexpr std::uint8_t kMultiplierFromTemp = 0x04;
constexpr std::uint8_t kAmountFromTemps = 0x08;

class AlterBudget : public ::testing::Test {
protected:
    AlterBudget() {
        sim::vm_detail::installInteractionPrimitives(lot.vm.hooks);
        lot.setMe(lot.person());
    }
    std::int32_t funds() const { return sim::funds(lot.vm.globals); }

    PrimitiveHarness lot;
};

struct BudgetCase {
    const char* what;
    std::int32_t funds;
    bhav::Instruction instruction;
    bool answer;
    std::int32_t after;
};

TEST_F(AlterBudget, SpendsEarnsOrRefuses) {
    lot.frame().params[1] = 30;
    lot.frame().locals[2] = 40;
    // Temps 2 and 3 together make the amount 3 * 10000 + 25 = 30025. Temp 2 alone is the
    // multiplier 3, which replaces the operand's 5 and takes 7 * 3 = 21 from 400.
    lot.thread.temps = {0, 0, 3, 25, 0, 0, 0, 7};
    // An operand multiplier of 0 means none, so spending 400 of 400 leaves 0. A negative one turns
    // spending into earning: 400 - 7 * -2 = 414. Income stops at 327679999.
    const BudgetCase cases[] = {
        {"spending more than there is", 400, budget(500), false, 400},
        {"spending all there is", 400, budget(400), true, 0},
        {"only testing", 400, budget(100, kTestOnly), true, 400},
        {"only testing too much", 400, budget(500, kTestOnly), false, 400},
        {"income", 400, budget(500, kIncome), true, 900},
        {"income past the most", 327679000, budget(2000, kIncome), true, 327679999},
        {"amount from temps 2 and 3", 50000, budget(0, kAmountFromTemps), true, 50000 - 30025},
        {"multiplier", 400, budget(7, 0, 3), true, 379},
        {"multiplier 1", 400, budget(7, 0, 1), true, 393},
        {"negative multiplier", 400, budget(7, 0, -2), true, 414},
        {"multiplier from temp 2", 400, budget(7, kMultiplierFromTemp, 5), true, 379},
        {"a parameter", 400, budget(1, 0, 0, 1), true, 370},
        {"a local", 400, budget(2, 0, 0, 2), true, 360},
        {"a named owner", 400, budget(7, 0, 0, 3, 8), true, 393},
        {"transaction type 10", 400, budget(1, 0, 0, 0, 0, 10), true, 399},
    };
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.what);
        sim::setFunds(lot.vm.globals, c.funds);
        StepAnswer answer = lot.step(c.instruction);
        // Too little money gives a plain false branch, not a stop.
        EXPECT_FALSE(answer.stopped) << answer.message;
        EXPECT_EQ(answer.branch, c.answer);
        EXPECT_EQ(funds(), c.after);
    }
}

// Unlike a 0 in the operand, a 0 read from temp 2 does multiply: 7 * 0 spends nothing, and the
// branch is still true.
TEST_F(AlterBudget, AMultiplierOf0InTemp2MovesNothing) {
    lot.thread.temps[2] = 0;
    sim::setFunds(lot.vm.globals, 400);
    EXPECT_TRUE(lot.step(budget(7, kMultiplierFromTemp)).branch);
    EXPECT_EQ(funds(), 400);
}

// Type 10 passes in the table above, so 11 is just past an accepted value; it must stop the run
// with the funds untouched.
TEST_F(AlterBudget, ABadTransactionTypeStops) {
    sim::setFunds(lot.vm.globals, 400);
    StepAnswer answer = lot.step(budget(1, 0, 0, 0, 0, 11));
    EXPECT_TRUE(answer.stopped);
    EXPECT_EQ(answer.outcome, sim::Outcome::error);
    EXPECT_EQ(answer.message, "bad transaction type");
    EXPECT_EQ(answer.detail, "11");
    EXPECT_EQ(funds(), 400);
}

} // namespace
} // namespace wrn::test
