// Frames, calls and errors.
#pragma once

#include "state.h"

namespace wrn::lua50 {

// Raises with the error value already on the top of the stack (for LUA_ERRMEM, the pre-made text is pushed).
[[noreturn]] void throwError(lua_State* L, int status);
// Runs the error handler, if any, over the value on the top, then raises it as a runtime error.
[[noreturn]] void raiseValue(lua_State* L);
// Formats with the pushfstring rules, prefixes the position of a running Lua function, raises.
[[noreturn]] void runError(lua_State* L, const char* fmt, ...);
[[noreturn]] void typeError(lua_State* L, const Value* v, const char* operation);
[[noreturn]] void orderError(lua_State* L, const Value* a, const Value* b);

void growStack(lua_State* L, int n);
inline void checkStack(lua_State* L, int n) {
    if (L->stack_last - L->top <= n) {
        growStack(L, n);
    }
}
inline void incrementTop(lua_State* L) {
    checkStack(L, 1);
    ++L->top;
}

// Calls the function at `func` with the values above it; leaves `nresults` results (all for LUA_MULTRET) from
// `func` up.
void call(lua_State* L, Value* func, int nresults);

enum class CallKind { C, Lua };
// Starts a call: a C function runs to its end and leaves its results; a Lua function gets its frame, for the
// machine to run.
CallKind precall(lua_State* L, Value* func, int nresults);
// Replaces the running Lua frame by a call of `func` with the values above it.
CallKind tailcall(lua_State* L, Value* func);
// Moves the results from `firstResult` up to the top into the frame's function slot, then drops the frame.
void finishCall(lua_State* L, Value* firstResult, int wanted);

using ProtectedBody = void (*)(lua_State* L, void* context);
// Runs `body`; on an error, unwinds to the frame that was current, puts the error value at `oldTop` (a stack
// offset) with the top just above it, and returns its status.
int protectedRun(lua_State* L, ProtectedBody body, void* context, ptrdiff_t oldTop, ptrdiff_t errfunc);

void initStack(lua_State* L);
void freeStack(lua_State* L);

} // namespace wrn::lua50
