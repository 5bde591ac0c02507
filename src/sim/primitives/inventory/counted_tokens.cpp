#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/primitives/inventory/inventory_tokens.h"

// Counted tokens: stocks of one kind of thing, each known by its GUID and its category, with the count in
// property 0 and the category in property 1.
namespace wrn::sim::vm_detail {
namespace {

constexpr std::size_t kCategoryByte = 9;
constexpr std::int32_t kMostCount = 32767;

// What a counted token stands for.
struct Stock {
    std::uint32_t guid = 0;
    std::int32_t category = 0;
};

std::int32_t categoryOf(const InventoryToken& token) { return token.properties.size() > 1 ? token.properties[1] : 0; }

Stock operandStock(const InventoryCall& call) { return {call.guid, call.byte(kCategoryByte)}; }

std::optional<std::size_t> stockToken(const Tokens& tokens, const Stock& stock) {
    for (std::size_t at = 0; at < tokens.size(); ++at) {
        const InventoryToken* token = tokens[at].get();
        if (token && token->guid == stock.guid && categoryOf(*token) == stock.category) return at;
    }
    return std::nullopt;
}

// A count of n > 0 joins the stock's token, or a new token holds it.
bool addCount(InventoryCall& call, const Stock& stock) {
    const std::int16_t n = call.value();
    if (n <= 0) return false;
    Tokens& tokens = call.tokens();
    if (const std::optional<std::size_t> at = stockToken(tokens, stock)) {
        std::vector<std::int16_t>& properties = tokens[*at]->properties;
        if (properties.empty())
            properties = {n};
        else
            properties[0] = static_cast<std::int16_t>(std::min<std::int32_t>(properties[0] + n, kMostCount));
        return true;
    }
    if (tokens.size() >= kMostTokens) return false;
    auto token = std::make_shared<InventoryToken>();
    token->guid = stock.guid;
    token->flags = static_cast<std::uint16_t>(call.byte(0) >> 4 & 0x7);
    token->properties = {n, static_cast<std::int16_t>(stock.category)};
    tokens.push_back(std::move(token));
    return true;
}

// A count of n > 0 leaves the stock's token, which goes when nothing is left.
bool removeCount(InventoryCall& call, const Stock& stock) {
    const std::int16_t n = call.value();
    Tokens& tokens = call.tokens();
    const std::optional<std::size_t> at = stockToken(tokens, stock);
    if (n <= 0 || !at) return false;
    InventoryToken& token = *tokens[*at];
    const std::int32_t left = property(token, 0) - n;
    if (left > 0)
        token.properties[0] = static_cast<std::int16_t>(left);
    else
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(*at));
    return true;
}

// Operations 1 and 3: the add or removal for the stock of the token at the index; true once a token is there.
bool changeAtIndex(InventoryCall& call, bool (*change)(InventoryCall&, const Stock&)) {
    const Tokens& tokens = call.tokens();
    const std::optional<std::size_t> at = positionAt(tokens, call.index());
    if (!at) return false;
    change(call, Stock{tokens[*at]->guid, categoryOf(*tokens[*at])});
    return true;
}

bool take(InventoryCall& call, std::optional<std::size_t> at) {
    if (!at) return false;
    copyToObject(call.run.me(), *call.tokens()[*at], call.kind, call.owner, true, *at);
    return true;
}

// From after the previous result, the next token of any GUID in the category: its position and GUID.
bool nextOfCategory(InventoryCall& call) {
    const Tokens& tokens = call.tokens();
    const std::int32_t category = call.byte(kCategoryByte);
    for (std::size_t at = static_cast<std::size_t>(std::max<std::int16_t>(call.index(), 0)); at < tokens.size(); ++at) {
        const InventoryToken* token = tokens[at].get();
        if (!token || categoryOf(*token) != category) continue;
        call.setIndex(static_cast<std::int64_t>(at) + 1);
        call.setValue(static_cast<std::int16_t>(token->guid & 0xFFFF));
        call.setNextValue(static_cast<std::int16_t>(token->guid >> 16));
        return true;
    }
    return false;
}

} // namespace

bool countedOperation(InventoryCall& call) {
    Tokens& tokens = call.tokens();
    switch (call.operation) {
    case 0:
        return addCount(call, operandStock(call));
    case 1:
        return changeAtIndex(call, addCount);
    case 2:
        return removeCount(call, operandStock(call));
    case 3:
        return changeAtIndex(call, removeCount);
    case 4: {
        const std::optional<std::size_t> at = stockToken(tokens, operandStock(call));
        if (!at) return false;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(*at));
        return true;
    }
    case 5: {
        const std::int16_t index = call.index();
        if (index < 1) stop(Outcome::error, "inventory index out of range", std::to_string(index - 1));
        const std::optional<std::size_t> at = positionAt(tokens, index);
        if (!at) return false;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(*at));
        return true;
    }
    case 6: {
        const std::optional<std::size_t> at = stockToken(tokens, operandStock(call));
        if (!at) return false;
        call.setValue(property(*tokens[*at], 0));
        call.setIndex(static_cast<std::int64_t>(*at) + 1);
        return true;
    }
    case 7:
        return take(call, stockToken(tokens, operandStock(call)));
    case 8:
        return take(call, positionAt(tokens, call.index()));
    case 9:
        return nextOfCategory(call);
    case 10:
        call.setValue(static_cast<std::int64_t>(tokenCount(tokens)));
        return true;
    default:
        stop(Outcome::unsupported, "Manage Inventory operation not implemented", "counted " + hex(call.operation, 2));
    }
}

} // namespace wrn::sim::vm_detail
