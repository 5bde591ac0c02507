/*
 * Decodes one Manage Inventory instruction into an InventoryCall and supplies the token list
 * helpers that both operation tables use. The constructor settles operation, kind, owner and GUID
 * and looks up the inventory, so a table runs only once the inventory is found. Index and value
 * operands are instead read or written through the execution when an operation asks for them.
 * Positions inside these helpers count from 0, while index operands count from 1: positionAt
 * subtracts the 1, and callers add it back before setIndex.
 */
#include "sim/primitives/inventory/inventory_tokens.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "sim/core/world.h"
#include "sim/vm/operand_bytes.h"

namespace wrn::sim::vm_detail {
namespace {

constexpr std::size_t kOwnerOperand = 1;
constexpr std::size_t kOperationByte = 4;
constexpr std::size_t kGuidOperand = 5;
constexpr std::size_t kIndexOperand = 10;
// Bytes 6 to 8 lie inside the GUID's 5 to 8, so an operation can use the one or the other.
// Operations 14 and 15 read this operand, and what guidOperand makes of the same bytes means
// nothing to them.
constexpr std::size_t kSecondIndexOperand = 6;
constexpr std::size_t kValueOperand = 13;
constexpr int kCountedBit = 3;
constexpr std::uint8_t kKindBits = 0x7;
constexpr std::int32_t kHighestKind = 4;
constexpr std::uint8_t kPutBack = 9;
constexpr std::uint16_t kPassedOverFlag = 0x4;
// Token context cells.
constexpr std::size_t kContextKind = 0;
// These cells must keep the order in which copyToObject fills tokenContext.
constexpr std::size_t kContextOwner = 1;
constexpr std::size_t kContextCounted = 2;

// Operations whose GUID of 0 stands for the stack object's.
constexpr std::array<std::uint8_t, 5> kCountedStackGuid{0, 2, 4, 6, 7};
constexpr std::array<std::uint8_t, 3> kPlainStackGuid{0, 2, 3};

// The lowest byte comes first: 78 56 34 12 (hex) gives 0x12345678. The last byte is made unsigned
// before its shift, since a value of 0x80 or more would otherwise reach the sign bit of an int.
std::uint32_t guidOperand(const bhav::Instruction& instruction) {
    const auto& bytes = instruction.operands;
    return bytes[kGuidOperand] | bytes[kGuidOperand + 1] << 8 | bytes[kGuidOperand + 2] << 16 |
           static_cast<std::uint32_t>(bytes[kGuidOperand + 3]) << 24;
}

template <std::size_t N> bool listed(const std::array<std::uint8_t, N>& operations, std::uint8_t operation) {
    return std::find(operations.begin(), operations.end(), operation) != operations.end();
}

} // namespace

std::int16_t checkedResult(std::int64_t value) {
    // The test runs on 64 bits, before the narrowing could wrap. A list held to kMostTokens has
    // 32767 as its last 1-based index, which still fits; 32768 stops.
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        stop(Outcome::error, "data value out of range", std::to_string(value));
    return static_cast<std::int16_t>(value);
}

std::int16_t property(const InventoryToken& token, std::int64_t index) {
    if (index < 0 || static_cast<std::uint64_t>(index) >= token.properties.size()) return 0;
    return token.properties[static_cast<std::size_t>(index)];
}

void setProperty(InventoryToken& token, std::int64_t index, std::int16_t value) {
    if (index < 0) return;
    const auto at = static_cast<std::size_t>(index);
    // Storing at 3 in a token with one property makes four, with zeros at 1 and 2. Operation 14
    // passes at most 32766, so growth from there ends at kMostProperties.
    if (token.properties.size() <= at) token.properties.resize(at + 1, 0);
    token.properties[at] = value;
}

bool matches(const InventoryToken* token, std::optional<std::uint32_t> guid, std::uint16_t f, std::uint16_t e) {
    // The XOR leaves the bits that differ and e keeps those that count. With f 0x9 and e 0x1,
    // flags 0x1 match although bit 3 differs; an e of 0 accepts any flags except those with 0x4,
    // which is tested apart from the mask.
    return token && (token->flags & kPassedOverFlag) == 0 && ((token->flags ^ f) & e) == 0 && token->category == 0 &&
           (!guid || token->guid == *guid);
}

std::optional<std::size_t> findToken(const Tokens& tokens, std::optional<std::uint32_t> guid, std::int64_t start,
                                     std::uint16_t f, std::uint16_t e, bool backwards) {
    const auto count = static_cast<std::int64_t>(tokens.size());
    if (!backwards) {
        // A previous 1-based result is also the 0-based position just after it, so the search goes
        // on without finding the same token again: 3 starts at position 3, the fourth token.
        for (std::int64_t at = std::max<std::int64_t>(start, 0); at < count; ++at)
            if (matches(tokens[static_cast<std::size_t>(at)].get(), guid, f, e)) return static_cast<std::size_t>(at);
        return std::nullopt;
    }
    // Going back, the token before 1-based 3 is at position 1, hence the 2. A start of 0 or below,
    // or past the end, begins at the last token; a start of 1 gives -1 and finds nothing.
    for (std::int64_t at = start > count || start <= 0 ? count - 1 : start - 2; at >= 0; --at)
        if (matches(tokens[static_cast<std::size_t>(at)].get(), guid, f, e)) return static_cast<std::size_t>(at);
    return std::nullopt;
}

void copyToObject(SimObject& object, const InventoryToken& token, std::int32_t kind, std::int32_t owner, bool counted,
                  std::size_t index) {
    object.currentToken = token;
    object.tokenContext = {static_cast<std::int16_t>(kind),
                           static_cast<std::int16_t>(owner),
                           static_cast<std::int16_t>(counted ? 1 : 0),
                           static_cast<std::int16_t>(index),
                           static_cast<std::int16_t>(token.guid & 0xFFFF),
                           static_cast<std::int16_t>(token.guid >> 16),
                           static_cast<std::int16_t>(token.flags),
                           static_cast<std::int16_t>(std::min(token.properties.size(), kMostProperties))};
}

std::size_t tokenCount(const Tokens& tokens) {
    return static_cast<std::size_t>(
        std::count_if(tokens.begin(), tokens.end(), [](const auto& token) { return token != nullptr; }));
}

std::optional<std::size_t> positionAt(const Tokens& tokens, std::int64_t index) {
    if (index < 1 || static_cast<std::uint64_t>(index) > tokens.size()) return std::nullopt;
    const auto position = static_cast<std::size_t>(index - 1);
    if (!tokens[position]) return std::nullopt;
    return position;
}

InventoryCall::InventoryCall(Execution& running, const bhav::Instruction& at, Frame& runningFrame)
    : run(running), instruction(at), frame(runningFrame) {
    operation = byte(kOperationByte);
    counted = operandBit(byte(0), kCountedBit);
    // With the counted bit set, operation 9 is the category search and takes kind and owner from
    // its operands like the other operations.
    if (operation == kPutBack && !counted) {
        // Put back, and operation 9 of a counted token taken before, work on the token me took.
        const std::array<std::int16_t, 8>& context = run.me().tokenContext;
        kind = context[kContextKind];
        owner = context[kContextOwner];
        counted = context[kContextCounted] != 0;
    } else {
        kind = byte(0) & kKindBits;
        owner = run.read(byte(kOwnerOperand), operandWord(instruction, kOwnerOperand + 1), frame);
    }
    // Three bits can give a kind up to 7 and a context cell can be negative, so the range is
    // checked before the lookup.
    inventory = kind >= 0 && kind <= kHighestKind ? run.world().inventory(kind, owner) : nullptr;
    if (!inventory) stop(Outcome::error, "inventory not found", std::to_string(kind) + " " + std::to_string(owner));

    guid = guidOperand(instruction);
    const bool stackGuid = counted ? listed(kCountedStackGuid, operation) : listed(kPlainStackGuid, operation);
    if (guid == 0 && stackGuid) {
        const SimObject* stack = run.world().find(frame.stackObject);
        if (!stack) stop(Outcome::error, "stack object not found for inventory", std::to_string(frame.stackObject));
        guid = guidOf(*stack);
    }
}

std::int16_t InventoryCall::index() {
    return run.read(byte(kIndexOperand), operandWord(instruction, kIndexOperand + 1), frame);
}

void InventoryCall::setIndex(std::int64_t value) {
    run.write(byte(kIndexOperand), operandWord(instruction, kIndexOperand + 1), frame, checkedResult(value));
}

std::int16_t InventoryCall::secondIndex() {
    return run.read(byte(kSecondIndexOperand), operandWord(instruction, kSecondIndexOperand + 1), frame);
}

std::int16_t InventoryCall::value() {
    return run.read(byte(kValueOperand), operandWord(instruction, kValueOperand + 1), frame);
}

void InventoryCall::setValue(std::int64_t value) {
    run.write(byte(kValueOperand), operandWord(instruction, kValueOperand + 1), frame, checkedResult(value));
}

void InventoryCall::setNextValue(std::int16_t value) {
    // The cell number is cut to 16 bits, so 0xFFFF is followed by 0. The category search puts the
    // GUID's high half here.
    const auto next = static_cast<std::uint16_t>(operandWord(instruction, kValueOperand + 1) + 1);
    run.write(byte(kValueOperand), next, frame, value);
}

} // namespace wrn::sim::vm_detail
