#include "gc.h"

#include "calls.h"
#include "func.h"
#include "lua50/wrn_lua.h"
#include "memory.h"
#include "strings.h"
#include "table.h"

namespace wrn::lua50 {

namespace {

bool isMarked(const GCObject* o) { return (o->marked & (kMarked | kFixed)) != 0; }

void pushGray(GlobalState* g, GCObject* o, GCObject** link) {
    *link = g->gray;
    g->gray = o;
}

void markObject(GlobalState* g, GCObject* o) {
    if (isMarked(o)) {
        return;
    }
    o->marked |= kMarked;
    switch (o->tt) {
    case LUA_TSTRING:
        break;
    case LUA_TUSERDATA: {
        Table* mt = static_cast<Udata*>(o)->metatable;
        if (mt != nullptr) {
            markObject(g, mt);
        }
        break;
    }
    case LUA_TTABLE:
        pushGray(g, o, &static_cast<Table*>(o)->gclist);
        break;
    case LUA_TFUNCTION:
        pushGray(g, o, &static_cast<Closure*>(o)->gclist);
        break;
    case kTProto:
        pushGray(g, o, &static_cast<Proto*>(o)->gclist);
        break;
    case kTUpval: {
        // An open upvalue's value is a stack slot, marked with its thread.
        UpVal* uv = static_cast<UpVal*>(o);
        if (uv->v == &uv->value && isCollectable(&uv->value)) {
            markObject(g, uv->value.gc);
        }
        break;
    }
    default:
        break;
    }
}

void markValue(GlobalState* g, const Value* v) {
    if (isCollectable(v)) {
        markObject(g, v->gc);
    }
}

// A value a weak part does not hold: collectable, not a string (strings are values), not marked.
bool isClearable(const Value* v) { return isCollectable(v) && v->tt != LUA_TSTRING && !isMarked(v->gc); }

void traverseTable(GlobalState* g, Table* t) {
    bool weakKeys = false;
    bool weakValues = false;
    if (t->metatable != nullptr) {
        markObject(g, t->metatable);
        const Value* mode = tableGetString(t->metatable, g->tmNames[kTmMode]);
        if (mode->tt == LUA_TSTRING) {
            weakKeys = std::strchr(stringText(mode), 'k') != nullptr;
            weakValues = std::strchr(stringText(mode), 'v') != nullptr;
        }
    }
    t->marked &= static_cast<uint8_t>(~(kWeakKeys | kWeakValues));
    if (weakKeys || weakValues) {
        t->marked |= static_cast<uint8_t>((weakKeys ? kWeakKeys : 0) | (weakValues ? kWeakValues : 0));
        t->gclist = g->weak;
        g->weak = t;
    }
    for (int i = 0; i < t->sizearray; ++i) {
        const Value* v = &t->array[i];
        if (!weakValues || v->tt == LUA_TSTRING) {
            markValue(g, v);
        }
    }
    if (t->lastfree == nullptr) {
        return; // no hash part
    }
    for (int i = sizeNode(t) - 1; i >= 0; --i) {
        const Node* n = &t->node[i];
        if (isNil(&n->val)) {
            continue; // a dead key may name a freed object: never look at it
        }
        if (!weakKeys || n->key.tt == LUA_TSTRING) {
            markValue(g, &n->key);
        }
        if (!weakValues || n->val.tt == LUA_TSTRING) {
            markValue(g, &n->val);
        }
    }
}

void traverseClosure(GlobalState* g, Closure* c) {
    if (c->isC) {
        CClosure* cc = static_cast<CClosure*>(c);
        for (int i = 0; i < cc->nupvalues; ++i) {
            markValue(g, &cc->upvalues()[i]);
        }
        return;
    }
    LClosure* lc = static_cast<LClosure*>(c);
    markObject(g, lc->env);
    markObject(g, lc->p);
    for (int i = 0; i < lc->nupvalues; ++i) {
        if (lc->upvals()[i] != nullptr) {
            markObject(g, lc->upvals()[i]);
        }
    }
}

void markIfAny(GlobalState* g, GCObject* o) {
    if (o != nullptr) {
        markObject(g, o);
    }
}

void traverseProto(GlobalState* g, Proto* p) {
    markIfAny(g, p->source);
    for (int i = 0; i < p->sizek; ++i) {
        markValue(g, &p->k[i]);
    }
    for (int i = 0; i < p->sizelocvars; ++i) {
        markIfAny(g, p->locvars[i].name);
    }
    for (int i = 0; i < p->sizeupvalues; ++i) {
        markIfAny(g, p->upvalueNames[i]);
    }
    for (int i = 0; i < p->sizep; ++i) {
        markIfAny(g, p->p[i]);
    }
}

void propagate(GlobalState* g) {
    while (g->gray != nullptr) {
        GCObject* o = g->gray;
        switch (o->tt) {
        case LUA_TTABLE:
            g->gray = static_cast<Table*>(o)->gclist;
            traverseTable(g, static_cast<Table*>(o));
            break;
        case LUA_TFUNCTION:
            g->gray = static_cast<Closure*>(o)->gclist;
            traverseClosure(g, static_cast<Closure*>(o));
            break;
        case kTProto:
            g->gray = static_cast<Proto*>(o)->gclist;
            traverseProto(g, static_cast<Proto*>(o));
            break;
        default:
            g->gray = nullptr; // nothing else is ever gray
            break;
        }
    }
}

void markThread(GlobalState* g, lua_State* L) {
    markValue(g, &L->globals);
    // Everything live is below the top: a running Lua frame keeps its top at the end of its registers.
    Value* limit = L->top;
    for (Value* v = L->stack; v < limit; ++v) {
        markValue(g, v);
    }
    // Slots above the frame hold nothing live; clearing them keeps later collections from reading stale values.
    for (Value* v = limit; v < L->stack + L->stacksize; ++v) {
        setNil(v);
    }
}

bool hasFinalizer(GlobalState* g, const Udata* u) {
    return u->metatable != nullptr && !isNil(tableGetString(u->metatable, g->tmNames[kTmGc]));
}

// Moves the userdata that are due for finalizing to tmudata, keeping newest first. With `all`, every one that has a
// finalizer is due, reachable or not.
void separateUdata(GlobalState* g, bool all) {
    GCObject** tail = &g->tmudata;
    while (*tail != nullptr) {
        tail = &(*tail)->next;
    }
    GCObject** link = &g->rootudata;
    while (*link != nullptr) {
        GCObject* o = *link;
        Udata* u = static_cast<Udata*>(o);
        if ((!all && isMarked(o)) || (o->marked & kFinalized) != 0) {
            link = &o->next;
        } else if (!hasFinalizer(g, u)) {
            o->marked |= kFinalized;
            link = &o->next;
        } else {
            *link = o->next;
            o->next = nullptr;
            *tail = o;
            tail = &o->next;
        }
    }
}

void clearWeakTables(GlobalState* g) {
    for (GCObject* o = g->weak; o != nullptr; o = static_cast<Table*>(o)->gclist) {
        Table* t = static_cast<Table*>(o);
        bool weakKeys = (t->marked & kWeakKeys) != 0;
        bool weakValues = (t->marked & kWeakValues) != 0;
        if (weakValues) {
            for (int i = 0; i < t->sizearray; ++i) {
                if (isClearable(&t->array[i])) {
                    setNil(&t->array[i]);
                }
            }
        }
        if (t->lastfree == nullptr) {
            continue;
        }
        for (int i = 0; i < sizeNode(t); ++i) {
            Node* n = &t->node[i];
            if (!isNil(&n->val) && ((weakKeys && isClearable(&n->key)) || (weakValues && isClearable(&n->val)))) {
                setNil(&n->val);
            }
        }
    }
    g->weak = nullptr;
}

void freeObject(lua_State* L, GCObject* o) {
    switch (o->tt) {
    case LUA_TSTRING:
        freeString(L, static_cast<TString*>(o));
        break;
    case LUA_TTABLE:
        freeTable(L, static_cast<Table*>(o));
        break;
    case LUA_TUSERDATA:
        freeBlock(L, o, sizeof(Udata) + static_cast<Udata*>(o)->len);
        break;
    case LUA_TFUNCTION:
        freeBlock(L, o, closureSize(static_cast<Closure*>(o)));
        break;
    case kTProto:
        freeProto(L, static_cast<Proto*>(o));
        break;
    case kTUpval:
        freeBlock(L, o, sizeof(UpVal));
        break;
    default:
        break;
    }
}

void sweepList(lua_State* L, GCObject** link) {
    while (*link != nullptr) {
        GCObject* o = *link;
        if (isMarked(o)) {
            o->marked &= static_cast<uint8_t>(~kMarked);
            link = &o->next;
        } else {
            *link = o->next;
            freeObject(L, o);
        }
    }
}

void sweepStrings(lua_State* L) {
    StringTable& strings = L->g->strings;
    for (uint32_t i = 0; i < strings.size; ++i) {
        sweepList(L, &strings.hash[i]);
    }
}

struct FinalizerCall {
    Udata* u;
};

void runFinalizer(lua_State* L, void* context) {
    Udata* u = static_cast<FinalizerCall*>(context)->u;
    const Value* tm = tableGetString(u->metatable, L->g->tmNames[kTmGc]);
    checkStack(L, 2);
    L->top[0] = *tm;
    setObject(&L->top[1], u);
    L->top += 2;
    call(L, L->top - 2, 0);
}

// Calls the due finalizers newest first; an error in one is dropped and the others still run.
void callFinalizers(lua_State* L) {
    GlobalState* g = L->g;
    bool allowhook = L->allowhook;
    L->allowhook = false;
    while (g->tmudata != nullptr) {
        GCObject* o = g->tmudata;
        g->tmudata = o->next;
        o->marked |= kFinalized;
        o->next = g->rootudata;
        g->rootudata = o;
        FinalizerCall context{static_cast<Udata*>(o)};
        ptrdiff_t top = saveStack(L, L->top);
        protectedRun(L, runFinalizer, &context, top, 0);
        L->top = restoreStack(L, top);
    }
    L->allowhook = allowhook;
}

void freeList(lua_State* L, GCObject* o) {
    while (o != nullptr) {
        GCObject* next = o->next;
        freeObject(L, o);
        o = next;
    }
}

} // namespace

void linkObject(lua_State* L, GCObject* o, int tt) {
    GlobalState* g = L->g;
    o->tt = static_cast<uint8_t>(tt);
    o->marked = 0;
    o->serial = g->nextSerial++;
    if (tt == LUA_TUSERDATA) {
        o->next = g->rootudata;
        g->rootudata = o;
    } else {
        o->next = g->rootgc;
        g->rootgc = o;
    }
}

// Scratch buffer kept across collections.
constexpr size_t kKeptScratchBytes = 64 * 1024;

void resetThreshold(GlobalState* g) {
    // Twice the bytes in use, kept within the same kilobyte as twice the kilobytes in use.
    size_t total = g->totalbytes;
    size_t kilobytes = total >> 10;
    size_t cap = kilobytes * 2048 + 1023;
    g->threshold = 2 * total < cap ? 2 * total : cap;
}

void collectGarbage(lua_State* L) {
    GlobalState* g = L->g;
    if (g->collecting) {
        return;
    }
    g->collecting = true;
    markValue(g, &g->registry);
    markThread(g, g->mainthread);
    propagate(g);
    separateUdata(g, false);
    for (GCObject* o = g->tmudata; o != nullptr; o = o->next) {
        markObject(g, o);
    }
    propagate(g);
    clearWeakTables(g);
    sweepStrings(L);
    sweepList(L, &g->rootgc);
    sweepList(L, &g->rootudata);
    // Open upvalues live on their thread's list and go when their frame closes.
    for (GCObject* o = g->mainthread->openupval; o != nullptr; o = o->next) {
        o->marked &= static_cast<uint8_t>(~kMarked);
    }
    for (GCObject* o = g->tmudata; o != nullptr; o = o->next) {
        o->marked &= static_cast<uint8_t>(~kMarked);
    }
    if (g->strings.count < g->strings.size / 4 && g->strings.size > 64) {
        Value* top = L->top;
        try {
            resizeStrings(L, g->strings.size / 2);
        } catch (const LuaError&) {
            L->top = top; // a smaller string table is only a saving
        }
    }
    // The scratch buffer holds nothing between two calls: a large one is given back rather than kept for good.
    if (g->buffer.size > kKeptScratchBytes) {
        reallocBlock(L, g->buffer.data, g->buffer.size, 0);
        g->buffer = {};
    }
    callFinalizers(L);
    resetThreshold(g);
    g->collecting = false;
}

void finalizeAll(lua_State* L) {
    GlobalState* g = L->g;
    g->collecting = true;
    separateUdata(g, true);
    callFinalizers(L);
}

void freeAll(lua_State* L) {
    GlobalState* g = L->g;
    if (L->stack != nullptr) {
        closeUpvalues(L, L->stack);
    }
    freeList(L, g->rootgc);
    freeList(L, g->rootudata);
    freeList(L, g->tmudata);
    g->rootgc = g->rootudata = g->tmudata = nullptr;
    StringTable& strings = g->strings;
    for (uint32_t i = 0; i < strings.size; ++i) {
        freeList(L, strings.hash[i]);
        strings.hash[i] = nullptr;
    }
    reallocArray(L, strings.hash, strings.size, 0);
    strings.hash = nullptr;
    strings.size = 0;
    reallocBlock(L, g->buffer.data, g->buffer.size, 0);
    g->buffer = {};
}

} // namespace wrn::lua50
