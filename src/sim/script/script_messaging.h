#pragma once

struct lua_State;

// "nMessaging": posting messages (which are never delivered) and subscribing objects to them.
namespace wrn::sim::lua_detail {

int postMessage(lua_State* L);
int subscribeMessage(lua_State* L);

} // namespace wrn::sim::lua_detail
