#include <cstdint>
#include <string>

#include "sim/core/sim_globals.h"
#include "sim/primitives/interactions/interaction_primitives.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/vm.h"

// Alter Budget: spends or earns the household's money, refusing to spend more than it has.
namespace wrn::sim::vm_detail {
namespace {

// Operand bytes.
constexpr std::size_t kOwnerChoiceByte = 0;
constexpr std::size_t kOwnerByte = 1;
constexpr std::size_t kIndexWord = 2;
constexpr std::size_t kFlagsByte = 4;
constexpr std::size_t kTransactionByte = 6;
constexpr std::size_t kMultiplierWord = 7;

// Bits of byte 4.
constexpr int kTestOnlyBit = 0;
constexpr int kIncomeBit = 1;
constexpr int kMultiplierFromTempBit = 2;
constexpr int kAmountFromTempsBit = 3;

// Byte 0's owners: a literal, a parameter, a local, and from 3 the owner byte 1 names.
constexpr std::uint8_t kLiteralOwner = 7;
constexpr std::uint8_t kParamOwner = 9;
constexpr std::uint8_t kLocalOwner = 25;

constexpr std::uint8_t kLastTransactionType = 10;

std::uint8_t amountOwner(const bhav::Instruction& instruction) {
    switch (instruction.operands[kOwnerChoiceByte]) {
    case 0:
        return kLiteralOwner;
    case 1:
        return kParamOwner;
    case 2:
        return kLocalOwner;
    default:
        return instruction.operands[kOwnerByte];
    }
}

} // namespace

bool alterBudget(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    const auto& operands = instruction.operands;
    const std::uint8_t type = operands[kTransactionByte];
    if (type > kLastTransactionType) stop(Outcome::error, "bad transaction type", std::to_string(type));
    const std::uint8_t flags = operands[kFlagsByte];

    std::int64_t amount = 0;
    if (operandBit(flags, kAmountFromTempsBit)) {
        amount = std::int64_t{run.thread.temps[2]} * 10000 + run.thread.temps[3];
    } else {
        // The operand's multiplier counts 0 as 1; temp 2's is taken as it is.
        std::int64_t multiplier = static_cast<std::int16_t>(operandWord(instruction, kMultiplierWord));
        if (multiplier == 0) multiplier = 1;
        if (operandBit(flags, kMultiplierFromTempBit)) multiplier = run.thread.temps[2];
        amount = multiplier * run.read(amountOwner(instruction), operandWord(instruction, kIndexWord), frame);
    }
    const std::int64_t change = operandBit(flags, kIncomeBit) ? -amount : amount;
    const std::int64_t held = funds(run.vm.globals);
    if (change > held) return false;
    if (!operandBit(flags, kTestOnlyBit)) setFunds(run.vm.globals, held - change);
    return true;
}

} // namespace wrn::sim::vm_detail
