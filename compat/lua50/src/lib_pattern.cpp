/*
 * Matches Lua patterns against a subject by backtracking and pushes the captures as Lua values.
 * matchPattern walks the pattern: single characters, balanced pairs and back-references advance
 * inside its loop, while captures and repeats call it again for the rest of the pattern and undo
 * or retry when that fails. One MatchState carries the subject's end, the captures, the nesting
 * depth and the uncharged steps through these calls. A caller builds it with newMatchState, sets
 * the level to 0 before each starting position, and calls chargeSteps when the search is over,
 * because a last partial batch isn't charged by itself.
 */
#include "lib_pattern.h"

#include "lua50/lauxlib.h"
#include "work_charge.h"

#include <cstring>

namespace wrn::lua50 {

namespace {

// Both markers are negative, so neither can be mistaken for the length of a closed capture, which
// may be 0.
constexpr ptrdiff_t kCapUnfinished = -1;
constexpr ptrdiff_t kCapPosition = -2;

// Character classes of the C locale, independent of the process's locale.
bool isLower(int c) { return c >= 'a' && c <= 'z'; }
bool isUpper(int c) { return c >= 'A' && c <= 'Z'; }
bool isAlpha(int c) { return isLower(c) || isUpper(c); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isCntrl(int c) { return c < 32 || c == 127; }
bool isPunct(int c) { return c > 32 && c < 127 && !isAlpha(c) && !isDigit(c); }
bool isXDigit(int c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int toLower(int c) { return isUpper(c) ? c + ('a' - 'A') : c; }

// An upper-case class letter negates the class: for '7' and 'D' the digit test is true, so the
// answer is false.
bool matchClass(int c, int cl) {
    bool result;
    switch (toLower(cl)) {
    case 'a':
        result = isAlpha(c);
        break;
    case 'c':
        result = isCntrl(c);
        break;
    case 'd':
        result = isDigit(c);
        break;
    case 'l':
        result = isLower(c);
        break;
    case 'p':
        result = isPunct(c);
        break;
    case 's':
        result = isSpace(c);
        break;
    case 'u':
        result = isUpper(c);
        break;
    case 'w':
        result = isAlpha(c) || isDigit(c);
        break;
    case 'x':
        result = isXDigit(c);
        break;
    case 'z':
        result = c == 0;
        break;
    default:
        return cl == c; // %f, %. and the like stand for the character itself
    }
    return isUpper(cl) ? !result : result;
}

// Bytes from 128 up must not turn negative where char is signed, or ranges in sets would compare
// wrongly.
int byteAt(const char* p) { return static_cast<unsigned char>(*p); }

// Steps are charged in batches, so that counting costs little while no hook is hit.
constexpr size_t kStepBatch = 1024;

void countStep(MatchState* ms) {
    // Sets, back-references and captures add several steps at once, so the count can jump past the
    // batch size; hence >= rather than ==.
    if (++ms->steps >= kStepBatch) {
        chargeSteps(ms);
    }
}

// Ties the depth count to the scope of a matchPattern call, so that each of its many returns gives
// the level back.
struct DepthGuard {
    explicit DepthGuard(MatchState* state) : ms(state) {
        if (++ms->depth > kMaxMatchDepth) {
            luaL_error(ms->L, "pattern too complex");
        }
    }
    ~DepthGuard() { --ms->depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    MatchState* ms;
};

// `p` is at '[' and `ec` at the closing ']'.
bool matchBracketClass(int c, const char* p, const char* ec) {
    // `found` is the answer for a hit: true for a plain set, false after '^'. Falling through
    // without a hit gives the opposite.
    bool found = true;
    if (p[1] == '^') {
        found = false;
        ++p;
    }
    while (++p < ec) {
        if (*p == '%') {
            ++p;
            if (matchClass(c, byteAt(p))) {
                return found;
            }
        } else if (p[1] == '-' && p + 2 < ec) {
            p += 2;
            if (byteAt(p - 2) <= c && c <= byteAt(p)) {
                return found;
            }
        } else if (byteAt(p) == c) {
            return found;
        }
    }
    return !found;
}

// The end of the single-character item at `p`.
const char* classEnd(MatchState* ms, const char* p) {
    char c = *p++;
    if (c == '%') {
        if (p >= ms->patternEnd) {
            luaL_error(ms->L, "malformed pattern (ends with `%%')");
        }
        return p + 1;
    }
    if (c == '[') {
        if (*p == '^') {
            ++p;
        }
        do { // a ']' right after '[' or '[^' is part of the set
            if (p >= ms->patternEnd) {
                luaL_error(ms->L, "malformed pattern (missing `]')");
            }
            // Skips the escaped character, so that the ']' in "[%]]" doesn't close the set.
            if (*(p++) == '%' && p < ms->patternEnd) {
                ++p;
            }
        } while (p >= ms->patternEnd || *p != ']');
        return p + 1;
    }
    return p;
}

bool singleMatch(int c, const char* p, const char* ep) {
    switch (*p) {
    case '.':
        return true;
    case '%':
        return matchClass(c, byteAt(p + 1));
    case '[':
        // `ep` is one past the item, so ep - 1 is the closing ']'.
        return matchBracketClass(c, p, ep - 1);
    default:
        return byteAt(p) == c;
    }
}

// A set is read byte by byte at each test: a long one costs its bytes at the rule's rate.
void chargeSet(MatchState* ms, const char* p, const char* ep) {
    if (*p == '[') {
        ms->steps += static_cast<size_t>(ep - p) / kBytesPerUnit;
    }
}

bool itemMatchesAt(MatchState* ms, const char* s, const char* p, const char* ep) {
    chargeSet(ms, p, ep);
    // The end is tested by pointer, not by a zero byte, since a subject may contain zeros.
    return s < ms->subjectEnd && singleMatch(byteAt(s), p, ep);
}

const char* matchBalance(MatchState* ms, const char* s, const char* p) {
    if (p + 1 >= ms->patternEnd) {
        luaL_error(ms->L, "unbalanced pattern");
    }
    if (s >= ms->subjectEnd || *s != *p) {
        return nullptr;
    }
    char open = p[0];
    char close = p[1];
    int depth = 1;
    while (++s < ms->subjectEnd) {
        countStep(ms);
        // The closing character is tested first, so when both are the same the second one ends the
        // match. With "()" on "(a(b)c)d" the depth goes 1, 2, 1, 0 and the match ends before 'd'.
        if (*s == close) {
            if (--depth == 0) {
                return s + 1;
            }
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// Takes as many items as it can, then gives them back one at a time until the rest of the pattern,
// after the repeat sign at `ep`, matches. For ".*b" on "abab" it takes 4 and succeeds after giving
// back 1. Zero items is a valid outcome.
const char* maxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    ptrdiff_t i = 0;
    while (itemMatchesAt(ms, s + i, p, ep)) {
        countStep(ms);
        ++i;
    }
    for (; i >= 0; --i) {
        if (const char* res = matchPattern(ms, s + i, ep + 1)) {
            return res;
        }
    }
    return nullptr;
}

// Tries the rest of the pattern first and takes one more item only when that fails, so the
// shortest repeat wins. Steps are counted by the matchPattern call in each round.
const char* minExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    while (true) {
        if (const char* res = matchPattern(ms, s, ep + 1)) {
            return res;
        }
        if (!itemMatchesAt(ms, s, p, ep)) {
            return nullptr;
        }
        ++s;
    }
}

const char* startCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what) {
    if (ms->level >= kMaxCaptures) {
        luaL_error(ms->L, "too many captures");
    }
    ms->capture[ms->level].init = s;
    ms->capture[ms->level].len = what;
    ++ms->level;
    const char* res = matchPattern(ms, s, p);
    if (res == nullptr) {
        // The rest failed, so the slot is freed for whichever alternative the caller tries next.
        --ms->level;
    }
    return res;
}

const char* endCapture(MatchState* ms, const char* s, const char* p) {
    int open = -1;
    // Searches from the newest capture down, so a ')' closes the innermost one still open.
    for (int i = ms->level - 1; i >= 0; --i) {
        if (ms->capture[i].len == kCapUnfinished) {
            open = i;
            break;
        }
    }
    if (open < 0) {
        luaL_error(ms->L, "invalid pattern capture");
    }
    ms->capture[open].len = s - ms->capture[open].init;
    const char* res = matchPattern(ms, s, p);
    if (res == nullptr) {
        // Reopened on failure, so that a retry with another repeat count can close it elsewhere.
        ms->capture[open].len = kCapUnfinished;
    }
    return res;
}

int checkCapture(MatchState* ms, int l) {
    // The digit character becomes a zero-based index: '1' gives 0, and '0' gives -1, which is
    // rejected. A capture can't be referred to while it is still open.
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished) {
        luaL_error(ms->L, "invalid capture index");
    }
    return l;
}

const char* matchCapture(MatchState* ms, const char* s, int l) {
    l = checkCapture(ms, l);
    size_t len = static_cast<size_t>(ms->capture[l].len);
    ms->steps += len / kBytesPerUnit; // the bytes compared, as steps at the rule's rate
    // The length is compared first, so memcmp never reads past the subject's end.
    if (static_cast<size_t>(ms->subjectEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0) {
        return s + len;
    }
    return nullptr;
}

} // namespace

// The state keeps pointers into both strings, so they must stay alive and in place while it is
// used. The capture slots start unset; `level` tells how many are valid.
MatchState newMatchState(lua_State* L, const char* subject, size_t subjectLen, const char* pattern) {
    MatchState ms;
    ms.subject = subject;
    ms.subjectEnd = subject + subjectLen;
    ms.patternEnd = pattern + std::strlen(pattern);
    ms.L = L;
    return ms;
}

void chargeSteps(MatchState* ms) {
    size_t steps = ms->steps;
    // Cleared before the call, so the same steps can't be charged twice even if charge doesn't
    // return.
    ms->steps = 0;
    charge(ms->L, Work{.steps = steps});
}

// Loops over plain items instead of recursing, so a long literal pattern adds no depth; captures
// and repeats do recurse and count towards kMaxMatchDepth.
const char* matchPattern(MatchState* ms, const char* s, const char* p) {
    DepthGuard guard(ms);
    while (true) {
        countStep(ms);
        if (p >= ms->patternEnd) {
            return s;
        }
        switch (*p) {
        case '(':
            if (p[1] == ')') {
                return startCapture(ms, s, p + 2, kCapPosition);
            }
            return startCapture(ms, s, p + 1, kCapUnfinished);
        case ')':
            return endCapture(ms, s, p + 1);
        case '%':
            if (p[1] == 'b') {
                s = matchBalance(ms, s, p + 2);
                if (s == nullptr) {
                    return nullptr;
                }
                // Skips '%', 'b' and the two delimiters.
                p += 4;
                continue;
            }
            if (isDigit(byteAt(p + 1))) {
                s = matchCapture(ms, s, byteAt(p + 1));
                if (s == nullptr) {
                    return nullptr;
                }
                p += 2;
                continue;
            }
            break;
        case '$':
            // '$' is an anchor only as the pattern's last character; elsewhere it falls through
            // and matches itself.
            if (p + 1 == ms->patternEnd) {
                return s == ms->subjectEnd ? s : nullptr;
            }
            break;
        default:
            break;
        }
        const char* ep = classEnd(ms, p);
        chargeSet(ms, p, ep); // found its end
        bool m = itemMatchesAt(ms, s, p, ep);
        // At the pattern's end this reads the terminating zero, which takes the default branch.
        switch (*ep) {
        case '?':
            if (m) {
                // Tries with the item first. If the rest then fails, the loop goes on without it:
                // "a?ab" on "ab" first takes the 'a', fails on 'b', and matches with the item left
                // out.
                if (const char* res = matchPattern(ms, s + 1, ep + 1)) {
                    return res;
                }
            }
            p = ep + 1;
            continue;
        case '*':
            return maxExpand(ms, s, p, ep);
        case '+':
            // The one required item is already matched, so the expansion starts behind it and may
            // add none.
            return m ? maxExpand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return minExpand(ms, s, p, ep);
        default:
            if (!m) {
                return nullptr;
            }
            ++s;
            p = ep;
            continue;
        }
    }
}

void pushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
    if (i >= ms->level) {
        // Without captures, index 0 stands for the whole match; a higher index is an error.
        if (i != 0) {
            luaL_error(ms->L, "invalid capture index");
        }
        lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));
        return;
    }
    ptrdiff_t len = ms->capture[i].len;
    if (len == kCapUnfinished) {
        luaL_error(ms->L, "unfinished capture");
    }
    if (len == kCapPosition) {
        // Positions count from 1: a capture two bytes into the subject gives 3.
        lua_pushnumber(ms->L, static_cast<lua_Number>(ms->capture[i].init - ms->subject + 1));
        return;
    }
    ms->steps += static_cast<size_t>(len) / kBytesPerUnit; // the bytes copied, as steps at the rule's rate
    lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(len));
}

int pushCaptures(MatchState* ms, const char* s, const char* e) {
    // A null `s` suppresses the whole match, for a caller such as string.find that has already
    // pushed its bounds.
    int n = (ms->level == 0 && s != nullptr) ? 1 : ms->level;
    luaL_checkstack(ms->L, n, "too many captures");
    for (int i = 0; i < n; ++i) {
        pushOneCapture(ms, i, s, e);
    }
    return n;
}

} // namespace wrn::lua50
