/*
 * Runs the operations on plain tokens and connects the opcode to both operation tables. Each
 * instruction becomes an InventoryCall, whose counted flag picks the table, and the returned bool
 * is the branch to follow. Operation 6 copies a listed token into me and notes its origin in
 * tokenContext; 7 and 8 then work on that copy, 9 writes it back over the listed token and 11 adds
 * it as a new one. A nonzero archive number ties a token to a saved object, so 9 and 11 check it
 * before they copy.
 */
#include "sim/primitives/inventory/manage_inventory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/world.h"
#include "sim/primitives/inventory/inventory_tokens.h"
#include "sim/vm/opcodes.h"
#include "sim/vm/operand_bytes.h"

// Manage Inventory: the behaviour code's whole reach into inventories. Plain tokens stand for objects kept off the
// lot, one each, and are matched by their flags; counted ones are stocks (counted_tokens.cpp).
namespace wrn::sim::vm_detail {
namespace {

constexpr std::size_t kFlagsByte = 9;
constexpr int kBackwardsBit = 7;
// Positions in the context cells that copyToObject fills; the position is stored from 0.
constexpr std::size_t kContextPosition = 3;
constexpr std::size_t kContextFlags = 6;

// The flags f a plain token is compared with under the mask e.
struct FlagTest {
    std::uint16_t f = 0;
    std::uint16_t e = 0;
};

// Byte 9 gives flag bits 3 and 4 from its two lowest bits and the mask from the five above; byte 0
// gives flag bits 0 and 1 from its bits 4 and 5. Byte 0 of 0x10 and byte 9 of 0x05 make f 0x9 and
// e 0x1. Bit 2 of f is always clear, so a token added with these flags isn't passed over by
// matches.
FlagTest flagTest(const InventoryCall& call) {
    const std::uint8_t bits = call.byte(kFlagsByte);
    return {static_cast<std::uint16_t>((bits & 3) << 3 | (call.byte(0) >> 4 & 3)),
            static_cast<std::uint16_t>(bits >> 2 & 0x1F)};
}

bool append(Tokens& tokens, InventoryToken token) {
    if (tokens.size() >= kMostTokens) return false;
    tokens.push_back(std::make_shared<InventoryToken>(std::move(token)));
    return true;
}

// The index operand is both the start and the result, so repeating the instruction walks the list.
// With matches at positions 0 and 2, a start of 0 writes 1, then 3, then the search fails and
// leaves the operand as it was.
bool find(InventoryCall& call, std::optional<std::uint32_t> guid) {
    const FlagTest test = flagTest(call);
    const std::optional<std::size_t> at =
        findToken(call.tokens(), guid, call.index(), test.f, test.e, operandBit(call.byte(0), kBackwardsBit));
    if (!at) return false;
    call.setIndex(static_cast<std::int64_t>(*at) + 1);
    return true;
}

bool removeMatching(InventoryCall& call) {
    const FlagTest test = flagTest(call);
    // Null entries never match, so they stay in the list.
    const std::size_t removed = std::erase_if(call.tokens(), [&](const std::shared_ptr<InventoryToken>& token) {
        return matches(token.get(), call.guid, test.f, test.e);
    });
    return removed > 0;
}

std::size_t countMatching(InventoryCall& call) {
    const FlagTest test = flagTest(call);
    std::size_t count = 0;
    for (const std::shared_ptr<InventoryToken>& token : call.tokens())
        count += matches(token.get(), std::nullopt, test.f, test.e) ? 1 : 0;
    return count;
}

// The token at the index operand; null when none is there.
InventoryToken* indexed(InventoryCall& call, std::int64_t index) {
    // The list keeps ownership, so the pointer must not be used after its entry is erased.
    const std::optional<std::size_t> at = positionAt(call.tokens(), index);
    return at ? call.tokens()[*at].get() : nullptr;
}

// Me's property at the 1-based index operand; null outside its properties.
std::int16_t* ownProperty(InventoryCall& call) {
    std::vector<std::int16_t>& properties = call.run.me().currentToken.properties;
    const std::int16_t index = call.index();
    if (index < 1 || static_cast<std::size_t>(index) > properties.size()) return nullptr;
    return &properties[static_cast<std::size_t>(index - 1)];
}

// The token me took goes back where it came from, when both hold the same object or none.
bool putBack(InventoryCall& call) {
    SimObject& me = call.run.me();
    InventoryToken* token = indexed(call, static_cast<std::int64_t>(me.tokenContext[kContextPosition]) + 1);
    if (!token) return false;
    const std::uint32_t mine = me.currentToken.archive;
    // Equal numbers cover both the same saved object and two zeros, and the whole token is
    // replaced, flags included. With 5 in me, a listed 5 is overwritten, a listed 7 answers false
    // and a listed 0 stops.
    if (token->archive == mine) {
        *token = me.currentToken;
        return true;
    }
    if (mine != 0 && token->archive != 0) return false;
    if (mine != 0) stop(Outcome::error, "inventory token has no object link");
    stop(Outcome::error, "object token has no object link");
}

bool addOwnCopy(InventoryCall& call) {
    if (call.tokens().size() >= kMostTokens) return false;
    const SimObject& me = call.run.me();
    // A copy would leave two tokens naming one saved object.
    if (me.currentToken.archive != 0) stop(Outcome::error, "object token has an object link");
    InventoryToken copy = me.currentToken;
    // The flags come from the context cell, not from the token me holds.
    copy.flags = static_cast<std::uint16_t>(me.tokenContext[kContextFlags]);
    return append(call.tokens(), std::move(copy));
}

bool addStackObject(InventoryCall& call) {
    World& world = call.run.world();
    const SimObject* stack = world.find(call.frame.stackObject);
    // Checked before the link count goes up, so a failed add uses no number.
    if (!stack || call.tokens().size() >= kMostTokens) return false;
    InventoryToken token;
    token.guid = guidOf(*stack);
    token.flags = flagTest(call).f;
    // Counting up first makes the first number 1 from a count of 0, since an archive of 0 means no
    // saved object.
    token.archive = ++world.tokenLinkCount;
    return append(call.tokens(), std::move(token));
}

// The token's object comes into the world off the lot and becomes the stack object.
bool bringOut(InventoryCall& call) {
    const std::optional<std::size_t> at = positionAt(call.tokens(), call.index());
    if (!at) return false;
    // Held here: the trees the restore runs may take the token out of its list.
    const std::shared_ptr<InventoryToken> token = call.tokens()[*at];
    std::int16_t made = 0;
    if (token->archive != 0) {
        // These reach the trees run by the restore: 1, the kind, the owner and the token's
        // position from 0.
        const std::array<std::int16_t, 4> arguments{1, static_cast<std::int16_t>(call.kind),
                                                    static_cast<std::int16_t>(call.owner),
                                                    static_cast<std::int16_t>(*at)};
        made = call.run.restoreArchive(token->archive, arguments);
    } else {
        made = call.run.createOutOfWorld(token->guid);
    }
    // The id is looked up after those trees have run, so an object that is already gone doesn't
    // become the stack object. The token isn't erased here.
    if (made == 0 || !call.run.world().find(made)) return false;
    call.frame.stackObject = made;
    return true;
}

bool popProperty(InventoryCall& call) {
    InventoryToken* token = indexed(call, call.index());
    if (!token || token->properties.empty()) return false;
    const std::int16_t last = token->properties.back();
    token->properties.pop_back();
    call.setValue(last);
    return true;
}

bool removeAtIndex(InventoryCall& call) {
    Tokens& tokens = call.tokens();
    const std::optional<std::size_t> at = positionAt(tokens, call.index());
    if (!at) return false;
    // Later tokens move down by one, so an index of 4 kept from before now belongs to the token at
    // 3.
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(*at));
    return true;
}

} // namespace

