// The runtime's values and collectable objects.
#pragma once

#include "lua50/lua.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace wrn::lua50 {

// Type tags beyond the public ones, for objects that never reach the API.
constexpr int kTProto = 9;
constexpr int kTUpval = 10;

// Bits of GCObject::marked.
constexpr uint8_t kMarked = 1;
constexpr uint8_t kFixed = 2;     // never collected (the pre-made texts)
constexpr uint8_t kFinalized = 4; // a userdata whose finalizer ran or that has none
constexpr uint8_t kWeakKeys = 8;  // set on a table while the collector marks it
constexpr uint8_t kWeakValues = 16;

struct GCObject {
    GCObject* next;
    uint8_t tt;
    uint8_t marked;
    // Creation number within the state; tables, functions, userdata and threads hash by it, never by address,
    // so that traversal order is the same on every run.
    uint32_t serial;
};

struct Value {
    union {
        GCObject* gc;
        void* p;
        lua_Number n;
        int b;
    };
    int tt;
};

inline bool isCollectable(const Value* v) { return v->tt >= LUA_TSTRING; }
inline bool isNil(const Value* v) { return v->tt == LUA_TNIL; }
inline bool isFalse(const Value* v) { return v->tt == LUA_TNIL || (v->tt == LUA_TBOOLEAN && v->b == 0); }

inline void setNil(Value* v) { v->tt = LUA_TNIL; }
inline void setNumber(Value* v, lua_Number n) {
    v->n = n;
    v->tt = LUA_TNUMBER;
}
inline void setBoolean(Value* v, int b) {
    v->b = b != 0;
    v->tt = LUA_TBOOLEAN;
}
inline void setLight(Value* v, void* p) {
    v->p = p;
    v->tt = LUA_TLIGHTUSERDATA;
}
inline void setObject(Value* v, GCObject* o) {
    v->gc = o;
    v->tt = o->tt;
}

// Strings are interned: equal contents are one object. The bytes follow the header, with a zero after them.
struct TString : GCObject {
    size_t len;
    uint32_t hash;
    char* data() { return reinterpret_cast<char*>(this + 1); }
    const char* data() const { return reinterpret_cast<const char*>(this + 1); }
};

struct Table;

// Full userdata: the block follows the header, which is padded so that the block suits any C type.
struct alignas(std::max_align_t) Udata : GCObject {
    Table* metatable;
    size_t len;
    void* data() { return this + 1; }
};

struct Node {
    Value val;
    Value key;
    Node* next; // the next node of the same main position
};

struct Table : GCObject {
    uint8_t lsizenode;  // log2 of the hash part's size
    uint8_t absentTags; // bit per fast metamethod known to be missing from this table, used as a metatable
    int sizearray;
    Table* metatable;
    Value* array;
    Node* node;
    Node* lastfree;   // every node above it is in use
    GCObject* gclist; // the collector's list of tables still to traverse
};

struct Closure : GCObject {
    bool isC;
    uint8_t nupvalues;
    GCObject* gclist;
};

struct CClosure : Closure {
    lua_CFunction f;
    Value* upvalues() { return reinterpret_cast<Value*>(this + 1); }
};

inline TString* asString(const Value* v) { return static_cast<TString*>(v->gc); }
inline Table* asTable(const Value* v) { return static_cast<Table*>(v->gc); }
inline Udata* asUdata(const Value* v) { return static_cast<Udata*>(v->gc); }
inline Closure* asClosure(const Value* v) { return static_cast<Closure*>(v->gc); }
inline lua_State* asThread(const Value* v);

inline const char* stringText(const Value* v) { return asString(v)->data(); }

// Raw equality: numbers by value, the rest by identity (strings are interned).
inline bool rawEqual(const Value* a, const Value* b) {
    if (a->tt != b->tt) {
        return false;
    }
    switch (a->tt) {
    case LUA_TNIL:
        return true;
    case LUA_TNUMBER:
        return a->n == b->n;
    case LUA_TBOOLEAN:
        return a->b == b->b;
    case LUA_TLIGHTUSERDATA:
        return a->p == b->p;
    default:
        return a->gc == b->gc;
    }
}

extern const Value kNilValue;

} // namespace wrn::lua50
