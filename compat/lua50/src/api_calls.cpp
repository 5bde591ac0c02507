// The C API: calls, errors and the frames the debug interface reports.
#include "api.h"

#include "calls.h"
#include "lua50/wrn_lua.h"
#include "values.h"

#include <cstring>

using namespace wrn::lua50;

namespace {

struct CallArgs {
    Value* func;
    int nresults;
};

void runCall(lua_State* L, void* context) {
    CallArgs* args = static_cast<CallArgs*>(context);
    call(L, args->func, args->nresults);
}

struct CCallArgs {
    lua_CFunction func;
    void* ud;
};

void runCCall(lua_State* L, void* context) {
    CCallArgs* args = static_cast<CCallArgs*>(context);
    lua_pushcclosure(L, args->func, 0);
    lua_pushlightuserdata(L, args->ud);
    call(L, L->top - 2, 0);
}

}  // namespace

void lua_call(lua_State* L, int nargs, int nresults) {
    Value* func = L->top - (nargs + 1);
    // Outside any protected call, an error still leaves the frames as they were, with the error value on top.
    ptrdiff_t funcAt = saveStack(L, func);
    ptrdiff_t ci = L->ci - L->base_ci;
    int nCcalls = L->nCcalls;
    try {
        call(L, func, nresults);
    } catch (const LuaError&) {
        Value* at = restoreStack(L, funcAt);
        *at = L->top[-1];
        L->top = at + 1;
        L->ci = L->base_ci + ci;
        L->base = L->ci->base;
        L->nCcalls = nCcalls;
        throw;
    }
}

int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc) {
    ptrdiff_t handler = 0;
    if (errfunc != 0) {
        handler = saveStack(L, indexToSlot(L, errfunc));
    }
    CallArgs args{L->top - (nargs + 1), nresults};
    return protectedRun(L, runCall, &args, saveStack(L, args.func), handler);
}

int lua_cpcall(lua_State* L, lua_CFunction func, void* ud) {
    CCallArgs args{func, ud};
    return protectedRun(L, runCCall, &args, saveStack(L, L->top), 0);
}

int lua_error(lua_State* L) { raiseValue(L); }

int lua_getstack(lua_State* L, int level, lua_Debug* ar) {
    if (level < 0 || L->ci - level <= L->base_ci) {
        return 0;
    }
    ar->i_ci = static_cast<int>((L->ci - level) - L->base_ci);
    return 1;
}

int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar) {
    const Value* func;
    if (*what == '>') {
        func = L->top - 1;
        ++what;
        --L->top;
    } else {
        func = L->base_ci[ar->i_ci].func;
    }
    // Only C functions run so far: they have no source, lines or names.
    for (; *what != '\0'; ++what) {
        switch (*what) {
        case 'S':
            ar->source = "=[C]";
            ar->what = "C";
            ar->linedefined = -1;
            std::strcpy(ar->short_src, "[C]");
            break;
        case 'l':
            ar->currentline = -1;
            break;
        case 'u':
            ar->nups = func->tt == LUA_TFUNCTION ? asClosure(func)->nupvalues : 0;
            break;
        case 'n':
            ar->name = nullptr;
            ar->namewhat = "";
            break;
        case 'f':
            pushCopy(L, func);
            break;
        default:
            return 0;
        }
    }
    return 1;
}
