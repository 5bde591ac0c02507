/*
 * Runs calls and carries errors for the state: the value stack, the frame array and the C++
 * exceptions that unwind both. `call` counts the nesting and lets precall build a frame; a C
 * function finishes inside precall, while a Lua function is left to the machine. Errors put their
 * value on the top of the stack and throw LuaError, which protectedRun turns into a status after
 * restoring the frame. Both arrays can be reallocated while code runs, so a slot or frame needed
 * across a call or a stack check is kept as an offset.
 */
#include "calls.h"

#include "debuginfo.h"
#include "func.h"
#include "lua50/wrn_lua.h"
#include "memory.h"
#include "meta.h"
#include "strings.h"
#include "table.h"
#include "values.h"
#include "vm.h"

#include <new>

namespace wrn::lua50 {

void throwError(lua_State* L, int status) {
    // During start-up there may be no stack yet, so the message is pushed only when there is one.
    // It was made beforehand, so raising a memory error allocates no string.
    if (status == LUA_ERRMEM && L->stack != nullptr) {
        setObject(L->top, L->g->memoryMessage);
        ++L->top; // the kExtraStack reserve holds it
    } else if (status == LUA_ERRERR) {
        setObject(L->top, newString(L, "error in error handling"));
        ++L->top;
    }
    throw LuaError(status);
}

void raiseValue(lua_State* L) {
    if (L->errfunc != 0) {
        Value* handler = restoreStack(L, L->errfunc);
        // Cleared on the state itself, so it stays off for calls nested in the handler;
        // protectedRun puts the former value back when it ends.
        L->errfunc = 0; // an error inside the handler must not call it again
        try {
            checkStack(L, 2);
            // Slides the error value up one slot and puts the handler beneath it, the layout
            // `call` expects. The handler's single result then becomes the error value.
            L->top[0] = L->top[-1];
            L->top[-1] = *handler;
            ++L->top;
            call(L, L->top - 2, 1);
        } catch (const LuaError&) {
            // Whatever the handler raised, its status is replaced by LUA_ERRERR.
            throwError(L, LUA_ERRERR);
        }
    }
    throw LuaError(LUA_ERRRUN);
}

void runError(lua_State* L, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    pushVFString(L, fmt, args);
    va_end(args);
    addPosition(L);
    raiseValue(L);
}

void typeError(lua_State* L, const Value* v, const char* operation) {
    CallInfo* ci = L->ci;
    const char* name = nullptr;
    const char* kind = nullptr;
    // Only a value in a register of the running Lua frame can be traced to a name; a constant or
    // an upvalue lies outside this range and gets the plain message.
    if (isLuaFrame(ci) && v >= ci->base && v < ci->top) {
        kind = objectName(asLClosure(ci->func)->p, currentPc(ci), static_cast<int>(v - ci->base), &name);
    }
    if (kind != nullptr) {
        runError(L, "attempt to %s %s `%s' (a %s value)", operation, kind, name, typeName(v->tt));
    }
    runError(L, "attempt to %s a %s value", operation, typeName(v->tt));
}

void orderError(lua_State* L, const Value* a, const Value* b) {
    const char* t1 = typeName(a->tt);
    const char* t2 = typeName(b->tt);
    if (t1[2] == t2[2]) {
        runError(L, "attempt to compare two %s values", t1);
    }
    runError(L, "attempt to compare %s with %s", t1, t2);
}

namespace {

void reallocStack(lua_State* L, int newSize) {
    Value* oldStack = L->stack;
    // The new block is obtained before the state is touched, so if the allocation fails the old
    // stack is still in use and intact.
    Value* stack = reallocArray<Value>(L, nullptr, 0, newSize + kExtraStack);
    int used = static_cast<int>(L->stack_last - L->stack) + kExtraStack;
    for (int i = 0; i < used; ++i) {
        stack[i] = oldStack[i];
    }
    for (int i = used; i < newSize + kExtraStack; ++i) {
        setNil(&stack[i]);
    }
    auto move = [&](Value* p) { return stack + (p - oldStack); };
    L->top = move(L->top);
    L->base = move(L->base);
    // Open upvalues point into the stack, so they must be moved along with the frames before the
    // old block is freed.
    relocateUpvalues(L, oldStack, stack);
    for (CallInfo* ci = L->base_ci; ci <= L->ci; ++ci) {
        ci->func = move(ci->func);
        ci->base = move(ci->base);
        ci->top = move(ci->top);
    }
    reallocArray(L, oldStack, L->stacksize, 0);
    L->stack = stack;
    L->stacksize = newSize + kExtraStack;
    L->stack_last = stack + newSize - 1;
}

void growCallInfos(lua_State* L) {
    int size = L->size_ci;
    // Allocates a fresh array and frees the old one last, so a failed allocation leaves the
    // current frames usable.
    CallInfo* cis = reallocArray<CallInfo>(L, nullptr, 0, size * 2);
    for (int i = 0; i < size; ++i) {
        cis[i] = L->base_ci[i];
    }
    L->ci = cis + (L->ci - L->base_ci);
    reallocArray(L, L->base_ci, size, 0);
    L->base_ci = cis;
    L->size_ci = size * 2;
    L->end_ci = cis + size * 2;
}

CallInfo* nextCallInfo(lua_State* L) {
    // Grows while there is still room for one more entry, so that `ci[1]` below lies inside the
    // array.
    if (L->ci + 2 >= L->end_ci) {
        growCallInfos(L);
    }
    ptrdiff_t depth = L->ci - L->base_ci;
    if (depth == kMaxCallInfos) {
        // A copy of the running frame takes the depth past the limit, so that the error handler can still be called.
        L->ci[1] = L->ci[0];
        ++L->ci;
        runError(L, "stack overflow");
    }
    // Frames past the limit are granted to the error handler, up to 100 more; beyond that the
    // failure counts as an error in error handling.
    if (depth > kMaxCallInfos + 100) {
        throwError(L, LUA_ERRERR);
    }
    return ++L->ci;
}

// Makes `func` a function: a value with a __call metamethod has it put in its place, the value as first argument.
void resolveCallable(lua_State* L, Value*& func) {
    if (func->tt == LUA_TFUNCTION) {
        return;
    }
    const Value* tm = objectTM(L, func, kTmCall);
    // A __call value must itself be a function; a callable table is not followed any further.
    if (tm->tt != LUA_TFUNCTION) {
        typeError(L, func, "call");
    }
    ptrdiff_t at = saveStack(L, func);
    checkStack(L, 1);
    func = restoreStack(L, at);
    // Shifts from the top downwards so that no value is overwritten before it is copied. The value
    // called ends up as first argument, and its old slot is free for the metamethod.
    for (Value* p = L->top; p > func; --p) {
        p[0] = p[-1];
    }
    ++L->top;
    *func = *tm;
}

} // namespace

void finishCall(lua_State* L, Value* firstResult, int wanted) {
    CallInfo* ci = L->ci;
    Value* res = ci->func;
    L->ci = ci - 1;
    L->base = L->ci->base;
    // LUA_MULTRET is -1, so this loop never reaches 0 and copies every result, and the padding
    // loop below adds nothing. With 3 wanted and 1 returned, one value is copied and two nils
    // follow.
    while (wanted != 0 && firstResult < L->top) {
        *res++ = *firstResult++;
        --wanted;
    }
    while (wanted-- > 0) {
        setNil(res++);
    }
    L->top = res;
}

namespace {

Table* argTable(lua_State* L, Value* first, int count) {
    Table* t = newTable(L, count, 1);
    for (int i = 0; i < count; ++i) {
        *tableSetInt(L, t, i + 1) = first[i];
    }
    Value n;
    setNumber(&n, count);
    *tableSetString(L, t, newString(L, "n")) = n;
    return t;
}

} // namespace

CallKind precall(lua_State* L, Value* func, int nresults) {
    resolveCallable(L, func);
    Closure* cl = asClosure(func);
    ptrdiff_t funcAt = saveStack(L, func);
    if (!cl->isC) {
        Proto* p = static_cast<LClosure*>(cl)->p;
        // Reserved before the missing parameters are filled in, so those writes and the whole
        // register window fit.
        checkStack(L, p->maxstacksize + 1);
        func = restoreStack(L, funcAt);
        Value* base = func + 1;
        int nargs = static_cast<int>(L->top - base);
        for (; nargs < p->numparams; ++nargs) {
            setNil(L->top++);
        }
        if (p->isVararg) {
            // The extra arguments become the table `arg' in the register after the parameters.
            int extra = nargs - p->numparams;
            Value* first = base + p->numparams;
            Table* arg = argTable(L, first, extra);
            // Any step that may have moved the stack is followed by a fresh look-up from the
            // offset; `cl` and `p` are heap objects and stay put.
            func = restoreStack(L, funcAt);
            base = func + 1;
            setObject(base + p->numparams, arg);
            L->top = base + p->numparams + 1;
        } else {
            L->top = base + p->numparams;
        }
        CallInfo* ci = nextCallInfo(L);
        func = restoreStack(L, funcAt);
        base = func + 1;
        ci->func = func;
        ci->base = base;
        ci->top = base + p->maxstacksize;
        ci->savedpc = p->code;
        ci->nresults = nresults;
        ci->tailcalls = 0;
        L->base = base;
        // Clears the registers above the parameters, so no leftovers from earlier calls are seen
        // as values.
        for (Value* v = L->top; v < ci->top; ++v) {
            setNil(v);
        }
        L->top = ci->top;
        return CallKind::Lua;
    }
    checkStack(L, LUA_MINSTACK);
    func = restoreStack(L, funcAt);
    CallInfo* ci = nextCallInfo(L);
    func = restoreStack(L, funcAt);
    ci->func = func;
    ci->base = func + 1;
    ci->top = L->top + LUA_MINSTACK;
    ci->savedpc = nullptr;
    ci->nresults = nresults;
    ci->tailcalls = 0;
    L->base = ci->base;
    int n = static_cast<CClosure*>(cl)->f(L);
    // The C function answers how many values it left, and these are the topmost n; anything below
    // them is dropped.
    finishCall(L, L->top - n, nresults);
    return CallKind::C;
}

CallKind tailcall(lua_State* L, Value* func) {
    resolveCallable(L, func);
    if (asClosure(func)->isC) {
        // Not a proper tail call: the C function's results come back for the RETURN that follows.
        return precall(L, func, LUA_MULTRET);
    }
    CallInfo* ci = L->ci;
    Value* target = ci->func;
    int n = static_cast<int>(L->top - func);
    // The function and its arguments slide down over the running frame. The target is never above
    // the source, so copying upwards is right even when they overlap.
    for (int i = 0; i < n; ++i) {
        target[i] = func[i];
    }
    L->top = target + n;
    // The new frame inherits the number of results the original caller wanted. The old frame is
    // dropped before precall, so a chain of tail calls does not deepen the frame array.
    int wanted = ci->nresults;
    int tailcalls = ci->tailcalls + 1;
    L->ci = ci - 1;
    L->base = L->ci->base;
    precall(L, target, wanted);
    // Set afterwards because precall resets the count to 0 in the new frame.
    L->ci->tailcalls = tailcalls;
    return CallKind::Lua;
}

void growStack(lua_State* L, int n) {
    int size = L->stacksize - kExtraStack;
    int needed = static_cast<int>(L->top - L->stack) + n + 1;
    if (needed > kMaxStackSize) {
        if (size < kMaxStackSize + 2 * LUA_MINSTACK) {
            // Room to build the error value and call a handler.
            reallocStack(L, kMaxStackSize + 2 * LUA_MINSTACK);
        }
        runError(L, "stack overflow");
    }
    // At least doubles, so that repeated small requests stay cheap. From a size of 100, a need of
    // 130 gives 200 and a need of 250 gives 250.
    reallocStack(L, needed > 2 * size ? needed : 2 * size);
}

void call(lua_State* L, Value* func, int nresults) {
    if (L->nCcalls >= kMaxCCalls) {
        if (L->nCcalls == kMaxCCalls) {
            ++L->nCcalls; // lets the error handler run; the protected call puts the count back
            runError(L, "C stack overflow");
        }
        // Calls made while the overflow is being reported may use one eighth more than the limit.
        if (L->nCcalls >= kMaxCCalls + (kMaxCCalls >> 3)) {
            throwError(L, LUA_ERRERR); // an error while reporting the overflow
        }
    }
    ++L->nCcalls;
    if (precall(L, func, nresults) == CallKind::Lua) {
        execute(L);
    }
    --L->nCcalls;
}

int protectedRun(lua_State* L, ProtectedBody body, void* context, ptrdiff_t oldTop, ptrdiff_t errfunc) {
    int nCcalls = L->nCcalls;
    ptrdiff_t ci = L->ci - L->base_ci;
    bool allowhook = L->allowhook;
    ptrdiff_t oldErrfunc = L->errfunc;
    L->errfunc = errfunc;
    int status = 0;
    Value error;
    try {
        body(L, context);
    } catch (const LuaError& raised) {
        status = raised.status();
        // The value is copied out first, because unwinding may overwrite its slot.
        error = L->top[-1];
    } catch (const std::bad_alloc&) {
        // Memory a library's own containers could not get is the state's memory error too.
        status = LUA_ERRMEM;
        setObject(&error, L->g->memoryMessage);
    }
    if (status != 0) {
        Value* top = restoreStack(L, oldTop);
        // Upvalues at or above the old top are closed while their slots still hold their values;
        // the error value then overwrites the first of these slots.
        closeUpvalues(L, top);
        *top = error;
        L->top = top + 1;
        L->nCcalls = nCcalls;
        L->ci = L->base_ci + ci;
        L->base = L->ci->base;
        L->allowhook = allowhook;
    }
    // Restored on success as well as on failure, since the handler belongs to this run alone.
    L->errfunc = oldErrfunc;
    return status;
}

void initStack(lua_State* L) {
    L->base_ci = reallocArray<CallInfo>(L, nullptr, 0, kBasicCallInfos);
    L->ci = L->base_ci;
    L->size_ci = kBasicCallInfos;
    L->end_ci = L->base_ci + kBasicCallInfos;
    L->stack = reallocArray<Value>(L, nullptr, 0, kBasicStackSize + kExtraStack);
    L->stacksize = kBasicStackSize + kExtraStack;
    for (int i = 0; i < L->stacksize; ++i) {
        setNil(&L->stack[i]);
    }
    L->top = L->stack;
    L->stack_last = L->stack + kBasicStackSize - 1;
    // The base frame stands for the host: its "function" slot is a nil.
    L->ci->func = L->top;
    // This nil fills slot 0, so the host's own values start at slot 1.
    setNil(L->top++);
    L->base = L->ci->base = L->top;
    L->ci->top = L->top + LUA_MINSTACK;
    L->ci->savedpc = nullptr;
    L->ci->nresults = 0;
    L->ci->tailcalls = 0;
}

void freeStack(lua_State* L) {
    reallocArray(L, L->base_ci, L->size_ci, 0);
    reallocArray(L, L->stack, L->stacksize, 0);
    // Cleared so that throwError can tell that there is no stack to push on.
    L->base_ci = nullptr;
    L->stack = nullptr;
}

} // namespace wrn::lua50
