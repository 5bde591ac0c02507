/*
 * Implements the script calls for messages: posting only counts its string values, while
 * subscribing records an object, a message number and a tree name in the world's
 * messageSubscriptions. Neither call hands a result back to the script.
 */
#include "sim/script/script_messaging.h"

#include "lua50/lua.h"
#include "sim/core/world.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_stops.h"
#include "sim/script/script_values.h"

#include <string_view>

namespace wrn::sim::lua_detail {
namespace {

constexpr int kFirstMessageValue = 2;
constexpr int kLastMessageValue = 5;

World* worldOfLiveObject(lua_State* L, std::int32_t id) {
    World* world = call(L).world;
    // The range test has to come before the cast: a large id cut to 16 bits could otherwise match
    // a different object.
    if (id < 1 || id > World::kHighestId || !world || !world->find(static_cast<std::int16_t>(id))) return nullptr;
    return world;
}

} // namespace

int postMessage(lua_State* L) {
    // Nothing delivers messages, so only the values are checked.
    int strings = 0;
    for (int at = kFirstMessageValue; at <= kLastMessageValue; ++at) {
        if (lua_type(L, at) == LUA_TSTRING) ++strings;
    }
    // One string among arguments 2 to 5 passes; a second one raises the error.
    if (strings > 1) scriptCheckError(L, "Trying to set more than one string value in message!");
    return 0;
}

int subscribeMessage(lua_State* L) {
    std::int32_t object = argInt(L, 1);
    auto message = static_cast<std::uint32_t>(argInt(L, 2));
    if (lua_type(L, 3) != LUA_TSTRING) stopUnsupported(L, "nMessaging.SubscribeMessage without a tree name");
    std::string_view tree(lua_tostring(L, 3), lua_strlen(L, 3));
    World* world = worldOfLiveObject(L, object);
    if (!world) scriptCheckError(L, "Could not find object: %d", static_cast<int>(object));
    if (!world->messageSubscriptions.subscribe(message, static_cast<std::int16_t>(object), tree)) {
        scriptCheckError(L, "Too many message subscriptions.");
    }
    return 0;
}

} // namespace wrn::sim::lua_detail
