#pragma once

#include <cstdint>
#include <memory>

struct lua_State;

namespace wrn::sim {
struct InventoryToken;
} // namespace wrn::sim

namespace wrn::sim::lua_detail {

// What an instance of a script class stands for: an object id, a neighbor id, a family id, a GUID, an inventory
// owner, or 0. Zero apart from what its constructor sets.
struct ScriptInstance {
    std::int32_t value = 0;
    std::uint8_t kind = 0;  // 1 marks a neighbor data table
    std::int32_t extra = 0; // an inventory's kind
};
static_assert(sizeof(ScriptInstance) == 12);

// A new instance of the class with the value, under the class's metatable; answers 1.
int pushInstance(lua_State* L, const char* className, std::int32_t value);
// Whether the value is a full userdata whose metatable is the one registered under the class name.
bool isClassUserdata(lua_State* L, int index, const char* className);
// The instance in argument 1; null for anything else, an inventory token among them.
ScriptInstance* selfInstance(lua_State* L);

inline constexpr const char* kTokenClass = "InventoryToken";

// A token handle shares the token with its inventory until the collector releases it.
int pushToken(lua_State* L, std::shared_ptr<InventoryToken> token);
// The token of a handle at the index; null for anything else and for a released handle.
std::shared_ptr<InventoryToken> tokenAt(lua_State* L, int index);
// The handles' collection function: drops the shared reference and leaves the handle empty.
int releaseToken(lua_State* L);

} // namespace wrn::sim::lua_detail
