#include "lua50/lauxlib.h"
#include "lua50/lualib.h"

#include "fuzz_target.h"

#include <cstring>
#include <iterator>
#include <string>

namespace {

int hookCalls = 0;

// The script runtime's limit, smaller: a pattern that backtracks without end must stop, not hang the fuzzer.
void limitHook(lua_State* L, lua_Debug*) {
    if (++hookCalls > 1000) {
        lua_pushliteral(L, "script ran too long (an endless loop?)");
        lua_error(L);
    }
}

const char* const kCalls[] = {
    "return string.find(S, P)",
    "return string.find(S, P, 2)",
    "return string.gsub(S, P, '<%1>')",
    "return string.gsub(S, P, function(a, b) return b end)",
    "local n = 0 for a, b in string.gfind(S, P) do n = n + 1 if n > 1000 then break end end return n",
};

} // namespace

// Byte 0 picks the call, byte 1 is the subject's length, the subject follows and the pattern is the rest. Every call
// ends with results or a Lua error whose value is a text, and find's positions lie inside the subject.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const char* call = kCalls[data[0] % std::size(kCalls)];
    std::size_t subjectLen = data[1] < size - 2 ? data[1] : size - 2;
    std::string subject(reinterpret_cast<const char*>(data + 2), subjectLen);
    std::string pattern(reinterpret_cast<const char*>(data + 2 + subjectLen), size - 2 - subjectLen);
    lua_State* L = lua_open();
    luaopen_base(L);
    luaopen_string(L);
    lua_settop(L, 0);
    lua_pushliteral(L, "S");
    lua_pushlstring(L, subject.data(), subject.size());
    lua_rawset(L, LUA_GLOBALSINDEX);
    lua_pushliteral(L, "P");
    lua_pushlstring(L, pattern.data(), pattern.size());
    lua_rawset(L, LUA_GLOBALSINDEX);
    wrn::fuzz::require(luaL_loadbuffer(L, call, std::strlen(call), "=pattern") == 0, "a call does not compile");
    hookCalls = 0;
    lua_sethook(L, limitHook, LUA_MASKCOUNT, 1000);
    int status = lua_pcall(L, 0, 2, 0);
    if (status != 0) {
        wrn::fuzz::require(lua_type(L, -1) == LUA_TSTRING, "an error that is not a text");
    } else if (data[0] % std::size(kCalls) < 2 && lua_isnumber(L, 1)) {
        double start = lua_tonumber(L, 1);
        double end = lua_tonumber(L, 2);
        wrn::fuzz::require(start >= 1 && end >= start - 1 && end <= static_cast<double>(subject.size()),
                           "a match outside the subject");
    }
    lua_close(L);
    return 0;
}
