#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wrn::bhav {

// Targets that leave the tree instead of naming a node.
inline constexpr std::uint16_t kErrorExit = 0xFFFC;
inline constexpr std::uint16_t kReturnTrue = 0xFFFD;
inline constexpr std::uint16_t kReturnFalse = 0xFFFE;

// One node. Its operands are always in the current layout: the reader upgrades older ones.
struct Instruction {
    std::uint16_t opcode = 0;
    std::uint16_t trueTarget = 0;
    std::uint16_t falseTarget = 0;
    std::uint8_t nodeVersion = 0;            // layout version of the operands
    std::array<std::uint8_t, 16> operands{}; // bytes the stored layout lacks are zero
};

struct Behavior {
    // Out of line: every unit that made, copied or dropped a tree would compile its containers' code.
    Behavior();
    Behavior(const Behavior&);
    Behavior(Behavior&&) noexcept;
    Behavior& operator=(const Behavior&);
    Behavior& operator=(Behavior&&) noexcept;
    ~Behavior();

    std::string name;
    std::uint16_t format = 0; // 0x8000 to 0x8009
    std::uint8_t type = 0;
    std::uint8_t argumentCount = 0; // frames get max(argumentCount, 4) argument cells
    std::uint8_t localCount = 0;
    std::uint8_t headerFlag = 0;
    std::uint32_t treeVersion = 0;
    std::uint8_t cacheFlags = 0;           // stored in format 0x8009 only
    std::vector<Instruction> instructions; // index = node number
    std::size_t trailingBytes = 0;         // bytes after the last instruction, not kept
};

// Throws "BinaryReader: ..." for short data, "BHAV: unknown format 0x...." and
// "BHAV: data too short for N instructions".
Behavior parse(std::span<const std::uint8_t> bytes);

// Stored bytes per instruction for a header format.
std::size_t instructionSize(std::uint16_t format);

// Brings one instruction's operands from an older node version to the current layout, in place.
void upgradeOperands(Instruction& instruction);

// 0 primitive, 1 global tree, 2 tree of the object's own group, 3 semi-global tree.
int opcodeKind(std::uint16_t opcode);

// An expression's operands in one value: bits 0-31 the two data numbers, bit 32 operand byte 4 non-zero,
// bits 40-47 the operator, 48-55 the left owner, 56-63 the right owner. Inline: every Expression step decodes.
inline std::uint64_t decodeExpression(const Instruction& instruction) {
    const auto& bytes = instruction.operands;
    std::uint64_t value = std::uint64_t(bytes[0]) | std::uint64_t(bytes[1]) << 8 | std::uint64_t(bytes[2]) << 16 |
                          std::uint64_t(bytes[3]) << 24;
    if (bytes[4] != 0) value |= std::uint64_t(1) << 32;
    value |= std::uint64_t(bytes[5]) << 40 | std::uint64_t(bytes[6]) << 48 | std::uint64_t(bytes[7]) << 56;
    return value;
}

// The two operands of an expression, as its 32-bit assignment takes them.
struct ExpressionOperands {
    std::uint16_t leftIndex = 0;
    std::uint16_t rightIndex = 0;
    std::uint8_t leftOwner = 0;
    std::uint8_t rightOwner = 0;
};

} // namespace wrn::bhav
