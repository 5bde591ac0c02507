// Loads chunk bytes the way the script runtime does and reads back the text of a failure.
#pragma once

#include "compat/lua50_vm_support.h"
#include "support/lua50_chunk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wrn::test {

struct LoadResult {
    int status = -1;
    std::string text; // the failure's text
};

// Leaves the loaded function on the top when the load succeeds.
inline LoadResult loadChunk(lua_State* L, const std::vector<uint8_t>& bytes, const char* name = "N") {
    int top = lua_gettop(L);
    LoadResult result;
    result.status = luaL_loadbuffer(L, reinterpret_cast<const char*>(bytes.data()), bytes.size(), name);
    if (result.status != 0) {
        result.text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(no text)";
        lua_settop(L, top);
    }
    return result;
}

inline int appendBytes(lua_State*, const void* p, size_t sz, void* ud) {
    auto* out = static_cast<std::vector<uint8_t>*>(ud);
    out->insert(out->end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + sz);
    return 0;
}

// The bytes lua_dump writes for the function on the top, or nothing when it refuses.
inline std::vector<uint8_t> dumpTop(lua_State* L) {
    std::vector<uint8_t> out;
    if (lua_dump(L, appendBytes, &out) == 0) {
        out.clear();
    }
    return out;
}

inline RunResult runChunk(lua_State* L, const std::vector<uint8_t>& bytes) {
    LoadResult loaded = loadChunk(L, bytes);
    if (loaded.status != 0) {
        return {loaded.status, {loaded.text}};
    }
    return runTop(L, 0);
}

} // namespace wrn::test
