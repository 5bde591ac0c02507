// Loading source text: compile outside the state, then build the function inside a protected run.
#include "calls.h"
#include "chunk_load.h"
#include "lua50/lauxlib.h"
#include "lua50/wrn_compile.h"
#include "lua50/wrn_lua.h"

#include <cstring>
#include <new>

namespace wrn::lua50 {

namespace {

void pushPlan(lua_State* L, void* context) { pushPrototype(L, *static_cast<const ProtoPlan*>(context)); }

} // namespace

} // namespace wrn::lua50

int luaL_loadbuffer(lua_State* L, const char* buff, size_t size, const char* name) {
    using namespace wrn::lua50;
    // The size is tested first because an empty buffer has no first byte; it goes on as empty
    // source.
    if (size > 0 && buff[0] == kChunkSignature) {
        return loadCompiledChunk(L, buff, size, name);
    }
    ProtoPlan plan;
    // Compiling is given no state, so a failure here only has to leave its message on the stack
    // and return the status.
    try {
        plan = compileSource(std::string_view(buff, size), name != nullptr ? name : "?");
    } catch (const SyntaxError& e) {
        lua_pushstring(L, e.what());
        return LUA_ERRSYNTAX;
    } catch (const std::bad_alloc&) {
        lua_pushstring(L, "not enough memory");
        return LUA_ERRMEM;
    }
    // plan is passed by address, which holds because the run is over before this frame ends.
    return protectedRun(L, pushPlan, &plan, saveStack(L, L->top), 0);
}

int luaL_loadstring(lua_State* L, const char* s) { return luaL_loadbuffer(L, s, std::strlen(s), s); }
