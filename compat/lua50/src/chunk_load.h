// Compiled chunks: reading the native layout into a checked function, and writing a function back.
#pragma once

#include "func.h"

#include <functional>

namespace wrn::lua50 {

// The chunk's signature byte: a chunk that starts with it is compiled, anything else is source text.
constexpr char kChunkSignature = '\x1b';

// Pushes a closure of the compiled chunk, or raises LUA_ERRRUN with 5.0's load texts. `chunkname` names the
// chunk in those texts (without a leading "=" or "@") and is the source of a main function stored without one.
void loadBinary(lua_State* L, const char* bytes, size_t size, const char* chunkname);

// loadBinary in a protected run: answers 0, or LUA_ERRRUN (LUA_ERRMEM) with the text on the top and the state
// ready for the next load.
int loadCompiledChunk(lua_State* L, const char* bytes, size_t size, const char* chunkname);

// Hands the function in the native layout to `sink` piece by piece; nested functions that share their parent's
// source store none.
using DumpSink = std::function<void(const char* bytes, size_t size)>;
void dumpProto(const Proto* p, const DumpSink& sink);

} // namespace wrn::lua50
