#include "lua50/lauxlib.h"
#include "lua50/lualib.h"

#include "fuzz_target.h"

namespace {

int hookCalls = 0;

// The script runtime's limit, a hundredth of it (sanitized copying is slow): library work is charged to the same count,
// so nothing a text asks of the libraries may run on past it.
void limitHook(lua_State* L, lua_Debug*) {
    if (++hookCalls > 100) {
        lua_pushliteral(L, "script ran too long (an endless loop?)");
        lua_error(L);
    }
}

} // namespace

// A source text that compiles runs with the sandbox's libraries under the limit, ends with a status of a Lua call,
// and leaves the state usable for a second run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0 && data[0] == 27) {
        return 0; // compiled chunks are the loader's target
    }
    lua_State* L = lua_open();
    luaopen_base(L);
    luaopen_table(L);
    luaopen_string(L);
    luaopen_math(L);
    lua_settop(L, 0);
    lua_sethook(L, limitHook, LUA_MASKCOUNT, 1000);
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(data), size, "F") == 0) {
        hookCalls = 0;
        int status = lua_pcall(L, 0, 0, 0);
        wrn::fuzz::require(status == 0 || status == LUA_ERRRUN || status == LUA_ERRMEM || status == LUA_ERRERR,
                           "a run ended with a status no call gives");
        lua_settop(L, 0);
        lua_setgcthreshold(L, 0);
        hookCalls = 0;
        wrn::fuzz::require(luaL_loadbuffer(L, "return 1", 8, "again") == 0 && lua_pcall(L, 0, 1, 0) == 0 &&
                               lua_tonumber(L, -1) == 1,
                           "the state is not usable after a run");
    }
    lua_close(L);
    return 0;
}
