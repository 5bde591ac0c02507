/*
 * Decodes a behavior tree and brings its nodes to one layout, whatever format they were stored in.
 * `parse` reads the header, rejects formats outside the known range and checks that all the
 * instructions fit before it reads the first. Each instruction then passes through
 * `readInstruction`, which widens one-byte targets, pads short operands with zeros and hands the
 * node to `upgradeOperands`. That function picks a rewrite by opcode and node version, then raises
 * the version so that the same rewrite can't run twice.
 */
#include "formats/code/bhav.h"

#include "formats/binary_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace wrn::bhav {
namespace {

constexpr std::uint16_t kFirstFormat = 0x8000;
constexpr std::uint16_t kLastFormat = 0x8009;
constexpr std::uint16_t kFirstWideTargetFormat = 0x8007;
// Nodes in earlier formats carry no version byte; they keep version 0 and are upgraded as such.
constexpr std::uint16_t kFirstNodeVersionFormat = 0x8005;
constexpr std::uint16_t kFirstFullOperandFormat = 0x8003;

using Operands = std::array<std::uint8_t, 16>;

// Older formats store targets in one byte, with the three exits at its top.
std::uint16_t widenTarget(std::uint8_t stored) {
    switch (stored) {
    case 253:
        return kErrorExit;
    case 254:
        return kReturnTrue;
    case 255:
        return kReturnFalse;
    default:
        return stored;
    }
}

// `last` is included: 12 and 15 clear four bytes.
void clear(Operands& bytes, std::size_t first, std::size_t last) {
    std::fill(bytes.begin() + first, bytes.begin() + last + 1, std::uint8_t{0});
}

// Opcode 26's old layout chose its operand pair by byte 1; the new one spells the pair out.
void rebuildOpcode26(Operands& bytes) {
    // The copy is needed: bytes 4, 6 and 7 are read after the new middle has overwritten them.
    const Operands old = bytes;
    std::uint8_t o1 = old[1], o2 = old[2], o3 = old[3];
    bool set = o2 & 0x02;
    std::uint8_t pairFirst = set ? 0x12 : 0x03;
    std::uint8_t pairSecond = set ? 0x1F : 0x0B;
    // These six go to bytes 2 to 7. With byte 1 = 1 and byte 2 = 0x02 the pair is 0x12, 0x1F, and
    // they become 0A 00 00 12 1F 00.
    std::array<std::uint8_t, 6> middle;
    switch (o1) {
    case 0:
        middle = {pairFirst, pairSecond, 0x00, 0x0A, 0x00, 0x00};
        break;
    case 1:
        middle = {0x0A, 0x00, 0x00, pairFirst, pairSecond, 0x00};
        break;
    case 2:
        middle = {0x0A, 0x00, 0x00, 0x19, o3, 0x00};
        break;
    case 3:
        middle = {0x19, o3, 0x00, 0x0A, 0x00, 0x00};
        break;
    default:
        middle = {0x03, 0x0B, 0x00, 0x0A, 0x00, 0x00};
        break;
    }
    std::copy(middle.begin(), middle.end(), bytes.begin() + 2);
    // For a byte 1 of 4 or more, the default layout above ignores bit 1 of the old byte 2, so that
    // bit is dropped here too.
    std::uint8_t keptBits = o1 >= 4 ? 0x05 : 0x07;
    bytes[1] = static_cast<std::uint8_t>((o1 & 0xF8) | (o2 & keptBits));
    bytes[8] = old[4];
    bytes[9] = old[6];
    bytes[10] = old[7];
}

void upgradeOpcode50(Operands& bytes, std::uint8_t version) {
    if (version <= 1) {
        bytes[14] = bytes[4];
        bytes[4] = 0;
        bytes[15] = 0;
    }
    // Indexed by version, so the caller must have ruled out versions above 3. Versions 0 to 2 lose
    // bits 4 and 5, version 0 also bit 0, and version 3 just bit 5.
    static constexpr std::uint8_t kKeptBits[] = {0xCE, 0xCF, 0xCF, 0xDF};
    bytes[3] &= kKeptBits[version];
}

void upgradeOpcode51(Operands& bytes, std::uint8_t version) {
    // Bits 2 to 5 move up one place while bits 0, 1 and 7 stay: 0x04 becomes 0x08. This has to
    // come before the next test, which reads bit 3 in its new place.
    if (version == 0) bytes[0] = static_cast<std::uint8_t>(((bytes[0] << 1) & 0x78) | (bytes[0] & 0x83));
    if (!(bytes[0] & 0x08)) bytes[9] = 12;
}

// Bytes 4 and 5 change from one signed 16-bit number to two copies of the low byte of its half:
// 100 gives 50 in both, -3 gives 0xFF in both.
void halveOpcode110(Operands& bytes) {
    auto stored = static_cast<std::int16_t>(bytes[4] | bytes[5] << 8);
    auto half = static_cast<std::uint8_t>(stored / 2); // division rounds toward zero
    bytes[4] = half;
    bytes[5] = half;
    if (bytes[0] & 0x08) bytes[15] |= 0x02;
}

// Upgrades a node of version 0 whose opcode has a one-step rule; false when none applies.
bool upgradeFromVersion0(std::uint16_t opcode, Operands& bytes) {
    const Operands old = bytes;
    switch (opcode) {
    case 16:
        clear(bytes, 12, 15);
        return true;
    case 22:
        bytes[10] = old[8];
        clear(bytes, 6, 9);
        return true;
    case 25:
        bytes[4] &= static_cast<std::uint8_t>(~0x08);
        return true;
    case 26:
        rebuildOpcode26(bytes);
        return true;
    case 31:
        bytes[8] &= 0xFC;
        clear(bytes, 9, 12);
        return true;
    case 36:
        bytes[13] = old[2];
        bytes[2] = 0;
        bytes[14] = 0;
        return true;
    case 45:
        bytes[9] = old[7];
        // With the line above, old bytes 7 to 11 move up two places. Source and destination
        // overlap, so they are read from `old`.
        std::copy(old.begin() + 8, old.begin() + 12, bytes.begin() + 10);
        clear(bytes, 5, 8);
        return true;
    case 46:
        bytes[10] = old[8];
        bytes[11] = old[9];
        clear(bytes, 6, 9);
        return true;
    case 107:
        bytes[11] = old[12];
        clear(bytes, 12, 13);
        return true;
    case 110:
        halveOpcode110(bytes);
        return true;
    case 113:
        bytes[11] = old[9];
        clear(bytes, 7, 10);
        return true;
    default:
        // A primitive without a rule stays at version 0.
        if (opcode < 256) return false;
        bytes[12] &= 0x01; // tree calls
        return true;
    }
}

Instruction readInstruction(BinaryReader& reader, std::uint16_t format) {
    Instruction instruction;
    instruction.opcode = reader.u16();
    if (format < kFirstWideTargetFormat) {
        instruction.trueTarget = widenTarget(reader.u8());
        instruction.falseTarget = widenTarget(reader.u8());
    } else {
        instruction.trueTarget = reader.u16();
        instruction.falseTarget = reader.u16();
    }
    if (format >= kFirstNodeVersionFormat) instruction.nodeVersion = reader.u8();
    auto stored = reader.bytes(format >= kFirstFullOperandFormat ? 16 : 8);
    // An 8-byte layout leaves operands 8 to 15 at their initial zeros.
    std::copy(stored.begin(), stored.end(), instruction.operands.begin());
    upgradeOperands(instruction);
    return instruction;
}

} // namespace

