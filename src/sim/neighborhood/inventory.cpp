/*
 * Turns stored token records into live InventoryToken objects, each separately allocated, so a
 * later change to one leaves the stored record as it was.
 */
#include "sim/neighborhood/inventory.h"

namespace wrn::sim {

Inventory::Tokens toTokens(const std::vector<xobj::Token>& tokens) {
    Inventory::Tokens made;
    made.reserve(tokens.size());
    for (const xobj::Token& stored : tokens) {
        auto token = std::make_shared<InventoryToken>();
        token->guid = stored.id;
        // The casts keep the low 16 bits: 0x12345 would become 0x2345.
        token->flags = static_cast<std::uint16_t>(stored.value1);
        token->storedValue = static_cast<std::uint16_t>(stored.value2);
        token->archive = stored.value3;
        token->category = static_cast<std::uint16_t>(stored.value4);
        token->properties = stored.properties;
        made.push_back(std::move(token));
    }
    return made;
}

} // namespace wrn::sim
