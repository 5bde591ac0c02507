/*
 * Builds the eight arguments of a called tree from one of four sources: operands read through
 * their owners, the caller's parameters, the thread's temporaries or plain words in the
 * instruction. The format of the calling tree and the low two bits of the mode operand choose
 * between them. Slots that aren't filled stay 0.
 */
#include <algorithm>

#include "sim/vm/operand_bytes.h"
#include "sim/vm/vm.h"

// The arguments a tree call passes, by the calling tree's format and the call's operand modes.
namespace wrn::sim::vm_detail {

namespace {

constexpr std::uint16_t kModeFormat = 0x8002; // formats above it have the modes of operand 12
constexpr std::size_t kModeOperand = 12;
constexpr std::uint8_t kNoMode = 0xFF;

std::int16_t signedWord(const bhav::Instruction& instruction, std::size_t at) {
    return static_cast<std::int16_t>(operandWord(instruction, at));
}

} // namespace

void Execution::stopNoOperands(const char* what, std::uint8_t owner) {
    throw Stop{Outcome::unsupported, what, hex(owner, 2)};
}

std::array<std::int16_t, 8> Execution::callArgs(const bhav::Instruction& instruction, Frame& caller,
                                                std::size_t argumentCount) {
    std::array<std::int16_t, 8> args{};
    const auto& operands = instruction.operands;
    bool passesTemps = std::all_of(operands.begin(), operands.begin() + 8, [](std::uint8_t b) { return b == 0xFF; });
    std::size_t count = std::min<std::size_t>(argumentCount, args.size());
    std::uint8_t mode = operands[kModeOperand];
    if (caller.tree && caller.tree->format > kModeFormat && mode != kNoMode && (mode & 3) != 0) {
        // Bit 0 wins over bit 1, so mode 3 reads operands just as mode 1 does. In both branches
        // eight 0xFF bytes leave every argument 0 and the temporaries aren't passed.
        if (mode & 1) {
            if (passesTemps) return args;
            // An argument takes an owner byte and a word, so the fourth lies in bytes 9 to 11,
            // just below the mode in 12.
            for (std::size_t i = 0; i < std::min<std::size_t>(argumentCount, 4); ++i)
                args[i] = read(operands[3 * i], operandWord(instruction, 3 * i + 1), caller);
            return args;
        }
        if (passesTemps) return args;
        std::copy_n(caller.params.begin(), std::min(count, caller.params.size()), args.begin());
        return args;
    }
    for (std::size_t i = 0; i < count; ++i)
        args[i] = passesTemps ? thread.temps[i] : signedWord(instruction, 2 * i);
    return args;
}

} // namespace wrn::sim::vm_detail
