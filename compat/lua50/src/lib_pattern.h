// The pattern matcher behind string.find, gfind and gsub.
#pragma once

#include "lua50/lua.h"

#include <cstddef>

namespace wrn::lua50 {

constexpr int kMaxCaptures = 32;
// Deeper nesting of the matcher is "pattern too complex", before the C stack can run out.
constexpr int kMaxMatchDepth = 200;

struct MatchState {
    const char* subject; // the whole subject, for position captures
    const char* subjectEnd;
    const char* patternEnd; // patterns end at their first zero byte, as in 5.0
    lua_State* L;
    int level = 0;    // captures opened so far
    int depth = 0;    // nested calls of matchPattern
    size_t steps = 0; // steps not yet charged to the count hook
    struct {
        const char* init;
        ptrdiff_t len; // or kCapUnfinished / kCapPosition
    } capture[kMaxCaptures];
};

MatchState newMatchState(lua_State* L, const char* subject, size_t subjectLen, const char* pattern);

// Where a match of `p` starting at `s` ends, or null; captures are left in the state.
const char* matchPattern(MatchState* ms, const char* s, const char* p);

// Charges the steps taken so far to the count hook.
void chargeSteps(MatchState* ms);

// Pushes capture i, or the whole match s..e when there are no captures and i is 0.
void pushOneCapture(MatchState* ms, int i, const char* s, const char* e);
// Pushes every capture (the whole match when there are none, if `s` is given) and answers how many.
int pushCaptures(MatchState* ms, const char* s, const char* e);

} // namespace wrn::lua50
