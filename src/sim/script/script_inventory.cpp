/*
 * Backs the script classes for inventories and their tokens. An inventory instance holds just a
 * kind and an owner, and inventoryOf finds the inventory in the World again on each method call. A
 * token is a shared handle instead, so changes through it show in the inventory, and it stays
 * usable after its removal from there. Listings and counts run a TokenFilter over either the
 * singular or the counted list. Places in a list matter to scripts: listings use them as keys,
 * getTokenAtIndex counts them from 1 and createObjectFromToken from 0.
 */
#include "sim/script/script_inventory.h"

#include "lua50/lua.h"
#include "sim/core/world.h"
#include "sim/neighborhood/inventory.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_instance.h"
#include "sim/script/script_objects.h"
#include "sim/script/script_stops.h"
#include "sim/script/script_values.h"

#include <algorithm>
#include <array>
#include <optional>

namespace wrn::sim::lua_detail {
namespace {

constexpr std::int16_t kNoInventoryError = 87;
constexpr std::int16_t kPropertyError = 88;
constexpr std::int16_t kKindError = 89;
// The largest signed 16-bit number. It limits the tokens a script can add and the properties of a
// token; countTokenProperties narrows its count to 16 bits and relies on this.
constexpr std::size_t kMostValues = 32767;
constexpr std::uint16_t kMarkedForDeletion = 4;

using Tokens = Inventory::Tokens;

// What a listing or count asks of a token: any GUID or flags when not set.
struct TokenFilter {
    std::optional<std::uint32_t> guid;
    std::optional<std::uint16_t> flags;
    std::optional<std::uint16_t> category;

    bool matches(const InventoryToken& token) const {
        // Flags are compared whole, not as a mask: a filter of 1 passes over a token whose flags
        // are 3. A condition that isn't set lets the token through, so an empty filter takes them
        // all.
        return (!guid || token.guid == *guid) && (!flags || token.flags == *flags) &&
               (!category || token.category == *category);
    }
};

struct Handle {
    Inventory* inventory;
    std::int32_t kind;
    std::int32_t owner;
};

// A wrong self (a token handle among them), no World and an inventory the World doesn't have all
// stop the script with the same error, so callers get a pointer that isn't null.
Handle inventoryOf(lua_State* L) {
    ScriptInstance* self = selfInstance(L);
    World* world = call(L).world;
    Inventory* inventory = self && world ? world->inventory(self->extra, self->value) : nullptr;
    if (!inventory) gameError(L, kNoInventoryError);
    return {inventory, self->extra, self->value};
}

// -1 stands for any value.
std::optional<std::uint32_t> anyOr(std::int32_t value) {
    return value == -1 ? std::nullopt : std::optional<std::uint32_t>(static_cast<std::uint32_t>(value));
}

// Leaving the argument out, nil and -1 all mean any flags, while 0 asks for tokens with no flag
// set. The test for -1 comes before the narrowing to 16 bits, so 65535 is still a value to match.
std::optional<std::uint16_t> flagsArg(lua_State* L, int at) {
    if (lua_isnoneornil(L, at)) return std::nullopt;
    std::optional<std::uint32_t> flags = anyOr(argInt(L, at));
    return flags ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*flags)) : std::nullopt;
}

TokenFilter byGuid(lua_State* L) { return {anyOr(argInt(L, 2)), flagsArg(L, 3), std::nullopt}; }
TokenFilter byFlags(lua_State* L) { return {std::nullopt, flagsArg(L, 2), std::nullopt}; }
TokenFilter ofCategoryZero(TokenFilter filter) {
    filter.category = 0;
    return filter;
}

