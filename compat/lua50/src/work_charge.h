// Work done in C (scanning, copying, comparing and hashing bytes, visiting and moving table slots, pattern steps,
// sort comparisons, calls made from C, forced collections, room for tables) is charged to the thread's count-hook
// countdown as if it were machine instructions, so that a count hook that bounds a run also bounds the libraries.
// Without a count hook nothing is charged.
#pragma once

#include "state.h"

#include <cstddef>

namespace wrn::lua50 {

// What a piece of library work touched.
struct Work {
    size_t bytes = 0; // bytes scanned, copied, compared, mapped or hashed
    size_t slots = 0; // table slots or stack values visited, written or moved
    size_t steps = 0; // pattern items tried at a subject position, comparisons of a sort, pieces added to a buffer
    size_t calls = 0; // functions called from C
};

// The one rule every charge follows, measured so that a unit takes about as long as one machine instruction.
constexpr size_t kBytesPerUnit = 16;
constexpr size_t kUnitsPerSlot = 2;
constexpr size_t kUnitsPerStep = 1;
constexpr size_t kUnitsPerCall = 8;

constexpr size_t unitsOf(const Work& w) {
    return (w.bytes + kBytesPerUnit - 1) / kBytesPerUnit + w.slots * kUnitsPerSlot + w.steps * kUnitsPerStep +
           w.calls * kUnitsPerCall;
}

// Calls the count hook each time the countdown runs out, as the machine does between instructions.
void settleCharge(lua_State* L, size_t units);

inline bool chargesWork(const lua_State* L) { return (L->hookmask & LUA_MASKCOUNT) != 0 && L->basehookcount > 0; }

inline void chargeUnits(lua_State* L, size_t units) {
    if (chargesWork(L)) {
        if (units < static_cast<size_t>(L->hookcount)) {
            L->hookcount -= static_cast<int>(units);
        } else {
            settleCharge(L, units);
        }
    }
}

inline void charge(lua_State* L, const Work& w) { chargeUnits(L, unitsOf(w)); }

// Work counted as it goes and charged once it adds up to a batch, so that counting costs little between two hook
// calls. What is still pending must be settled before the function returns.
class WorkMeter {
public:
    explicit WorkMeter(lua_State* L) : L_(L) {}
    void add(const Work& w) {
        pending_.bytes += w.bytes;
        pending_.slots += w.slots;
        pending_.steps += w.steps;
        pending_.calls += w.calls;
        if (++adds_ >= kBatch || pending_.bytes >= kBatchBytes) {
            settle();
        }
    }
    void settle() {
        Work due = pending_;
        pending_ = {};
        adds_ = 0;
        charge(L_, due);
    }

private:
    static constexpr size_t kBatch = 256;
    static constexpr size_t kBatchBytes = 64 * 1024;
    lua_State* L_;
    Work pending_;
    size_t adds_ = 0;
};

// luaL_getn, charging the slots a search for the first nil visits.
int chargedGetn(lua_State* L, int t);
// lua_next, charging the slots the step went over (the nil ones included).
int chargedNext(lua_State* L, int t);

} // namespace wrn::lua50
