// The thread and the state every thread of it shares.
#pragma once

#include "object.h"

namespace wrn::lua50 {

// Metamethod names, pre-made at open. The fast ones (up to kTmEq) are cached as absent per metatable.
enum TagMethod {
    kTmIndex,
    kTmNewIndex,
    kTmGc,
    kTmMode,
    kTmEq,
    kTmAdd,
    kTmSub,
    kTmMul,
    kTmDiv,
    kTmPow,
    kTmUnm,
    kTmLt,
    kTmLe,
    kTmConcat,
    kTmCall,
    kTmCount
};

struct CallInfo {
    Value* func;
    Value* base;
    Value* top;              // the highest slot this frame may use
    const uint32_t* savedpc; // next instruction of a Lua frame
    int nresults;
    int tailcalls;
};

struct StringTable {
    GCObject** hash = nullptr;
    uint32_t count = 0;
    uint32_t size = 0;
};

// A growable byte buffer whose memory is the state's.
struct ByteBuffer {
    char* data = nullptr;
    size_t size = 0;
};

struct GlobalState {
    StringTable strings;
    GCObject* rootgc = nullptr;    // tables, functions, prototypes, threads other than the main one
    GCObject* rootudata = nullptr; // every full userdata, newest first
    GCObject* tmudata = nullptr;   // userdata whose finalizer is due, newest first
    GCObject* gray = nullptr;      // objects marked whose references are not yet marked
    GCObject* weak = nullptr;      // weak tables met while marking
    size_t totalbytes = 0;
    size_t threshold = 0;
    uint32_t nextSerial = 1;
    bool collecting = false;
    bool closing = false;
    Value registry{};
    TString* memoryMessage = nullptr;
    TString* tmNames[kTmCount] = {};
    ByteBuffer buffer;
    uint32_t randomState = 1; // math.random's generator, one per state so that states never move each other's
    lua_State* mainthread = nullptr;
};

// Slots kept free above stack_last, so that an error value can always be pushed.
constexpr int kExtraStack = 5;
constexpr int kBasicStackSize = 2 * LUA_MINSTACK;
constexpr int kBasicCallInfos = 8;
// Free slots one frame may ask for through lua_checkstack.
constexpr int kMaxFrameSlots = 2048;
// Nested C calls (API calls into functions, metamethods) before "C stack overflow".
constexpr int kMaxCCalls = 200;
// Nested calls of one thread before "stack overflow".
constexpr int kMaxCallInfos = 20000;
// Whole stack of one thread, in slots.
constexpr int kMaxStackSize = 1000000;

} // namespace wrn::lua50

struct lua_State : wrn::lua50::GCObject {
    wrn::lua50::Value* top;
    wrn::lua50::Value* base; // the running function's first slot
    wrn::lua50::GlobalState* g;
    wrn::lua50::CallInfo* ci;
    wrn::lua50::Value* stack_last; // the last slot usable, before the kExtraStack reserve
    wrn::lua50::Value* stack;
    wrn::lua50::CallInfo* end_ci;
    wrn::lua50::CallInfo* base_ci;
    int stacksize;
    int size_ci;
    int nCcalls;
    uint8_t hookmask;
    bool allowhook;
    int basehookcount;
    int hookcount;
    lua_Hook hook;
    wrn::lua50::Value globals;
    wrn::lua50::GCObject* openupval;
    wrn::lua50::GCObject* gclist;
    ptrdiff_t errfunc; // stack offset of the current error handler; 0 for none
};

namespace wrn::lua50 {

inline lua_State* asThread(const Value* v) { return static_cast<lua_State*>(v->gc); }

inline ptrdiff_t saveStack(lua_State* L, const Value* p) {
    return reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(L->stack);
}
inline Value* restoreStack(lua_State* L, ptrdiff_t n) {
    return reinterpret_cast<Value*>(reinterpret_cast<char*>(L->stack) + n);
}

} // namespace wrn::lua50
