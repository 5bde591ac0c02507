// The table library: sizes by getn/setn (a field n, else the size setn recorded, else the first nil), so that
// insert, remove, concat and sort all follow a size a script set.
#include "lua50/lauxlib.h"
#include "lua50/lualib.h"
#include "work_charge.h"

using namespace wrn::lua50;

namespace {

int tabGetn(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_pushnumber(L, chargedGetn(L, 1));
    return 1;
}

int tabSetn(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_setn(L, 1, luaL_checkint(L, 2));
    return 0;
}

int tabInsert(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    int n = chargedGetn(L, 1) + 1;
    int pos;
    if (lua_gettop(L) == 2) {
        pos = n;
    } else {
        pos = luaL_checkint(L, 2);
        if (pos > n) {
            n = pos; // inserting past the end grows the size to the new position
        }
        lua_settop(L, 3);
    }
    luaL_setn(L, 1, n);
    // Charged before the move, so that a limit stops a huge one before it starts.
    charge(L, Work{.slots = pos < n ? static_cast<size_t>(n) - static_cast<size_t>(pos) : 0});
    for (int i = n; i > pos; --i) {
        lua_rawgeti(L, 1, i - 1);
        lua_rawseti(L, 1, i);
    }
    lua_rawseti(L, 1, pos);
    return 0;
}

int tabRemove(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    int n = chargedGetn(L, 1);
    int pos = luaL_optint(L, 2, n);
    if (n <= 0) {
        return 0;
    }
    luaL_setn(L, 1, n - 1);
    charge(L, Work{.slots = pos < n ? static_cast<size_t>(n) - static_cast<size_t>(pos) : 0});
    lua_rawgeti(L, 1, pos);
    for (; pos < n; ++pos) {
        lua_rawgeti(L, 1, pos + 1);
        lua_rawseti(L, 1, pos);
    }
    lua_pushnil(L);
    lua_rawseti(L, 1, n);
    return 1;
}

int tabConcat(lua_State* L) {
    size_t sepLen;
    const char* sep = luaL_optlstring(L, 2, "", &sepLen);
    luaL_checktype(L, 1, LUA_TTABLE);
    int i = luaL_optint(L, 3, 1);
    int last = luaL_optint(L, 4, 0);
    if (last == 0) {
        last = chargedGetn(L, 1);
    }
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    WorkMeter meter(L);
    for (; i <= last; ++i) {
        lua_rawgeti(L, 1, i);
        luaL_argcheck(L, lua_isstring(L, -1), 1, "table contains non-strings");
        meter.add(Work{.bytes = lua_strlen(L, -1) + sepLen, .slots = 1});
        luaL_addvalue(&b);
        if (i != last) {
            luaL_addlstring(&b, sep, sepLen);
        }
    }
    luaL_pushresult(&b);
    meter.settle();
    return 1;
}

int tabForeach(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    WorkMeter meter(L);
    lua_pushnil(L);
    while (chargedNext(L, 1)) {
        meter.add(Work{.calls = 1});
        lua_pushvalue(L, 2);
        lua_pushvalue(L, -3);
        lua_pushvalue(L, -3);
        lua_call(L, 2, 1);
        if (!lua_isnil(L, -1)) {
            return 1;
        }
        lua_pop(L, 2); // the result and the value; the key stays for the next step
    }
    meter.settle();
    return 0;
}

int tabForeachi(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    int n = chargedGetn(L, 1);
    WorkMeter meter(L);
    for (int i = 1; i <= n; ++i) {
        meter.add(Work{.slots = 1, .calls = 1});
        lua_pushvalue(L, 2);
        lua_pushnumber(L, i);
        lua_rawgeti(L, 1, i);
        lua_call(L, 2, 1);
        if (!lua_isnil(L, -1)) {
            return 1;
        }
        lua_pop(L, 1);
    }
    meter.settle();
    return 0;
}

// Sorting: the array stays in the table, read and written raw; values being compared sit on the stack.

void setBoth(lua_State* L, int i, int j) {
    lua_rawseti(L, 1, i);
    lua_rawseti(L, 1, j);
}

struct Sorter {
    lua_State* L;
    WorkMeter meter{L};
};

// a < b for the values at the two stack indices, by the comparator at 2 when there is one.
bool sortLess(Sorter& sorter, int a, int b) {
    lua_State* L = sorter.L;
    // A comparison, and the two slots its values were read from.
    if (lua_isnil(L, 2)) {
        sorter.meter.add(Work{.slots = 2, .steps = 1});
        return lua_lessthan(L, a, b) != 0;
    }
    sorter.meter.add(Work{.slots = 2, .steps = 1, .calls = 1});
    lua_pushvalue(L, 2);
    lua_pushvalue(L, a - 1);
    lua_pushvalue(L, b - 2);
    lua_call(L, 2, 1);
    bool less = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return less;
}

[[noreturn]] void badOrder(lua_State* L) { luaL_error(L, "invalid order function for sorting"); }

// Quicksort with the median of three as pivot; recursion only into the smaller part.
void sortRange(Sorter& sorter, int lo, int up) {
    lua_State* L = sorter.L;
    while (lo < up) {
        lua_rawgeti(L, 1, lo);
        lua_rawgeti(L, 1, up);
        if (sortLess(sorter, -1, -2)) {
            setBoth(L, lo, up);
        } else {
            lua_pop(L, 2);
        }
        if (up - lo == 1) {
            break;
        }
        int i = lo + (up - lo) / 2;
        lua_rawgeti(L, 1, i);
        lua_rawgeti(L, 1, lo);
        if (sortLess(sorter, -2, -1)) {
            setBoth(L, i, lo);
        } else {
            lua_pop(L, 1);
            lua_rawgeti(L, 1, up);
            if (sortLess(sorter, -1, -2)) {
                setBoth(L, i, up);
            } else {
                lua_pop(L, 2);
            }
        }
        if (up - lo == 2) {
            break;
        }
        // The pivot goes to up - 1 and stays on the stack while the two ends close in.
        lua_rawgeti(L, 1, i);
        lua_pushvalue(L, -1);
        lua_rawgeti(L, 1, up - 1);
        setBoth(L, i, up - 1);
        i = lo;
        int j = up - 1;
        while (true) {
            lua_rawgeti(L, 1, ++i);
            while (sortLess(sorter, -1, -2)) {
                if (i > up) {
                    badOrder(L);
                }
                lua_pop(L, 1);
                lua_rawgeti(L, 1, ++i);
            }
            lua_rawgeti(L, 1, --j);
            while (sortLess(sorter, -3, -1)) {
                if (j < lo) {
                    badOrder(L);
                }
                lua_pop(L, 1);
                lua_rawgeti(L, 1, --j);
            }
            if (j < i) {
                lua_pop(L, 3);
                break;
            }
            setBoth(L, i, j);
        }
        lua_rawgeti(L, 1, up - 1);
        lua_rawgeti(L, 1, i);
        setBoth(L, up - 1, i);
        if (i - lo < up - i) {
            sortRange(sorter, lo, i - 1);
            lo = i + 1;
        } else {
            sortRange(sorter, i + 1, up);
            up = i - 1;
        }
    }
}

int tabSort(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    int n = chargedGetn(L, 1);
    luaL_checkstack(L, 40, "");
    if (!lua_isnoneornil(L, 2)) {
        luaL_checktype(L, 2, LUA_TFUNCTION);
    }
    lua_settop(L, 2);
    Sorter sorter{L};
    sortRange(sorter, 1, n);
    sorter.meter.settle();
    return 0;
}

const luaL_reg kTableFunctions[] = {
    {"concat", tabConcat}, {"foreach", tabForeach}, {"foreachi", tabForeachi}, {"getn", tabGetn},  {"setn", tabSetn},
    {"sort", tabSort},     {"insert", tabInsert},   {"remove", tabRemove},     {nullptr, nullptr},
};

} // namespace

int luaopen_table(lua_State* L) {
    luaL_openlib(L, LUA_TABLIBNAME, kTableFunctions, 0);
    return 1;
}