bool plainOperation(InventoryCall& call) {
    Tokens& tokens = call.tokens();
    switch (call.operation) {
    case 0: {
        InventoryToken token;
        token.guid = call.guid;
        token.flags = flagTest(call).f;
        return append(tokens, std::move(token));
    }
    case 1:
        return removeAtIndex(call);
    case 2:
        return removeMatching(call);
    case 3:
        return find(call, call.guid);
    case 4: {
        InventoryToken* token = indexed(call, call.index());
        if (!token || token->properties.size() >= kMostProperties) return false;
        token->properties.push_back(call.value());
        return true;
    }
    case 5:
        return popProperty(call);
    case 6: {
        const std::optional<std::size_t> at = positionAt(tokens, call.index());
        if (!at) return false;
        // The false marks the origin as plain, which sends a later operation 9 back to this table.
        copyToObject(call.run.me(), *tokens[*at], call.kind, call.owner, false, *at);
        return true;
    }
    case 7: {
        const std::int16_t* own = ownProperty(call);
        if (!own) return false;
        call.setValue(*own);
        return true;
    }
    case 8: {
        std::int16_t* own = ownProperty(call);
        if (!own) return false;
        *own = call.value();
        return true;
    }
    case 9:
        return putBack(call);
    case 10:
        call.setValue(static_cast<std::int64_t>(tokenCount(tokens)));
        return true;
    case 11:
        return addOwnCopy(call);
    case 12:
        return find(call, std::nullopt);
    case 13:
        call.setValue(static_cast<std::int64_t>(countMatching(call)));
        return true;
    case 14: {
        InventoryToken* token = indexed(call, call.secondIndex());
        if (!token) return false;
        const std::int16_t index = call.index();
        // The index counts properties from 1, so 3 stores property 2. Below 1 nothing is stored,
        // yet the branch is still true because the token was found.
        if (index >= 1) setProperty(*token, index - 1, call.value());
        return true;
    }
    case 15: {
        InventoryToken* token = indexed(call, call.secondIndex());
        if (!token) return false;
        call.setValue(property(*token, static_cast<std::int64_t>(call.index()) - 1));
        return true;
    }
    case 16:
    case 19:
        return addStackObject(call);
    case 17:
        return bringOut(call);
    default:
        stop(Outcome::unsupported, "Manage Inventory operation not implemented", hex(call.operation, 2));
    }
}

bool Execution::manageInventory(const bhav::Instruction& instruction, Frame& frame) {
    InventoryCall call(*this, instruction, frame);
    // The flag is read after the constructor, which may have replaced it: an operation 9 without
    // the counted bit still goes to the counted table when me's token was taken from there.
    return call.counted ? countedOperation(call) : plainOperation(call);
}

void installManageInventory(VmHooks& hooks) {
    hooks.primitives[opcode::kManageInventory] = [](Execution& run, const bhav::Instruction& at, Frame& frame) {
        return run.manageInventory(at, frame);
    };
}

} // namespace wrn::sim::vm_detail
