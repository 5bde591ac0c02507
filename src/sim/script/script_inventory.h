#pragma once

struct lua_State;

// "Inventory" and "InventoryToken": scripts list, count, find, add, change and remove the tokens of the lot's,
// families', neighbors', the neighborhood's and the game's inventories, and make objects from them.
namespace wrn::sim::lua_detail {

int newInventory(lua_State* L);
int addToken(lua_State* L);
int addTokenWithCategory(lua_State* L);
int removeTokensMarkedForDeletion(lua_State* L);
int getTokens(lua_State* L);
int getTokensByGuid(lua_State* L);
int getTokensByFlags(lua_State* L);
int getSingularTokensByCategory(lua_State* L);
int getCountedTokens(lua_State* L);
int getCountedTokensByGuid(lua_State* L);
int getCountedTokensByFlags(lua_State* L);
int countTokens(lua_State* L);
int countTokensByGuid(lua_State* L);
int countTokensByFlags(lua_State* L);
int findToken(lua_State* L);
int getTokenAtIndex(lua_State* L);
int createObjectFromToken(lua_State* L);

int newToken(lua_State* L);
int tokenGuid(lua_State* L);
int tokenFlags(lua_State* L);
int setTokenFlag(lua_State* L);
int testTokenFlag(lua_State* L);
int clearTokenFlag(lua_State* L);
int tokenCategory(lua_State* L);
int setTokenCategory(lua_State* L);
int countTokenProperties(lua_State* L);
int clearTokenProperties(lua_State* L);
int setTokenProperty(lua_State* L);
int tokenProperty(lua_State* L);
int pushTokenProperty(lua_State* L);
int popTokenProperty(lua_State* L);
int tokenPropertiesCopy(lua_State* L);
int setTokenProperties(lua_State* L);

} // namespace wrn::sim::lua_detail
