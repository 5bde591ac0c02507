// The C API: the stack, reading values and pushing them.
#include "api.h"

#include "calls.h"
#include "gc.h"
#include "lua50/wrn_lua.h"
#include "memory.h"
#include "meta.h"
#include "number.h"
#include "strings.h"
#include "table.h"
#include "values.h"

namespace wrn::lua50 {

// Positive indices count from the frame's base, negative ones from the top, and those from
// LUA_REGISTRYINDEX down name places outside the stack. A positive index past the top, or an
// upvalue the function lacks, gives the shared kNilValue: it reads as nil but must not be written
// to, despite the const_cast. Callers that must tell it from a real nil use isValidSlot.
Value* indexToSlot(lua_State* L, int idx) {
    if (idx > 0) {
        Value* slot = L->base + (idx - 1);
        return slot < L->top ? slot : const_cast<Value*>(&kNilValue);
    }
    if (idx > LUA_REGISTRYINDEX) {
        return L->top + idx;
    }
    switch (idx) {
    case LUA_REGISTRYINDEX:
        return &L->g->registry;
    case LUA_GLOBALSINDEX:
        return &L->globals;
    default: {
        const Value* func = L->ci->func;
        // Undoes lua_upvalueindex: -10003 gives -10001 + 10003 = 2, the second upvalue, stored at
        // position 1.
        int n = LUA_GLOBALSINDEX - idx;
        if (func->tt == LUA_TFUNCTION && asClosure(func)->isC) {
            CClosure* c = static_cast<CClosure*>(asClosure(func));
            if (n <= c->nupvalues) {
                return &c->upvalues()[n - 1];
            }
        }
        return const_cast<Value*>(&kNilValue);
    }
    }
}

} // namespace wrn::lua50

using namespace wrn::lua50;

int lua_gettop(lua_State* L) { return static_cast<int>(L->top - L->base); }

// A non-negative index sets the frame's size, filling new slots with nil; the room must already be
// there. A negative one is relative to the top: lua_pop(L, 2) passes -3, which lowers it by 2.
void lua_settop(lua_State* L, int idx) {
    if (idx >= 0) {
        Value* target = L->base + idx;
        while (L->top < target) {
            setNil(L->top++);
        }
        L->top = target;
    } else {
        L->top += idx + 1;
    }
}

void lua_pushvalue(lua_State* L, int idx) { pushCopy(L, indexToSlot(L, idx)); }

void lua_remove(lua_State* L, int idx) {
    Value* p = indexToSlot(L, idx);
    while (++p < L->top) {
        p[-1] = p[0];
    }
    --L->top;
}

// Shifts the values from idx upward by one, which uses the free slot at the top as scratch space
// for the old top value. With a, b, c and idx 1 the result is c, a, b, and the height is
// unchanged.
void lua_insert(lua_State* L, int idx) {
    Value* p = indexToSlot(L, idx);
    for (Value* q = L->top; q > p; --q) {
        q[0] = q[-1];
    }
    *p = *L->top;
}

// The index is resolved before the pop, so a negative one still counts the value being moved. A
// pseudo-index can replace the globals, the registry or an upvalue.
void lua_replace(lua_State* L, int idx) {
    *indexToSlot(L, idx) = L->top[-1];
    --L->top;
}

// The limit covers the whole frame, values already in it included. The frame's own top is only
// ever raised, so a smaller request later doesn't take back room granted earlier.
int lua_checkstack(lua_State* L, int size) {
    if (size < 0 || (L->top - L->base) + size > kMaxFrameSlots) {
        return 0;
    }
    checkStack(L, size);
    if (L->ci->top < L->top + size) {
        L->ci->top = L->top + size;
    }
    return 1;
}

int lua_type(lua_State* L, int idx) {
    const Value* v = indexToSlot(L, idx);
    return isValidSlot(v) ? v->tt : LUA_TNONE;
}

const char* lua_typename(lua_State*, int tp) { return typeName(tp); }

int lua_isnumber(lua_State* L, int idx) {
    lua_Number n;
    return toNumber(indexToSlot(L, idx), &n);
}

// Numbers count too, because lua_tostring converts them.
int lua_isstring(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    return t == LUA_TSTRING || t == LUA_TNUMBER;
}

int lua_iscfunction(lua_State* L, int idx) {
    const Value* v = indexToSlot(L, idx);
    return v->tt == LUA_TFUNCTION && asClosure(v)->isC;
}

int lua_isuserdata(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    return t == LUA_TUSERDATA || t == LUA_TLIGHTUSERDATA;
}

// Without the validity tests two absent slots would compare equal as nils.
int lua_rawequal(lua_State* L, int idx1, int idx2) {
    const Value* a = indexToSlot(L, idx1);
    const Value* b = indexToSlot(L, idx2);
    return isValidSlot(a) && isValidSlot(b) && rawEqual(a, b);
}

int lua_equal(lua_State* L, int idx1, int idx2) {
    const Value* a = indexToSlot(L, idx1);
    const Value* b = indexToSlot(L, idx2);
    return isValidSlot(a) && isValidSlot(b) && equalValues(L, a, b);
}

