// The stop-the-world mark-and-sweep collector.
#pragma once

#include "state.h"

namespace wrn::lua50 {

// Gives a new object its header and puts it on the collector's list.
void linkObject(lua_State* L, GCObject* o, int tt);

void collectGarbage(lua_State* L);
inline void checkGC(lua_State* L) {
    if (L->g->totalbytes >= L->g->threshold) {
        collectGarbage(L);
    }
}
// Sets the threshold from the bytes in use, as after a collection.
void resetThreshold(GlobalState* g);

// At close: runs every pending finalizer, then frees every object.
void finalizeAll(lua_State* L);
void freeAll(lua_State* L);

} // namespace wrn::lua50
