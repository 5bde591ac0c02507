// The string library: 5.0's functions, with gfind for iteration and no table replacement in gsub.
#include "lib_string.h"
#include "lib_pattern.h"
#include "lua50/lauxlib.h"
#include "lua50/lualib.h"
#include "memory.h"
#include "work_charge.h"

#include <algorithm>
#include <cstring>

using namespace wrn::lua50;

namespace {

// A position from the front (1 up) or from the end (-1 down); 0 and positions before the start give 0.
ptrdiff_t relativePosition(ptrdiff_t pos, size_t len) {
    if (pos >= 0) {
        return pos;
    }
    if (static_cast<size_t>(-pos) > len) {
        return 0;
    }
    return static_cast<ptrdiff_t>(len) + pos + 1;
}

// rep charges its whole result (up to this) before building it, so that a limit stops a huge one before any copying.
constexpr size_t kMaxUpfrontCharge = size_t(1) << 30; // no longer result fits a state's memory anyway

int strLen(lua_State* L) {
    size_t len;
    luaL_checklstring(L, 1, &len);
    lua_pushnumber(L, static_cast<lua_Number>(len));
    return 1;
}

int strSub(lua_State* L) {
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    ptrdiff_t start = relativePosition(luaL_checklong(L, 2), len);
    ptrdiff_t end = relativePosition(luaL_optlong(L, 3, -1), len);
    if (start < 1) {
        start = 1;
    }
    if (end > static_cast<ptrdiff_t>(len)) {
        end = static_cast<ptrdiff_t>(len);
    }
    if (start <= end) {
        charge(L, Work{.bytes = static_cast<size_t>(end - start + 1)});
        lua_pushlstring(L, s + start - 1, static_cast<size_t>(end - start + 1));
    } else {
        lua_pushliteral(L, "");
    }
    return 1;
}

// Byte by byte in the C locale: only ASCII letters change. The copy is made in the state's scratch buffer.
template <char From, char To> int strMapCase(lua_State* L) {
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    charge(L, Work{.bytes = 2 * len}); // mapped, then copied into the result
    char* out = reserveBuffer(L, len);
    for (size_t i = 0; i < len; ++i) {
        char c = s[i];
        out[i] = c >= From && c <= From + 25 ? static_cast<char>(c - From + To) : c;
    }
    lua_pushlstring(L, out, len);
    return 1;
}

int strRep(lua_State* L) {
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    int n = luaL_checkint(L, 2);
    size_t total = n > 0 ? len * static_cast<size_t>(n) : 0;
    if (total == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    charge(L, Work{.bytes = 2 * (total < kMaxUpfrontCharge ? total : kMaxUpfrontCharge)}); // built, then copied
    // The text once, then what is built so far doubled until it is whole: copying costs the bytes alone.
    char* out = reserveBuffer(L, total);
    std::memcpy(out, s, len);
    for (size_t built = len; built < total; built *= 2) {
        std::memcpy(out + built, out, std::min(built, total - built));
    }
    lua_pushlstring(L, out, total);
    return 1;
}

// One value only: 5.0's byte takes no range.
int strByte(lua_State* L) {
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    ptrdiff_t pos = relativePosition(luaL_optlong(L, 2, 1), len);
    if (pos <= 0 || static_cast<size_t>(pos) > len) {
        return 0;
    }
    lua_pushnumber(L, static_cast<unsigned char>(s[pos - 1]));
    return 1;
}

int strChar(lua_State* L) {
    int n = lua_gettop(L);
    charge(L, Work{.bytes = static_cast<size_t>(n), .slots = static_cast<size_t>(n)});
    char* out = reserveBuffer(L, static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        int c = luaL_checkint(L, i);
        luaL_argcheck(L, static_cast<unsigned char>(c) == c, i, "invalid value");
        out[i - 1] = static_cast<char>(c);
    }
    lua_pushlstring(L, out, static_cast<size_t>(n));
    return 1;
}

int addDumped(lua_State*, const void* bytes, size_t size, void* buffer) {
    luaL_addlstring(static_cast<luaL_Buffer*>(buffer), static_cast<const char*>(bytes), size);
    return 0;
}

// The dump is built in a buffer of the state's strings, above the function it dumps.
int strDump(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 1);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    if (!lua_dump(L, addDumped, &b)) {
        luaL_error(L, "unable to dump given function");
    }
    luaL_pushresult(&b);
    charge(L, Work{.bytes = lua_strlen(L, -1)});
    return 1;
}

// How many bytes of `a` and `b` agree from the start, compared in blocks that double from 16 bytes, each block's bytes
// charged: a short agreement costs little, a long one is charged by what it compared.
size_t agreeingBytes(WorkMeter& meter, const char* a, const char* b, size_t len) {
    size_t same = 0;
    for (size_t block = 16; same < len; block *= 2) {
        size_t n = std::min(block, len - same);
        meter.add(Work{.bytes = n});
        if (std::memcmp(a + same, b + same, n) != 0) {
            while (a[same] == b[same]) {
                ++same;
            }
            return same;
        }
        same += n;
    }
    return same;
}

// Each place where the first byte occurs is a step; the bytes scanned for it and compared after it are charged.
const char* findPlain(WorkMeter& meter, const char* s, size_t len, const char* p, size_t plen) {
    if (plen == 0) {
        return s;
    }
    if (plen > len) {
        return nullptr;
    }
    const char* last = s + (len - plen);
    while (s <= last) {
        const char* hit = static_cast<const char*>(std::memchr(s, *p, static_cast<size_t>(last - s) + 1));
        meter.add(Work{.bytes = static_cast<size_t>((hit != nullptr ? hit + 1 : last + 1) - s), .steps = 1});
        if (hit == nullptr) {
            return nullptr;
        }
        if (agreeingBytes(meter, hit + 1, p + 1, plen - 1) == plen - 1) {
            return hit;
        }
        s = hit + 1;
    }
    return nullptr;
}

int strFind(lua_State* L) {
    size_t len;
    size_t plen;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* p = luaL_checklstring(L, 2, &plen);
    ptrdiff_t init = relativePosition(luaL_optlong(L, 3, 1), len) - 1;
    if (init < 0) {
        init = 0;
    } else if (static_cast<size_t>(init) > len) {
        init = static_cast<ptrdiff_t>(len);
    }
    if (lua_toboolean(L, 4) || std::strpbrk(p, "^$*+?.([%-") == nullptr) {
        WorkMeter meter(L);
        const char* found = findPlain(meter, s + init, len - static_cast<size_t>(init), p, plen);
        meter.settle();
        if (found != nullptr) {
            lua_pushnumber(L, static_cast<lua_Number>(found - s + 1));
            lua_pushnumber(L, static_cast<lua_Number>(found - s + static_cast<ptrdiff_t>(plen)));
            return 2;
        }
        lua_pushnil(L);
        return 1;
    }
    MatchState ms = newMatchState(L, s, len, p);
    bool anchored = *p == '^';
    if (anchored) {
        ++p;
    }
    const char* start = s + init;
    do {
        ms.level = 0;
        if (const char* e = matchPattern(&ms, start, p)) {
            chargeSteps(&ms);
            lua_pushnumber(L, static_cast<lua_Number>(start - s + 1));
            lua_pushnumber(L, static_cast<lua_Number>(e - s));
            return pushCaptures(&ms, nullptr, nullptr) + 2;
        }
    } while (start++ < ms.subjectEnd && !anchored);
    chargeSteps(&ms);
    lua_pushnil(L);
    return 1;
}

// The iterator gfind hands out: upvalues are the subject, the pattern and the position to go on from.
int gfindStep(lua_State* L) {
    size_t len;
    const char* s = lua_tostring(L, lua_upvalueindex(1));
    len = lua_strlen(L, lua_upvalueindex(1));
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    MatchState ms = newMatchState(L, s, len, p);
    for (const char* src = s + static_cast<size_t>(lua_tonumber(L, lua_upvalueindex(3))); src <= ms.subjectEnd; ++src) {
        ms.level = 0;
        if (const char* e = matchPattern(&ms, src, p)) {
            ptrdiff_t next = e - s;
            if (e == src) {
                ++next; // an empty match moves on by one
            }
            chargeSteps(&ms);
            lua_pushnumber(L, static_cast<lua_Number>(next));
            lua_replace(L, lua_upvalueindex(3));
            return pushCaptures(&ms, src, e);
        }
    }
    chargeSteps(&ms);
    return 0;
}

int strGfind(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushnumber(L, 0);
    lua_pushcclosure(L, gfindStep, 3);
    return 1;
}

// Answers the bytes added.
size_t addStringReplacement(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* L = ms->L;
    size_t added = 0;
    size_t len;
    const char* repl = lua_tostring(L, 3);
    len = lua_strlen(L, 3);
    for (size_t i = 0; i < len; ++i) {
        if (repl[i] != '%') {
            luaL_putchar(b, repl[i]);
            ++added;
            continue;
        }
        ++i; // past the end this reads the terminating zero, as 5.0 does
        char c = repl[i];
        if (c < '0' || c > '9') {
            luaL_putchar(b, c);
            ++added;
            continue;
        }
        // %0, and %1 without captures, are errors in 5.0.
        int index = c - '1';
        if (index < 0 || index >= ms->level) {
            luaL_error(L, "invalid capture index");
        }
        pushOneCapture(ms, index, s, e);
        added += lua_strlen(L, -1);
        luaL_addvalue(b);
    }
    return added;
}

// Answers the bytes added.
size_t addReplacement(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* L = ms->L;
    if (lua_isstring(L, 3)) {
        return addStringReplacement(ms, b, s, e);
    }
    lua_pushvalue(L, 3);
    int n = pushCaptures(ms, s, e);
    ms->steps += kUnitsPerCall / kUnitsPerStep;
    lua_call(L, n, 1);
    if (!lua_isstring(L, -1)) {
        lua_pop(L, 1); // anything else, nil and false included, deletes the match
        return 0;
    }
    size_t added = lua_strlen(L, -1);
    luaL_addvalue(b);
    return added;
}

int strGsub(lua_State* L) {
    size_t len;
    const char* src = luaL_checklstring(L, 1, &len);
    const char* p = luaL_checkstring(L, 2);
    luaL_argcheck(L, lua_gettop(L) >= 3 && (lua_isstring(L, 3) || lua_isfunction(L, 3)), 3,
                  "string or function expected");
    int maxN = luaL_optint(L, 4, static_cast<int>(len + 1));
    bool anchored = *p == '^';
    if (anchored) {
        ++p;
    }
    MatchState ms = newMatchState(L, src, len, p);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    int n = 0;
    WorkMeter meter(L); // the bytes the result gets
    while (n < maxN) {
        ms.level = 0;
        const char* e = matchPattern(&ms, src, p);
        if (e != nullptr) {
            ++n;
            meter.add(Work{.bytes = addReplacement(&ms, &b, src, e)});
        }
        if (e != nullptr && e > src) {
            src = e;
        } else if (src < ms.subjectEnd) {
            luaL_putchar(&b, *src++);
            meter.add(Work{.bytes = 1});
        } else {
            break;
        }
        if (anchored) {
            break;
        }
    }
    luaL_addlstring(&b, src, static_cast<size_t>(ms.subjectEnd - src));
    luaL_pushresult(&b);
    chargeSteps(&ms);
    meter.add(Work{.bytes = static_cast<size_t>(ms.subjectEnd - src)});
    meter.settle();
    lua_pushnumber(L, n);
    return 2;
}

const luaL_reg kStringFunctions[] = {
    {"len", strLen},
    {"sub", strSub},
    {"lower", strMapCase<'A', 'a'>},
    {"upper", strMapCase<'a', 'A'>},
    {"char", strChar},
    {"rep", strRep},
    {"byte", strByte},
    {"format", stringFormat},
    {"dump", strDump},
    {"find", strFind},
    {"gfind", strGfind},
    {"gsub", strGsub},
    {nullptr, nullptr},
};

} // namespace

int luaopen_string(lua_State* L) {
    luaL_openlib(L, LUA_STRLIBNAME, kStringFunctions, 0);
    return 1;
}
