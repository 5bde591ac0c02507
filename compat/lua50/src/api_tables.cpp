// The C API: tables, metatables, environments and traversal.
#include "api.h"

#include "calls.h"
#include "func.h"
#include "gc.h"
#include "memory.h"
#include "meta.h"
#include "strings.h"
#include "table.h"
#include "values.h"
#include "work_charge.h"

using namespace wrn::lua50;

void lua_gettable(lua_State* L, int idx) {
    Value result;
    // The result goes to a local first, because a metamethod may move the stack; `L->top[-1]` is
    // then worked out afresh and overwrites the key.
    getTable(L, indexToSlot(L, idx), L->top - 1, &result);
    L->top[-1] = result;
}

void lua_rawget(lua_State* L, int idx) {
    Value* t = indexToSlot(L, idx);
    L->top[-1] = *tableGet(asTable(t), L->top - 1);
}

void lua_rawgeti(lua_State* L, int idx, int n) {
    Value* t = indexToSlot(L, idx);
    // The table is resolved before the push, since a negative index counts from the top and would
    // mean another slot afterwards.
    pushCopy(L, tableGetInt(asTable(t), n));
}

void lua_settable(lua_State* L, int idx) {
    // The key is at `top - 2` and the value at `top - 1`; both are popped only after setTable is
    // done with them.
    setTable(L, indexToSlot(L, idx), L->top - 2, L->top - 1);
    L->top -= 2;
}

void lua_rawset(lua_State* L, int idx) {
    Table* t = asTable(indexToSlot(L, idx));
    const Value* key = L->top - 2;
    const Value* val = L->top - 1;
    // Storing nil under an absent key adds nothing, but a nil or NaN key is still an error.
    if (!isNil(val) || key->tt == LUA_TNIL || (key->tt == LUA_TNUMBER && key->n != key->n) ||
        !isNil(tableGet(t, key))) {
        *tableSet(L, t, key) = *val;
    }
    L->top -= 2;
}

void lua_rawseti(lua_State* L, int idx, int n) {
    Table* t = asTable(indexToSlot(L, idx));
    const Value* val = L->top - 1;
    // An index inside the array part is stored directly, nil included, because its slot already
    // exists: index 1 is `array[0]`, and index `sizearray` is the last one.
    if (n >= 1 && n <= t->sizearray) {
        t->array[n - 1] = *val;
        t->absentTags = 0;
    } else if (!isNil(val) || !isNil(tableGetInt(t, n))) {
        *tableSetInt(L, t, n) = *val;
    }
    --L->top;
}

void lua_newtable(lua_State* L) {
    setObject(L->top, newTable(L, 0, -1));
    ++L->top;
    // The collector runs only once the new table is on the stack, where it can be reached;
    // checking before the push could free it.
    checkGC(L);
}

void* lua_newuserdata(lua_State* L, size_t size) {
    // Refuses sizes above a quarter of the address range, so that adding the header below cannot
    // wrap around.
    if (size > (size_t(-1) >> 2)) {
        throwError(L, LUA_ERRMEM);
    }
    Udata* u = static_cast<Udata*>(reallocBlock(L, nullptr, 0, sizeof(Udata) + size));
    u->metatable = nullptr;
    u->len = size;
    linkObject(L, u, LUA_TUSERDATA);
    setObject(L->top, u);
    ++L->top;
    checkGC(L);
    return u->data();
}

int lua_getmetatable(lua_State* L, int objindex) {
    Table* mt = metatableOf(indexToSlot(L, objindex));
    if (mt == nullptr) {
        return 0;
    }
    setObject(L->top, mt);
    ++L->top;
    return 1;
}

int lua_setmetatable(lua_State* L, int objindex) {
    Value* obj = indexToSlot(L, objindex);
    const Value* mt = L->top - 1;
    // A value that is not a table, such as nil, removes the metatable.
    Table* table = mt->tt == LUA_TTABLE ? asTable(mt) : nullptr;
    int done = 1;
    switch (obj->tt) {
    case LUA_TTABLE:
        asTable(obj)->metatable = table;
        break;
    case LUA_TUSERDATA:
        asUdata(obj)->metatable = table;
        break;
    default:
        // Other types are left unchanged and answer 0, but the value on the top is popped all the
        // same.
        done = 0;
        break;
    }
    --L->top;
    return done;
}

void lua_getfenv(lua_State* L, int idx) {
    const Value* f = indexToSlot(L, idx);
    // Only Lua functions have an environment; every other value answers the thread's globals.
    if (isLuaFunction(f)) {
        setObject(L->top, asLClosure(f)->env);
        ++L->top;
    } else {
        pushCopy(L, &L->globals);
    }
}

int lua_setfenv(lua_State* L, int idx) {
    const Value* f = indexToSlot(L, idx);
    const Value* env = L->top - 1;
    int done = 0;
    if (isLuaFunction(f) && env->tt == LUA_TTABLE) {
        asLClosure(f)->env = asTable(env);
        done = 1;
    }
    // Popped whether or not the environment was set, so the caller's stack is the same for both
    // answers.
    --L->top;
    return done;
}

int lua_next(lua_State* L, int idx) {
    Table* t = asTable(indexToSlot(L, idx));
    // The key on the top is replaced by the next key with its value above it, a net gain of one
    // slot. At the end the key is dropped instead.
    if (tableNext(L, t, L->top - 1)) {
        ++L->top;
        return 1;
    }
    --L->top;
    return 0;
}

int wrn::lua50::chargedNext(lua_State* L, int idx) {
    Table* t = asTable(indexToSlot(L, idx));
    size_t visited = 0;
    bool more = tableNext(L, t, L->top - 1, &visited);
    L->top += more ? 1 : -1;
    // Charged after the top has been adjusted, so the stack already has its final shape, and also
    // when the traversal has ended.
    charge(L, Work{.slots = visited});
    return more ? 1 : 0;
}

void lua_concat(lua_State* L, int n) {
    if (n >= 2) {
        // The last operand is passed as an offset, which stays valid if a metamethod moves the
        // stack. For n = 3 the top then drops by 2, leaving one value. With n = 1 the function
        // does nothing.
        concatValues(L, n, saveStack(L, L->top - 1));
        L->top -= n - 1;
        checkGC(L);
    } else if (n == 0) {
        setObject(L->top, newString(L, "", 0));
        ++L->top;
        checkGC(L);
    }
}

int lua_getgcthreshold(lua_State* L) {
    size_t kilobytes = L->g->threshold >> 10;
    // Clamped to the largest int, so a threshold set to the maximum size does not come out
    // negative.
    return kilobytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(kilobytes);
}

int lua_getgccount(lua_State* L) { return static_cast<int>(L->g->totalbytes >> 10); }

void lua_setgcthreshold(lua_State* L, int newthreshold) {
    GlobalState* g = L->g;
    size_t kilobytes = newthreshold < 0 ? 0 : static_cast<size_t>(newthreshold);
    // Kilobytes become bytes, and a count too large to shift saturates. With a 32-bit size_t,
    // 2097151 is still shifted, while 2097152 gives the maximum.
    g->threshold = kilobytes > (size_t(-1) >> 11) ? size_t(-1) : kilobytes << 10;
    // A new threshold below the memory in use takes effect at once instead of at the next
    // allocation.
    checkGC(L);
}
