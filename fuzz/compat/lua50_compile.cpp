#include "lua50/lauxlib.h"
#include "lua50/wrn_compile.h"

#include "fuzz_target.h"

#include <cstring>
#include <string>

// Any text either compiles or gives a syntax error under its name; what compiles also loads into a state.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        wrn::lua50::compileSource(text, "F");
    } catch (const wrn::lua50::SyntaxError& e) {
        wrn::fuzz::require(std::strncmp(e.what(), "[string \"F\"]:", 13) == 0, "a syntax error without position");
        return 0;
    }
    lua_State* L = lua_open();
    int status = luaL_loadbuffer(L, text.data(), text.size(), "F");
    wrn::fuzz::require(status == 0 || status == LUA_ERRMEM, "a compiled text failed to load");
    lua_close(L);
    return 0;
}