// Must match what `readInstruction` consumes: opcode 2, targets 2 or 4, version 0 or 1, operands 8
// or 16. For 0x8005 that is 2 + 2 + 1 + 16 = 21.
std::size_t instructionSize(std::uint16_t format) {
    if (format < kFirstFullOperandFormat) return 12;
    if (format < kFirstNodeVersionFormat) return 20;
    if (format < kFirstWideTargetFormat) return 21;
    return 23;
}

void upgradeOperands(Instruction& instruction) {
    Operands& bytes = instruction.operands;
    std::uint8_t version = instruction.nodeVersion;
    switch (instruction.opcode) {
    case 50:
        if (version > 3) return;
        upgradeOpcode50(bytes, version);
        instruction.nodeVersion = 4;
        return;
    case 51:
        if (version > 1) return;
        upgradeOpcode51(bytes, version);
        instruction.nodeVersion = 2;
        return;
    case 109: {
        static constexpr std::uint8_t kKeptBits[] = {0xE3, 0xE7, 0xEF};
        // Tested before the table is indexed, since it has entries for versions 0 to 2 only.
        if (version > 2) return;
        bytes[13] &= kKeptBits[version];
        instruction.nodeVersion = 3;
        return;
    }
    default:
        if (version == 0 && upgradeFromVersion0(instruction.opcode, bytes)) instruction.nodeVersion = 1;
        return;
    }
}

int opcodeKind(std::uint16_t opcode) {
    if (opcode < 256) return 0;
    if (opcode < 4096) return 1;
    if (opcode < 8192) return 2;
    return 3;
}

Behavior parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Behavior tree;
    tree.name = reader.nameHeader();
    tree.format = reader.u16();
    if (tree.format < kFirstFormat || tree.format > kLastFormat)
        throw std::runtime_error(fmt::format("BHAV: unknown format 0x{:04X}", tree.format));
    std::uint16_t count = reader.u16();
    tree.type = reader.u8();
    tree.argumentCount = reader.u8();
    tree.localCount = reader.u8();
    tree.headerFlag = reader.u8();
    tree.treeVersion = reader.u32();
    // This byte sits between the header and the first instruction; reading it in another format
    // would shift every node by one.
    if (tree.format == kLastFormat) tree.cacheFlags = reader.u8();

    std::size_t size = instructionSize(tree.format);
    // Done before the reserve, so a corrupt count allocates nothing. Ten nodes in format 0x8007
    // need 230 bytes.
    if (reader.left() < count * size)
        throw std::runtime_error(fmt::format("BHAV: data too short for {} instructions", count));
    tree.instructions.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i)
        tree.instructions.push_back(readInstruction(reader, tree.format));
    tree.trailingBytes = reader.left();
    return tree;
}

Behavior::Behavior() = default;
Behavior::Behavior(const Behavior&) = default;
// With noexcept, a growing vector of trees moves them instead of copying.
Behavior::Behavior(Behavior&&) noexcept = default;
Behavior& Behavior::operator=(const Behavior&) = default;
Behavior& Behavior::operator=(Behavior&&) noexcept = default;
Behavior::~Behavior() = default;

} // namespace wrn::bhav