// Keys are the tokens' places in the inventory, not a running count: when the first and third of
// three tokens pass, the table has keys 1 and 3 and nothing at 2.
int pushTokens(lua_State* L, const Tokens& tokens, const TokenFilter& filter) {
    lua_newtable(L);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i] || !filter.matches(*tokens[i])) continue;
        pushToken(L, tokens[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int pushCount(lua_State* L, const Tokens& tokens, const TokenFilter& filter) {
    auto passes = [&](const std::shared_ptr<InventoryToken>& token) { return token && filter.matches(*token); };
    lua_pushnumber(L, static_cast<double>(std::count_if(tokens.begin(), tokens.end(), passes)));
    return 1;
}

void appendOne(lua_State* L, std::vector<std::int16_t>& properties, std::int16_t value) {
    if (properties.size() >= kMostValues) scriptCheckError(L, "Too many token properties.");
    properties.push_back(value);
}

// A last argument that is a table gives its values in traversal order; otherwise every argument from `from` on.
void appendProperties(lua_State* L, int from, std::vector<std::int16_t>& properties) {
    int last = lua_gettop(L);
    if (from == last && lua_istable(L, from)) {
        lua_pushnil(L);
        while (lua_next(L, from) != 0) {
            appendOne(L, properties, static_cast<std::int16_t>(argInt(L, -1)));
            lua_pop(L, 1);
        }
        return;
    }
    for (int at = from; at <= last; ++at)
        appendOne(L, properties, argShort(L, at));
}

int addWithCategory(lua_State* L, std::uint16_t category, int propertiesFrom) {
    Tokens& tokens = inventoryOf(L).inventory->singularTokens;
    if (tokens.size() >= kMostValues) scriptCheckError(L, "Too many tokens.");
    auto token = std::make_shared<InventoryToken>();
    token->guid = argUnsigned(L, 2);
    token->category = category;
    tokens.push_back(token);
    appendProperties(L, propertiesFrom, token->properties);
    lua_pushboolean(L, 1);
    return 1;
}

InventoryToken& tokenOrError(lua_State* L) {
    std::shared_ptr<InventoryToken> token = tokenAt(L, 1);
    if (!token) scriptCheckError(L, "InventoryToken method called without its token");
    // The handle in argument 1 keeps the token alive for the call.
    return *token;
}

// Scripts count properties from 1, the vector from 0: with three properties, 1 to 3 give 0 to 2,
// and 0 or 4 stops the script.
std::size_t propertyIndex(lua_State* L, const InventoryToken& token) {
    std::int32_t index = argInt(L, 2);
    if (index < 1 || static_cast<std::size_t>(index) > token.properties.size()) gameError(L, kPropertyError);
    return static_cast<std::size_t>(index - 1);
}

} // namespace

int newInventory(lua_State* L) {
    std::int32_t kind = argInt(L, 1);
    std::int32_t owner = argInt(L, 2);
    // The unsigned comparison refuses negative kinds too, as -1 becomes 4294967295.
    if (static_cast<std::uint32_t>(kind) > inventory_kind::kGameWide) gameError(L, kKindError);
    World* world = call(L).world;
    if (!world || !world->inventory(kind, owner)) gameError(L, kNoInventoryError);
    pushInstance(L, "Inventory", owner);
    // pushInstance sets the owner alone and leaves the instance on top of the stack, where the
    // kind is filled in; inventoryOf needs both.
    static_cast<ScriptInstance*>(lua_touserdata(L, -1))->extra = kind;
    return 1;
}

int addToken(lua_State* L) { return addWithCategory(L, 0, 3); }

int addTokenWithCategory(lua_State* L) { return addWithCategory(L, static_cast<std::uint16_t>(argUnsigned(L, 3)), 4); }

int removeTokensMarkedForDeletion(lua_State* L) {
    // Handles that scripts still hold keep the removed tokens alive. The tokens behind a removed
    // one move up, so places taken earlier may no longer fit.
    std::erase_if(inventoryOf(L).inventory->singularTokens, [](const std::shared_ptr<InventoryToken>& token) {
        return token && (token->flags & kMarkedForDeletion) != 0;
    });
    return 0;
}

// Limited to category 0; getSingularTokensByCategory lists the others.
int getTokens(lua_State* L) { return pushTokens(L, inventoryOf(L).inventory->singularTokens, ofCategoryZero({})); }

int getTokensByGuid(lua_State* L) {
    return pushTokens(L, inventoryOf(L).inventory->singularTokens, ofCategoryZero(byGuid(L)));
}

int getTokensByFlags(lua_State* L) {
    return pushTokens(L, inventoryOf(L).inventory->singularTokens, ofCategoryZero(byFlags(L)));
}

int getSingularTokensByCategory(lua_State* L) {
    TokenFilter filter{std::nullopt, std::nullopt, static_cast<std::uint16_t>(argUnsigned(L, 2))};
    return pushTokens(L, inventoryOf(L).inventory->singularTokens, filter);
}

int getCountedTokens(lua_State* L) { return pushTokens(L, inventoryOf(L).inventory->countedTokens, {}); }

int getCountedTokensByGuid(lua_State* L) { return pushTokens(L, inventoryOf(L).inventory->countedTokens, byGuid(L)); }

int getCountedTokensByFlags(lua_State* L) { return pushTokens(L, inventoryOf(L).inventory->countedTokens, byFlags(L)); }

// Counts tokens of every category, so the result can be higher than the number getTokens lists.
int countTokens(lua_State* L) { return pushCount(L, inventoryOf(L).inventory->singularTokens, {}); }

int countTokensByGuid(lua_State* L) { return pushCount(L, inventoryOf(L).inventory->singularTokens, byGuid(L)); }

int countTokensByFlags(lua_State* L) { return pushCount(L, inventoryOf(L).inventory->singularTokens, byFlags(L)); }

// The number of arguments decides the flags test. With the GUID alone the mask is 0 and any flags
// fit; with a value as well the mask is 0xFFFF and the flags must be equal; a fourth argument
// gives the mask itself. Flags 3 and value 1 differ by 2, so mask 1 finds the token and mask 3
// doesn't. Tokens marked for deletion or outside category 0 are passed over whatever the mask.
int findToken(lua_State* L) {
    const Tokens& tokens = inventoryOf(L).inventory->singularTokens;
    int count = lua_gettop(L);
    std::uint32_t guid = argUnsigned(L, 2);
    auto value = static_cast<std::uint16_t>(count >= 3 ? argShort(L, 3) : 0);
    auto mask = static_cast<std::uint16_t>(count >= 4 ? argShort(L, 4) : count == 3 ? 0xFFFF : 0);
    auto wanted = [&](const std::shared_ptr<InventoryToken>& token) {
        return token && token->guid == guid && (token->flags & kMarkedForDeletion) == 0 &&
               ((token->flags ^ value) & mask) == 0 && token->category == 0;
    };
    bool fromTheEnd = count >= 5 && lua_toboolean(L, 5);
    std::shared_ptr<InventoryToken> found;
    if (fromTheEnd) {
        auto at = std::find_if(tokens.rbegin(), tokens.rend(), wanted);
        if (at != tokens.rend()) found = *at;
    } else {
        auto at = std::find_if(tokens.begin(), tokens.end(), wanted);
        if (at != tokens.end()) found = *at;
    }
    if (!found) {
        lua_pushnil(L);
        return 1;
    }
    return pushToken(L, std::move(found));
}

int getTokenAtIndex(lua_State* L) {
    const Tokens& tokens = inventoryOf(L).inventory->singularTokens;
    std::int32_t index = argInt(L, 2);
    // Out of range and an empty slot both give nil rather than an error.
    if (index < 1 || static_cast<std::size_t>(index) > tokens.size() || !tokens[index - 1]) {
        lua_pushnil(L);
        return 1;
    }
    return pushToken(L, tokens[index - 1]);
}

// An archived token is restored from its archive first; an object of its GUID is made when there
// is no archive, no restorer, or the restorer answered 0. An index without a token gives 0, not an
// error.
int createObjectFromToken(lua_State* L) {
    Handle handle = inventoryOf(L);
    const Tokens& tokens = handle.inventory->singularTokens;
    std::int16_t index = argShort(L, 2);
    // A shared copy, so the token stays alive through the calls below even if they change the
    // list.
    std::shared_ptr<InventoryToken> token =
        index >= 0 && static_cast<std::size_t>(index) < tokens.size() ? tokens[index] : nullptr;
    std::int16_t made = 0;
    if (token) {
        ScriptCall& current = call(L);
        if (token->archive != 0 && current.restoreArchive) {
            const std::array<std::int16_t, 4> values{1, static_cast<std::int16_t>(handle.kind),
                                                     static_cast<std::int16_t>(handle.owner), index};
            made = current.restoreArchive(token->archive, values);
        }
        if (made == 0 && current.createOutOfWorld) made = current.createOutOfWorld(token->guid);
    }
    lua_pushnumber(L, made);
    return 1;
}

int newToken(lua_State* L) {
    gameError(L, kScriptCheckErrorCode,
              "Cannot directly create an InventoryToken--use Inventory class to access this wrapped class.");
}

int tokenGuid(lua_State* L) {
    pushUnsigned(L, tokenOrError(L).guid);
    return 1;
}

int tokenFlags(lua_State* L) {
    lua_pushnumber(L, tokenOrError(L).flags);
    return 1;
}

// The argument is a mask, so several flags can be set at once: flags 1 with argument 6 become 7.
// Bits above the lowest 16 are dropped.
int setTokenFlag(lua_State* L) {
    InventoryToken& token = tokenOrError(L);
    token.flags = static_cast<std::uint16_t>(token.flags | argInt(L, 2));
    return 0;
}

// One shared bit is enough for true; the whole mask need not be set.
int testTokenFlag(lua_State* L) {
    InventoryToken& token = tokenOrError(L);
    lua_pushboolean(L, (token.flags & argInt(L, 2)) != 0);
    return 1;
}

int clearTokenFlag(lua_State* L) {
    InventoryToken& token = tokenOrError(L);
    token.flags = static_cast<std::uint16_t>(token.flags & ~argInt(L, 2));
    return 0;
}

int tokenCategory(lua_State* L) {
    lua_pushnumber(L, tokenOrError(L).category);
    return 1;
}

int setTokenCategory(lua_State* L) {
    InventoryToken& token = tokenOrError(L);
    token.category = static_cast<std::uint16_t>(argInt(L, 2));
    return 0;
}

int countTokenProperties(lua_State* L) {
    lua_pushnumber(L, static_cast<std::int16_t>(tokenOrError(L).properties.size()));
    return 1;
}

int clearTokenProperties(lua_State* L) {
    tokenOrError(L).properties.clear();
    return 0;
}

int setTokenProperty(lua_State* L) {
    InventoryToken& token = tokenOrError(L);
    token.properties[propertyIndex(L, token)] = argShort(L, 3);
    lua_pushboolean(L, 1);
    return 1;
}

int tokenProperty(lua_State* L) {
    InventoryToken& token = tokenOrError(L);
    lua_pushnumber(L, token.properties[propertyIndex(L, token)]);
    return 1;
}

int pushTokenProperty(lua_State* L) {
    InventoryToken& token = tokenOrError(L);
    appendOne(L, token.properties, argShort(L, 2));
    return 0;
}

// Gives two results, whether there was a property and its value, so that a popped 0 can be told
// from an empty list.
int popTokenProperty(lua_State* L) {
    InventoryToken& token = tokenOrError(L);
    if (token.properties.empty()) {
        lua_pushboolean(L, 0);
        lua_pushnumber(L, 0);
        return 2;
    }
    std::int16_t last = token.properties.back();
    token.properties.pop_back();
    lua_pushboolean(L, 1);
    lua_pushnumber(L, last);
    return 2;
}

int tokenPropertiesCopy(lua_State* L) { return pushShorts(L, tokenOrError(L).properties); }

// Replaces the whole list; with no argument after the token it ends up empty.
int setTokenProperties(lua_State* L) {
    InventoryToken& token = tokenOrError(L);
    token.properties.clear();
    appendProperties(L, 2, token.properties);
    return 0;
}

} // namespace wrn::sim::lua_detail
