// Work done in C (pattern matching, building strings, sorting, forced collections, room for tables) charged to the
// thread's count-hook countdown as if it were machine instructions, so that a count hook that bounds a run also bounds
// the libraries. Without a count hook nothing is charged.
#pragma once

#include "state.h"

#include <cstddef>

namespace wrn::lua50 {

// The charge rates: one unit is one instruction's worth of countdown.
constexpr size_t kPatternStepsPerUnit = 1; // a step: one pattern item tried at one subject position
constexpr size_t kBytesPerUnit = 64;       // bytes a string function produces
constexpr size_t kComparisonsPerUnit = 1;  // comparisons table.sort makes in C
constexpr size_t kMarkedBytesPerUnit = 64; // bytes marked by a collection a script forces
constexpr size_t kTableSlotsPerUnit = 4;   // array slots and hash nodes a table constructor's hints make

// Calls the count hook each time the countdown runs out, as the machine does between instructions.
void settleCharge(lua_State* L, size_t units);

inline bool chargesWork(const lua_State* L) { return (L->hookmask & LUA_MASKCOUNT) != 0 && L->basehookcount > 0; }

inline void chargeWork(lua_State* L, size_t units) {
    if (chargesWork(L)) {
        if (units < static_cast<size_t>(L->hookcount)) {
            L->hookcount -= static_cast<int>(units);
        } else {
            settleCharge(L, units);
        }
    }
}

inline void chargeBytes(lua_State* L, size_t bytes) { chargeWork(L, bytes / kBytesPerUnit); }

} // namespace wrn::lua50