int lua_lessthan(lua_State* L, int idx1, int idx2) {
    const Value* a = indexToSlot(L, idx1);
    const Value* b = indexToSlot(L, idx2);
    return isValidSlot(a) && isValidSlot(b) && lessThan(L, a, b);
}

// A result of 0 can also mean that the value doesn't convert; lua_isnumber tells the two apart.
lua_Number lua_tonumber(lua_State* L, int idx) {
    lua_Number n;
    return toNumber(indexToSlot(L, idx), &n) ? n : 0;
}

int lua_toboolean(lua_State* L, int idx) { return !isFalse(indexToSlot(L, idx)); }

// A number is converted in its own slot, so its type changes for later readers. Doing that to a
// key during a lua_next traversal confuses the next step.
const char* lua_tostring(lua_State* L, int idx) {
    Value* v = indexToSlot(L, idx);
    if (v->tt == LUA_TSTRING) {
        return stringText(v);
    }
    if (v->tt != LUA_TNUMBER) {
        return nullptr;
    }
    toStringInPlace(L, v);
    checkGC(L);
    // Resolved afresh, since the earlier pointer would be stale if the collection had moved the
    // stack.
    return stringText(indexToSlot(L, idx));
}

// Converts a number in place too, through lua_tostring, and gives the length of that text.
size_t lua_strlen(lua_State* L, int idx) {
    Value* v = indexToSlot(L, idx);
    if (v->tt == LUA_TSTRING) {
        return asString(v)->len;
    }
    if (v->tt != LUA_TNUMBER) {
        return 0;
    }
    lua_tostring(L, idx);
    return asString(indexToSlot(L, idx))->len;
}

lua_CFunction lua_tocfunction(lua_State* L, int idx) {
    const Value* v = indexToSlot(L, idx);
    return lua_iscfunction(L, idx) ? static_cast<CClosure*>(asClosure(v))->f : nullptr;
}

void* lua_touserdata(lua_State* L, int idx) {
    const Value* v = indexToSlot(L, idx);
    switch (v->tt) {
    case LUA_TUSERDATA:
        return asUdata(v)->data();
    case LUA_TLIGHTUSERDATA:
        return v->p;
    default:
        return nullptr;
    }
}

lua_State* lua_tothread(lua_State* L, int idx) {
    const Value* v = indexToSlot(L, idx);
    return v->tt == LUA_TTHREAD ? asThread(v) : nullptr;
}

const void* lua_topointer(lua_State* L, int idx) {
    const Value* v = indexToSlot(L, idx);
    switch (v->tt) {
    case LUA_TTABLE:
    case LUA_TFUNCTION:
    case LUA_TTHREAD:
    case LUA_TUSERDATA:
        return v->gc;
    case LUA_TLIGHTUSERDATA:
        return v->p;
    default:
        return nullptr;
    }
}

// Like the other pushes, this doesn't check for room; the caller makes sure of it with
// lua_checkstack.
void lua_pushnil(lua_State* L) { setNil(L->top++); }

void lua_pushnumber(lua_State* L, lua_Number n) { setNumber(L->top++, n); }

// The string goes on the stack before the collector may run, because an object nothing refers to
// could be freed at once.
void lua_pushlstring(lua_State* L, const char* s, size_t len) {
    setObject(L->top, newString(L, s, len));
    ++L->top;
    checkGC(L);
}

void lua_pushstring(lua_State* L, const char* s) {
    if (s == nullptr) {
        lua_pushnil(L);
    } else {
        lua_pushlstring(L, s, std::strlen(s));
    }
}

const char* lua_pushvfstring(lua_State* L, const char* fmt, va_list argp) {
    const char* text = pushVFString(L, fmt, argp);
    checkGC(L);
    return text;
}

const char* lua_pushfstring(lua_State* L, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const char* text = pushVFString(L, fmt, args);
    va_end(args);
    checkGC(L);
    return text;
}

// The upvalues lie in the same block, behind the CClosure, so n = 2 adds two Values to its size; n
// must fit in eight bits. They stay on the stack until the block has been obtained, and the
// closure is linked only once they are copied. The first one pushed becomes upvalue 1.
void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n) {
    CClosure* c = static_cast<CClosure*>(reallocBlock(L, nullptr, 0, sizeof(CClosure) + n * sizeof(Value)));
    c->isC = true;
    c->nupvalues = static_cast<uint8_t>(n);
    c->gclist = nullptr;
    c->f = fn;
    L->top -= n;
    for (int i = 0; i < n; ++i) {
        c->upvalues()[i] = L->top[i];
    }
    linkObject(L, c, LUA_TFUNCTION);
    setObject(L->top, c);
    ++L->top;
    checkGC(L);
}

void lua_pushboolean(lua_State* L, int b) { setBoolean(L->top++, b); }

void lua_pushlightuserdata(lua_State* L, void* p) { setLight(L->top++, p); }

const char* lua_version() { return LUA_VERSION; }
