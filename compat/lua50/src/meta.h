// Metamethods and the operations that may run them.
#pragma once

#include "state.h"

namespace wrn::lua50 {

Table* metatableOf(const Value* v);
// The metamethod of an object, nil when it has none.
const Value* objectTM(lua_State* L, const Value* o, TagMethod event);
// For the events up to kTmEq: remembers in the metatable that the event is absent.
const Value* fastTM(lua_State* L, Table* mt, TagMethod event);

// `t` is only read before anything runs, so that an error can name where it came from.
void getTable(lua_State* L, const Value* t, const Value* key, Value* result);
void setTable(lua_State* L, const Value* t, const Value* key, const Value* val);
bool equalValues(lua_State* L, const Value* a, const Value* b);
bool lessThan(lua_State* L, const Value* a, const Value* b);

// Joins the `total` values ending at stack slot `last` (an offset from the stack) into the first of them.
void concatValues(lua_State* L, int total, ptrdiff_t last);

// Calls f(p1, p2) and returns its first result.
Value callTM(lua_State* L, const Value* f, const Value* p1, const Value* p2);

} // namespace wrn::lua50
