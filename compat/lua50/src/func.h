// Prototypes, Lua closures and their upvalues.
#pragma once

#include "opcodes.h"
#include "state.h"

namespace wrn::lua50 {

struct LocVar {
    TString* name;
    int startpc; // first instruction where the local is active
    int endpc;   // first instruction where it no longer is
};

struct Proto : GCObject {
    Value* k;
    Instruction* code;
    Proto** p;
    int* lineinfo;
    LocVar* locvars;
    TString** upvalueNames;
    TString* source;
    int sizek;
    int sizecode;
    int sizep;
    int sizelineinfo;
    int sizelocvars;
    int sizeupvalues;
    int lineDefined;
    uint8_t nups;
    uint8_t numparams;
    uint8_t isVararg;
    uint8_t maxstacksize;
    GCObject* gclist;
};

// Open while `v` points into a stack; closed it holds the value itself.
struct UpVal : GCObject {
    Value* v;
    Value value;
};

struct LClosure : Closure {
    Table* env;
    Proto* p;
    UpVal** upvals() { return reinterpret_cast<UpVal**>(this + 1); }
};

inline bool isLuaFunction(const Value* v) { return v->tt == LUA_TFUNCTION && !asClosure(v)->isC; }
inline LClosure* asLClosure(const Value* v) { return static_cast<LClosure*>(asClosure(v)); }

Proto* newProto(lua_State* L);
void freeProto(lua_State* L, Proto* p);
LClosure* newLClosure(lua_State* L, int nups, Table* env);
size_t closureSize(const Closure* c);

// The open upvalue of a stack slot, made when it has none.
UpVal* findUpval(lua_State* L, Value* level);
// Closes every open upvalue of a slot at or above `level`.
void closeUpvalues(lua_State* L, Value* level);
void relocateUpvalues(lua_State* L, Value* oldStack, Value* newStack);

} // namespace wrn::lua50
