#include "func.h"

#include "gc.h"
#include "memory.h"

namespace wrn::lua50 {

Proto* newProto(lua_State* L) {
    Proto* p = static_cast<Proto*>(reallocBlock(L, nullptr, 0, sizeof(Proto)));
    std::memset(static_cast<void*>(p), 0, sizeof(Proto));
    linkObject(L, p, kTProto);
    return p;
}

void freeProto(lua_State* L, Proto* p) {
    reallocArray(L, p->k, p->sizek, 0);
    reallocArray(L, p->code, p->sizecode, 0);
    reallocArray(L, p->p, p->sizep, 0);
    reallocArray(L, p->lineinfo, p->sizelineinfo, 0);
    reallocArray(L, p->locvars, p->sizelocvars, 0);
    reallocArray(L, p->upvalueNames, p->sizeupvalues, 0);
    freeBlock(L, p, sizeof(Proto));
}

LClosure* newLClosure(lua_State* L, int nups, Table* env) {
    LClosure* c = static_cast<LClosure*>(reallocBlock(L, nullptr, 0, sizeof(LClosure) + nups * sizeof(UpVal*)));
    c->isC = false;
    c->nupvalues = static_cast<uint8_t>(nups);
    c->gclist = nullptr;
    c->env = env;
    c->p = nullptr;
    for (int i = 0; i < nups; ++i) {
        c->upvals()[i] = nullptr;
    }
    linkObject(L, c, LUA_TFUNCTION);
    return c;
}

size_t closureSize(const Closure* c) {
    if (c->isC) {
        return sizeof(CClosure) + c->nupvalues * sizeof(Value);
    }
    return sizeof(LClosure) + c->nupvalues * sizeof(UpVal*);
}

UpVal* findUpval(lua_State* L, Value* level) {
    // The open list runs from the highest slot down.
    GCObject** link = &L->openupval;
    while (*link != nullptr) {
        UpVal* uv = static_cast<UpVal*>(*link);
        if (uv->v == level) {
            return uv;
        }
        if (uv->v < level) {
            break;
        }
        link = &uv->next;
    }
    UpVal* uv = static_cast<UpVal*>(reallocBlock(L, nullptr, 0, sizeof(UpVal)));
    uv->tt = kTUpval;
    uv->marked = 0;
    uv->serial = L->g->nextSerial++;
    uv->v = level;
    setNil(&uv->value);
    uv->next = *link;
    *link = uv;
    return uv;
}

void closeUpvalues(lua_State* L, Value* level) {
    GlobalState* g = L->g;
    while (L->openupval != nullptr) {
        UpVal* uv = static_cast<UpVal*>(L->openupval);
        if (uv->v < level) {
            break;
        }
        uv->value = *uv->v;
        uv->v = &uv->value;
        L->openupval = uv->next;
        // Closed, it lives on the collector's list like any object.
        uv->next = g->rootgc;
        g->rootgc = uv;
    }
}

void relocateUpvalues(lua_State* L, Value* oldStack, Value* newStack) {
    for (GCObject* o = L->openupval; o != nullptr; o = o->next) {
        UpVal* uv = static_cast<UpVal*>(o);
        uv->v = newStack + (uv->v - oldStack);
    }
}

} // namespace wrn::lua50
