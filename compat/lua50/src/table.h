// Tables: an array part for the keys 1..sizearray and a hash part for the rest.
#pragma once

#include "state.h"

namespace wrn::lua50 {

Table* newTable(lua_State* L, int narray, int lnhash);
void freeTable(lua_State* L, Table* t);

const Value* tableGet(Table* t, const Value* key);
const Value* tableGetInt(Table* t, int key);
const Value* tableGetString(Table* t, TString* key);
// The slot for `key`, made when absent; raises "table index is nil" / "table index is NaN".
Value* tableSet(lua_State* L, Table* t, const Value* key);
Value* tableSetInt(lua_State* L, Table* t, int key);
Value* tableSetString(lua_State* L, Table* t, TString* key);

// Steps a traversal: the key in `slot` is replaced by the next key and `slot + 1` gets its value; false at the end.
// `visited`, when given, gets the slots the step went over.
bool tableNext(lua_State* L, Table* t, Value* slot, size_t* visited = nullptr);

inline int sizeNode(const Table* t) { return 1 << t->lsizenode; }

} // namespace wrn::lua50
