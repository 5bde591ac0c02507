#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "formats/code/bhav.h"
#include "sim/core/sim_object.h"
#include "sim/neighborhood/inventory.h"
#include "sim/vm/vm.h"

// What Manage Inventory's two operation tables share: the inventory and operands of one instruction and the token
// helpers. Lists may hold null entries, which no index, find or count ever names.
namespace wrn::sim::vm_detail {

using Tokens = Inventory::Tokens;

inline constexpr std::size_t kMostTokens = 32767;     // an add to a list this long fails
inline constexpr std::size_t kMostProperties = 32767; // an append to a token with this many fails

// The value as a 16-bit number; stops with "data value out of range" when it doesn't fit.
std::int16_t checkedResult(std::int64_t value);
// Property `index` from 0; 0 for a negative index or one past the end.
std::int16_t property(const InventoryToken& token, std::int64_t index);
// Grows the properties with zeros to index + 1 and stores; a negative index does nothing.
void setProperty(InventoryToken& token, std::int64_t index, std::int16_t value);
// The first plain token at or after `start` (backwards: before the previous result `start`, 1-based) that matches
// the flags f under the mask e, with the GUID when one is given. Tokens flagged 0x4 or marked are passed over.
std::optional<std::size_t> findToken(const Tokens& tokens, std::optional<std::uint32_t> guid, std::int64_t start,
                                     std::uint16_t f, std::uint16_t e, bool backwards);
bool matches(const InventoryToken* token, std::optional<std::uint32_t> guid, std::uint16_t f, std::uint16_t e);
// The token into the object's current token, and where it came from into its token context.
void copyToObject(SimObject& object, const InventoryToken& token, std::int32_t kind, std::int32_t owner, bool counted,
                  std::size_t index);
// The tokens that are there.
std::size_t tokenCount(const Tokens& tokens);
// The position of the token at a 1-based index; none below 1, past the end or at a null entry.
std::optional<std::size_t> positionAt(const Tokens& tokens, std::int64_t index);

// One Manage Inventory instruction after its setup: the inventory it names, the operation and the GUID, with the
// index and value operands read and written through the operand model.
class InventoryCall {
public:
    // Stops with "inventory not found" for a kind above 4 or a missing inventory, and with "stack object not found
    // for inventory" when the stack object must give the GUID and isn't there.
    InventoryCall(Execution& run, const bhav::Instruction& instruction, Frame& frame);

    Tokens& tokens() { return counted ? inventory->countedTokens : inventory->singularTokens; }
    std::uint8_t byte(std::size_t at) const { return instruction.operands[at]; }
    std::int16_t index();
    void setIndex(std::int64_t value);
    // Operations 14 and 15 name their token through a second index operand.
    std::int16_t secondIndex();
    std::int16_t value();
    void setValue(std::int64_t value);
    // The cell after the value operand's, of the same owner.
    void setNextValue(std::int16_t value);

    Execution& run;
    const bhav::Instruction& instruction;
    Frame& frame;
    std::uint8_t operation = 0;
    bool counted = false;
    std::int32_t kind = 0;
    std::int32_t owner = 0;
    std::uint32_t guid = 0;
    Inventory* inventory = nullptr;
};

// The operation tables of counted and plain tokens; each answers the branch to follow.
bool countedOperation(InventoryCall& call);
bool plainOperation(InventoryCall& call);

} // namespace wrn::sim::vm_detail
