#include "calls.h"
#include "gc.h"
#include "lua50/wrn_lua.h"
#include "memory.h"
#include "strings.h"
#include "table.h"

#include <new>

namespace wrn::lua50 {

namespace {

// The main thread and the shared state live in the state's first block.
struct StateBlock {
    lua_State thread;
    GlobalState global;
};

constexpr const char* kTmNameTexts[kTmCount] = {"__index", "__newindex", "__gc",  "__mode",   "__eq",
                                                "__add",   "__sub",      "__mul", "__div",    "__pow",
                                                "__unm",   "__lt",       "__le",  "__concat", "__call"};

TString* fixedString(lua_State* L, const char* text) {
    TString* s = newString(L, text);
    s->marked |= kFixed;
    return s;
}

void openParts(lua_State* L) {
    GlobalState* g = L->g;
    initStack(L);
    resizeStrings(L, 64);
    // Made first, so that running out of memory can always be reported.
    g->memoryMessage = fixedString(L, "not enough memory");
    for (int i = 0; i < kTmCount; ++i) {
        g->tmNames[i] = fixedString(L, kTmNameTexts[i]);
    }
    setObject(&L->globals, newTable(L, 0, 0));
    setObject(&g->registry, newTable(L, 0, 0));
}

void releaseState(lua_State* L) {
    freeAll(L);
    if (L->stack != nullptr) {
        freeStack(L);
    }
    StateBlock* block = reinterpret_cast<StateBlock*>(L);
    GlobalState* g = L->g;
    g->totalbytes -= sizeof(StateBlock);
    wrn_lua_realloc(L, block, sizeof(StateBlock), 0);
}

} // namespace

} // namespace wrn::lua50

using namespace wrn::lua50;

lua_State* lua_open() {
    void* memory = wrn_lua_realloc(nullptr, nullptr, 0, sizeof(StateBlock));
    if (memory == nullptr) {
        return nullptr;
    }
    StateBlock* block = static_cast<StateBlock*>(memory);
    GlobalState* g = new (&block->global) GlobalState();
    lua_State* L = &block->thread;
    std::memset(static_cast<void*>(L), 0, sizeof(lua_State));
    L->tt = LUA_TTHREAD;
    L->marked = kFixed;
    L->serial = g->nextSerial++;
    L->g = g;
    L->allowhook = true;
    setNil(&L->globals);
    g->mainthread = L;
    g->totalbytes = sizeof(StateBlock);
    g->threshold = size_t(-1); // no collection until the state is whole
    try {
        openParts(L);
    } catch (const LuaError&) {
        releaseState(L);
        return nullptr;
    }
    resetThreshold(g);
    return L;
}

void lua_close(lua_State* L) {
    L = L->g->mainthread;
    L->ci = L->base_ci;
    L->base = L->ci->base;
    L->top = L->base;
    L->nCcalls = 0;
    L->errfunc = 0;
    L->hook = nullptr;
    L->hookmask = 0;
    finalizeAll(L);
    releaseState(L);
}
