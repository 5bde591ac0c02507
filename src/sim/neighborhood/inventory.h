#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "formats/objects/xobj.h"
#include "sim/core/sim_object.h"

namespace wrn::sim {

// Whose inventory: 0 the neighborhood's single one, 1 a lot's (owner: lot number), 2 a family's (owner: family
// id), 3 a neighbor's (owner: neighbor id), 4 the game-wide one.
using InventoryKind = std::int32_t;

namespace inventory_kind {
inline constexpr InventoryKind kNeighborhood = 0;
inline constexpr InventoryKind kLot = 1;
inline constexpr InventoryKind kFamily = 2;
inline constexpr InventoryKind kNeighbor = 3;
inline constexpr InventoryKind kGameWide = 4;
} // namespace inventory_kind

// Tokens are shared: a script's handle on a token and the inventory point to the same one. An entry may be null.
// Moved, never copied, so that no two inventories quietly share a list; a moved-from inventory is empty.
struct Inventory {
    using Tokens = std::vector<std::shared_ptr<InventoryToken>>;

    Tokens countedTokens;
    Tokens singularTokens;

    Inventory() = default;
    Inventory(Tokens counted, Tokens singular)
        : countedTokens(std::move(counted)), singularTokens(std::move(singular)) {}
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;
    Inventory(Inventory&& other) noexcept
        : countedTokens(std::exchange(other.countedTokens, {})),
          singularTokens(std::exchange(other.singularTokens, {})) {}
    Inventory& operator=(Inventory&& other) noexcept {
        countedTokens = std::exchange(other.countedTokens, {});
        singularTokens = std::exchange(other.singularTokens, {});
        return *this;
    }
};

// A new shared token for each stored one, in order.
Inventory::Tokens toTokens(const std::vector<xobj::Token>& tokens);

} // namespace wrn::sim
