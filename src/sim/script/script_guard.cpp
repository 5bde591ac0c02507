#include "sim/script/script_guard.h"

#include "lua50/lua.h"
#include "lua50/wrn_lua.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_stops.h"

#include <cstdio>
#include <exception>

namespace wrn::sim::lua_detail {
namespace {

// The error is raised only once the handler is left, so that no destructor of the API function's frames is
// skipped by the library's unwinding and no exception is in flight while it unwinds.
int guarded(lua_State* L) {
    auto function = reinterpret_cast<ApiFunction>(lua_touserdata(L, lua_upvalueindex(1)));
    char message[256];
    try {
        return function(L);
    } catch (const lua50::LuaError&) {
        throw;
    } catch (const ScriptStop& stop) {
        std::snprintf(message, sizeof message, "%s", stop.text());
    } catch (const std::exception& error) {
        std::snprintf(message, sizeof message, "%s", error.what());
    } catch (...) {
        std::snprintf(message, sizeof message, "%s", "unknown error in a script function");
    }
    lua_pushstring(L, message);
    lua_error(L);
}

int unsupported(lua_State* L) {
    try {
        if (ScriptCall* current = currentCall(L)) current->unsupportedName = lua_tostring(L, lua_upvalueindex(1));
    } catch (const std::exception&) {
        // The name is only a diagnosis; the script stops either way.
    }
    lua_pushliteral(L, "unsupported script function");
    lua_error(L);
}

} // namespace

void pushGuarded(lua_State* L, ApiFunction function) {
    lua_pushlightuserdata(L, reinterpret_cast<void*>(function));
    lua_pushcclosure(L, guarded, 1);
}

void pushUnsupported(lua_State* L, const std::string& name) {
    lua_pushlstring(L, name.data(), name.size());
    lua_pushcclosure(L, unsupported, 1);
}

} // namespace wrn::sim::lua_detail
