// Index translation shared by the API files.
#pragma once

#include "state.h"

namespace wrn::lua50 {

// The slot an index names; &kNilValue (as a pointer the caller must not write through) when there is none.
Value* indexToSlot(lua_State* L, int idx);
inline bool isValidSlot(const Value* v) { return v != &kNilValue; }

inline void pushCopy(lua_State* L, const Value* v) {
    *L->top = *v;
    ++L->top;
}

} // namespace wrn::lua50
