#include "lua50/lauxlib.h"
#include "lua50/lua.h"

#include "fuzz_target.h"

#include <string>

namespace {

int appendBytes(lua_State*, const void* p, size_t sz, void* ud) {
    static_cast<std::string*>(ud)->append(static_cast<const char*>(p), sz);
    return 0;
}

std::string dumpTop(lua_State* L) {
    std::string out;
    lua_dump(L, appendBytes, &out);
    return out;
}

void stopRunning(lua_State* L, lua_Debug*) {
    lua_pushliteral(L, "ran long enough");
    lua_error(L);
}

} // namespace

// A chunk that loads dumps to bytes that load and dump again to the same bytes, and runs inside its frame.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || data[0] != 27) {
        return 0; // source text is the compiler's target
    }
    lua_State* L = lua_open();
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(data), size, "fuzz") == 0) {
        std::string dumped = dumpTop(L);
        wrn::fuzz::require(!dumped.empty(), "a loaded chunk does not dump");
        wrn::fuzz::require(luaL_loadbuffer(L, dumped.data(), dumped.size(), "again") == 0, "a dump does not load");
        wrn::fuzz::require(dumpTop(L) == dumped, "a dump loads to other bytes");
        lua_settop(L, 1);
        lua_sethook(L, stopRunning, LUA_MASKCOUNT, 10000);
        lua_pcall(L, 0, 0, 0);
    }
    lua_close(L);
    return 0;
}
