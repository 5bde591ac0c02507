// The C API: calls, errors and the frames the debug interface reports.
#include "api.h"

#include "calls.h"
#include "debuginfo.h"
#include "lua50/wrn_lua.h"
#include "values.h"

#include <cstring>

using namespace wrn::lua50;

namespace {

// protectedRun hands its body one untyped pointer, so the call's arguments travel in this struct,
// which lives in lua_pcall's own C++ frame until the run ends.
struct CallArgs {
    // A raw pointer is enough here: nothing grows the stack between lua_pcall and precall, which
    // switches to an offset before it can.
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
    // Both pushes happen inside the protected run, so a memory error while the closure is made
    // comes back as a status. The closure then sits at `top - 2` with its single argument above
    // it.
    lua_pushcclosure(L, args->func, 0);
    lua_pushlightuserdata(L, args->ud);
    call(L, L->top - 2, 0);
}

} // namespace

void lua_call(lua_State* L, int nargs, int nresults) {
    Value* func = L->top - (nargs + 1);
    // Outside any protected call, an error still leaves the frames as they were, with the error value on top.
    ptrdiff_t funcAt = saveStack(L, func);
    ptrdiff_t ci = L->ci - L->base_ci;
    int nCcalls = L->nCcalls;
    try {
        call(L, func, nresults);
    } catch (const LuaError&) {
        // The call may have reallocated the stack and the frame array, so both places are found
        // again from offsets. With the function at slot 5 and the error at slot 12, slot 12 is
        // copied to slot 5 and the top becomes 6.
        Value* at = restoreStack(L, funcAt);
        *at = L->top[-1];
        L->top = at + 1;
        L->ci = L->base_ci + ci;
        L->base = L->ci->base;
        // `call` takes its count back only on a normal return, so an error has to restore it here.
        L->nCcalls = nCcalls;
        throw;
    }
}

int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc) {
    // Offset 0 can stand for "no handler" because initStack gives slot 0 to the host frame's nil.
    ptrdiff_t handler = 0;
    if (errfunc != 0) {
        handler = saveStack(L, indexToSlot(L, errfunc));
    }
    CallArgs args{L->top - (nargs + 1), nresults};
    // The saved offset is the function's slot, so on failure the function and its arguments give
    // way to the error value alone.
    return protectedRun(L, runCall, &args, saveStack(L, args.func), handler);
}

int lua_cpcall(lua_State* L, lua_CFunction func, void* ud) {
    CCallArgs args{func, ud};
    return protectedRun(L, runCCall, &args, saveStack(L, L->top), 0);
}

int lua_error(lua_State* L) { raiseValue(L); }

// Level 0 is the running function, and the host's base frame is not reported. With the current
// frame at index 3, level 2 stores index 1, while level 3 would reach index 0 and returns 0.
int lua_getstack(lua_State* L, int level, lua_Debug* ar) {
    if (level < 0 || L->ci - level <= L->base_ci) {
        return 0;
    }
    ar->i_ci = static_cast<int>((L->ci - level) - L->base_ci);
    return 1;
}

namespace {

// The name a function was called by, from the instruction of the Lua frame below that called it.
const char* calledName(lua_State* L, const CallInfo* ci, const char** name) {
    *name = nullptr;
    // After a tail call the frame below is no longer the one that made the call, so its
    // instruction would give a wrong name.
    if (ci == L->base_ci || ci->tailcalls > 0) {
        return nullptr;
    }
    const CallInfo* caller = ci - 1;
    if (!isLuaFrame(caller)) {
        return nullptr;
    }
    const Proto* p = asLClosure(caller->func)->p;
    int pc = currentPc(caller);
    if (pc < 0 || pc >= p->sizecode) {
        return nullptr;
    }
    Instruction i = p->code[pc];
    OpCode op = opOf(i);
    if (op != OP_CALL && op != OP_TAILCALL && op != OP_TFORLOOP) {
        return nullptr;
    }
    return objectName(p, pc, argA(i), name);
}

void describeSource(const Value* func, lua_Debug* ar) {
    if (isLuaFunction(func)) {
        const Proto* p = asLClosure(func)->p;
        ar->source = p->source->data();
        ar->linedefined = p->lineDefined;
        ar->what = p->lineDefined == 0 ? "main" : "Lua";
    } else {
        ar->source = "=[C]";
        ar->linedefined = -1;
        ar->what = "C";
    }
    chunkId(ar->short_src, ar->source, sizeof ar->short_src);
}

} // namespace

int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar) {
    const Value* func;
    const CallInfo* ci = nullptr;
    if (*what == '>') {
        func = L->top - 1;
        ++what;
        --L->top;
    } else {
        // The index is used without a check, so `ar` must come from lua_getstack and its frame
        // must still be live.
        ci = L->base_ci + ar->i_ci;
        func = ci->func;
    }
    for (; *what != '\0'; ++what) {
        switch (*what) {
        case 'S':
            describeSource(func, ar);
            break;
        case 'l':
            ar->currentline = ci != nullptr && isLuaFrame(ci) ? currentLine(ci) : -1;
            break;
        case 'u':
            ar->nups = func->tt == LUA_TFUNCTION ? asClosure(func)->nupvalues : 0;
            break;
        case 'n': {
            const char* kind = ci != nullptr ? calledName(L, ci, &ar->name) : nullptr;
            if (kind == nullptr) {
                ar->name = nullptr;
                kind = "";
            }
            ar->namewhat = kind;
            break;
        }
        case 'f':
            // After '>' the function was popped but its slot is still intact, directly at the top,
            // so this push puts it back in place.
            pushCopy(L, func);
            break;
        default:
            // Stops at the first unknown letter; fields filled for earlier letters keep their new
            // values.
            return 0;
        }
    }
    return 1;
}

int lua_sethook(lua_State* L, lua_Hook func, int mask, int count) {
    // Either a null function or an empty mask switches the hook off, and both fields are cleared
    // so that they agree.
    if (func == nullptr || mask == 0) {
        func = nullptr;
        mask = 0;
    }
    L->hook = func;
    L->hookmask = static_cast<uint8_t>(mask);
    L->basehookcount = count;
    L->hookcount = count;
    return 1;
}

lua_Hook lua_gethook(lua_State* L) { return L->hook; }

int lua_gethookmask(lua_State* L) { return L->hookmask; }

int lua_gethookcount(lua_State* L) { return L->basehookcount; }
