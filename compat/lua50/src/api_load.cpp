// The C API and auxiliary calls that load and dump chunks.
#include "calls.h"
#include "chunk_load.h"
#include "lua50/lauxlib.h"
#include "lua50/wrn_lua.h"

#include <string>

using namespace wrn::lua50;

namespace {

struct LoadArgs {
    const char* bytes;
    size_t size;
    const char* name;
};

void runLoad(lua_State* L, void* context) {
    LoadArgs* args = static_cast<LoadArgs*>(context);
    loadBinary(L, args->bytes, args->size, args->name);
}

} // namespace

int wrn::lua50::loadCompiledChunk(lua_State* L, const char* bytes, size_t size, const char* name) {
    // A null name is replaced before the run, so the loader gets a string in either case.
    LoadArgs args{bytes, size, name == nullptr ? "?" : name};
    // Runs without a handler; on failure the error value is left where the top was on entry.
    return protectedRun(L, runLoad, &args, saveStack(L, L->top), 0);
}

int lua_load(lua_State* L, lua_Chunkreader reader, void* data, const char* chunkname) {
    std::string bytes;
    size_t size = 0;
    // A null piece or a size of 0 ends the input. Each piece is copied before the reader runs
    // again, so the reader may reuse its buffer.
    while (const char* piece = reader(L, data, &size)) {
        if (size == 0) {
            break;
        }
        bytes.append(piece, size);
    }
    return luaL_loadbuffer(L, bytes.data(), bytes.size(), chunkname);
}

int lua_dump(lua_State* L, lua_Chunkwriter writer, void* data) {
    const Value* top = L->top - 1;
    // Only a prototype is written, so a function with upvalues is refused: their values would be
    // lost. The function stays on the stack either way.
    if (L->top <= L->base || !isLuaFunction(top) || asClosure(top)->nupvalues != 0) {
        return 0;
    }
    // 5.0 ignores what the writer answers.
    dumpProto(asLClosure(top)->p, [&](const char* bytes, size_t size) { writer(L, bytes, size, data); });
    return 1;
}
