/*
 * Runs small Lua chunks through the base library and compares each outcome with an expected text.
 * A case pairs a source with its result: returned values joined by commas, with strings in double
 * quotes whose inner quotes are not escaped, or a text starting with "error: ". Positions such as
 * [string "N"]:2: count lines within the chunk, so a newline inside a source moves the expected
 * number.
 */
#include "compat/lua50_lib_support.h"

#include <gtest/gtest.h>

namespace {

using wrn::test::LibState;

TEST(Lua50BaseLib, assertAndErrorGiveTheirValuesAndPositions) {
    LibState state;
    state.expectAll({
        {"return assert(1, 'm')", "1"},
        {"return assert('v')", "\"v\""},
        {"\nassert(false, 'm')", "error: [string \"N\"]:2: m"},
        {"assert(nil)", "error: [string \"N\"]:1: assertion failed!"},
        {"assert()", "error: [string \"N\"]:1: bad argument #1 to `assert' (value expected)"},
        {"error('m', 0)", "error: m"},
        {"error('m')", "error: [string \"N\"]:1: m"},
        {"local function f()\n  error('m', 2)\nend\n\nf()", "error: [string \"N\"]:5: m"},
        {"local t = {} local ok, e = pcall(error, t) return ok, e == t", "false, true"},
        {"return pcall(error)", "false, nil"},
        {"return pcall(error, 'x', 0)", "false, \"x\""},
    });
}

// A __metatable field answers in place of the metatable and makes setmetatable refuse, even when
// the new value is nil. The refusal carries a position when the chunk makes the call, but none
// through pcall, because the direct caller is then not a Lua function with a current line.
TEST(Lua50BaseLib, metatablesAndTheirProtection) {
    LibState state;
    state.expectAll({
        {"local mt = {} local t = setmetatable({}, mt) return getmetatable(t) == mt", "true"},
        {"return getmetatable({}), getmetatable(1)", "nil, nil"},
        {"local t = setmetatable({}, {__metatable = 'locked'}) return getmetatable(t)", "\"locked\""},
        {"local t = setmetatable({}, {__metatable = 1})\nsetmetatable(t, {})",
         "error: [string \"N\"]:2: cannot change a protected metatable"},
        {"local t = setmetatable({}, {__metatable = 1}) return pcall(setmetatable, t, nil)",
         "false, \"cannot change a protected metatable\""},
        {"local t = setmetatable({}, {}) setmetatable(t, nil) return getmetatable(t)", "nil"},
        {"setmetatable({}, 1)", "error: [string \"N\"]:1: bad argument #2 to `setmetatable' (nil or table expected)"},
        {"setmetatable(1, {})",
         "error: [string \"N\"]:1: bad argument #1 to `setmetatable' (table expected, got number)"},
        {"local t = {} return setmetatable(t, {}) == t", "true"},
    });
}

// In the case that expects false, g leaves by a tail call, so its frame is gone when f asks for
// level 2 and e is not found. A __fenv field in the environment's metatable makes getfenv hand out
// the field and setfenv refuse; the 1 that ends the refusal case shows that f still reads x from
// its first environment.
TEST(Lua50BaseLib, environmentsOfFunctionsAndLevels) {
    LibState state;
    state.expectAll({
        {"return getfenv(0) == _G, getfenv() == _G, getfenv(print) == _G", "true, true, true"},
        {"local function f() return x end local e = {x = 5} setfenv(f, e) return f(), getfenv(f) == e", "5, true"},
        {"local function f() setfenv(1, {y = 7}) return y end return f()", "7"},
        {"local function f() return getfenv(2) end local e = {} local function g() return f() end "
         "setfenv(g, e) return g() == e",
         "false"},
        {"local f = function() end setfenv(f, setmetatable({}, {__fenv = 'hidden'})) return getfenv(f)", "\"hidden\""},
        {"local function f() return x end setfenv(f, setmetatable({x = 1}, {__fenv = 0})) "
         "local ok, e = pcall(setfenv, f, {x = 2}) return ok, e, f()",
         "false, \"`setfenv' cannot change a protected environment\", 1"},
        {"setfenv(print, {})", "error: [string \"N\"]:1: `setfenv' cannot change environment of given function"},
        {"getfenv(-1)", "error: [string \"N\"]:1: bad argument #1 to `getfenv' (level must be non-negative)"},
        {"getfenv(50)", "error: [string \"N\"]:1: bad argument #1 to `getfenv' (invalid level)"},
        {"setfenv(1, 2)", "error: [string \"N\"]:1: bad argument #2 to `setfenv' (table expected, got number)"},
    });
}

// pairs returns what the global next holds at the time of the call, and ipairs returns itself as
// the iterator, starting from 0. The first case therefore puts next back before it returns. ipairs
// reads without metamethods and stops at the first nil: {1, 2, nil, 4} gives "1122", and an
// __index that answers 1 for every key gives no round at all.
TEST(Lua50BaseLib, traversalHandsOutTheCurrentGlobals) {
    LibState state;
    state.expectAll({
        {"local old = next next = function() end local f = pairs({}) local g = ipairs({}) "
         "local r1, r2, r3 = f == next, f ~= old, g == ipairs next = old return r1, r2, r3",
         "true, true, true"},
        {"local f, t, k = pairs({1}) return f == next, k", "true, nil"},
        {"local f, t, k = ipairs({1}) return f == ipairs, k", "true, 0"},
        {"local s = '' for i, v in ipairs({1, 2, nil, 4}) do s = s .. i .. v end return s", "\"1122\""},
        {"local t = setmetatable({}, {__index = function() return 1 end}) "
         "local n = 0 for i in ipairs(t) do n = n + 1 end return n",
         "0"},
        {"local n = 0 for k, v in pairs({a = 1, b = 2, 3}) do n = n + v end return n", "6"},
        {"return next({}), next({5})", "nil, 1, 5"},
        {"next({}, 'absent')", "error: invalid key for `next'"},
        {"pairs(nil)", "error: [string \"N\"]:1: bad argument #1 to `pairs' (table expected, got nil)"},
    });
}

// A field n decides the count when present: n = 2 cuts three values to two, and n = 3 on an empty
// table gives three nils. Without n the count ends before the first nil, so {1, nil, 3} gives only
// 1.
TEST(Lua50BaseLib, unpackFollowsTheRecordedSize) {
    LibState state;
    state.expectAll({
        {"return unpack({1, 2, 3, n = 2})", "1, 2"},
        {"return unpack({1, 2, 3})", "1, 2, 3"},
        {"return unpack({1, nil, 3})", "1"},
        {"return unpack({})", ""},
        {"return unpack({n = 3})", "nil, nil, nil"},
        {"return unpack({1, n = -1})", ""},
        {"unpack({n = 100000})", "error: [string \"N\"]:1: stack overflow (table too big to unpack)"},
        {"local t = setmetatable({}, {__index = function() return 1 end}) return unpack(t)", ""},
    });
}

// Without a base, hexadecimal text is refused, so a conversion that accepts 0x would fail the
// first case. With a base, letters count on from 10 in either case, so z is 35 in base 36; blanks
// may surround the digits but not split them. A nil argument converts to nil, while an absent one
// is an error.
TEST(Lua50BaseLib, tonumberByBase) {
    LibState state;
    state.expectAll({
        {"return tonumber('0x10'), tonumber(' 10 '), tonumber('1e1'), tonumber('-2.5')", "nil, 10, 10, -2.5"},
        {"return tonumber('z', 36), tonumber('Z', 36), tonumber('ff', 16), tonumber(' 101 ', 2)", "35, 35, 255, 5"},
        {"return tonumber('12', 2), tonumber('', 16), tonumber('-1', 16), tonumber('1 1', 10)", "nil, nil, nil, nil"},
        {"return tonumber({}), tonumber(nil), tonumber(7)", "nil, nil, 7"},
        {"tonumber('1', 99)", "error: [string \"N\"]:1: bad argument #2 to `tonumber' (base out of range)"},
        {"tonumber('1', 1)", "error: [string \"N\"]:1: bad argument #2 to `tonumber' (base out of range)"},
        {"tonumber()", "error: [string \"N\"]:1: bad argument #1 to `tonumber' (value expected)"},
    });
}

TEST(Lua50BaseLib, tostringAndType) {
    LibState state;
    state.expectAll({
        {"return tostring(1e15), tostring(0.1), tostring(-0), tostring(1/0), tostring(-1/0)",
         "\"1e+15\", \"0.1\", \"-0\", \"inf\", \"-inf\""},
        {"return tostring(nil), tostring(true), tostring(false), tostring('s'), tostring(12)",
         "\"nil\", \"true\", \"false\", \"s\", \"12\""},
        {"return string.sub(tostring({}), 1, 7), string.sub(tostring(print), 1, 10)", "\"table: \", \"function: \""},
        {"return tostring(setmetatable({}, {__tostring = function() return 'mine' end}))", "\"mine\""},
        {"return type(nil), type(1), type('s'), type({}), type(print), type(true)",
         "\"nil\", \"number\", \"string\", \"table\", \"function\", \"boolean\""},
        {"type()", "error: [string \"N\"]:1: bad argument #1 to `type' (value expected)"},
    });
}

// The same table answers nil to rawget and 1 to t.x, since only the second reaches __index; the
// value given to rawset is stored although __newindex would swallow it.
TEST(Lua50BaseLib, rawAccessBypassesMetamethods) {
    LibState state;
    state.expectAll({
        {"local t = setmetatable({}, {__index = function() return 1 end, __newindex = function() end}) "
         "rawset(t, 'k', 2) return rawget(t, 'x'), rawget(t, 'k'), t.x",
         "nil, 2, 1"},
        {"local t = {} return rawset(t, 1, 1) == t", "true"},
        {"local mt = {__eq = function() return true end} local a, b = setmetatable({}, mt), setmetatable({}, mt) "
         "return a == b, rawequal(a, b), rawequal(a, a)",
         "true, false, true"},
        {"rawget({})", "error: [string \"N\"]:1: bad argument #2 to `rawget' (value expected)"},
    });
}

// xpcall hands no arguments to the function, so arg.n is 0, and what the handler returns replaces
// the error value: 'x' becomes "h:x".
TEST(Lua50BaseLib, protectedCalls) {
    LibState state;
    state.expectAll({
        {"return pcall(function(a, b) return a + b, 'x' end, 1, 2)", "true, 3, \"x\""},
        {"return pcall(function() local x = nil + 1 end)",
         "false, \"[string \"N\"]:1: attempt to perform arithmetic on a nil value\""},
        {"return xpcall(function(...) return arg.n end, print)", "true, 0"},
        {"return xpcall(function() error('x', 0) end, function(e) return 'h:' .. e end)", "false, \"h:x\""},
        {"pcall()", "error: [string \"N\"]:1: bad argument #1 to `pcall' (value expected)"},
        {"xpcall(print)", "error: [string \"N\"]:1: bad argument #2 to `xpcall' (value expected)"},
    });
}

TEST(Lua50BaseLib, collectgarbageCollectsAndGcinfoAnswersKilobytes) {
    LibState state;
    state.expectAll({
        {"local w = setmetatable({}, {__mode = 'k'}) w[{}] = 1 collectgarbage() return next(w)", "nil"},
        {"local used, threshold = gcinfo() return used > 0, threshold >= used", "true, true"},
        {"collectgarbage(100000) local _, threshold = gcinfo() return threshold", "100000"},
        {"local t = {} for i = 1, 20000 do t[i] = {} end local before = gcinfo() t = nil collectgarbage() "
         "local after, threshold = gcinfo() return after < before / 2, threshold == 2 * after or threshold == 2 * "
         "after + 1",
         "true, true"},
    });
    // Under 100 KB leaves about 5 bytes for each of the 20000 tables built by the last case, so
    // this fails if they were still held.
    EXPECT_LT(lua_getgccount(state.get()), 100);
}

TEST(Lua50BaseLib, globalsNameTheTableAndTheVersion) {
    LibState state;
    state.expectAll({
        {"return _G == getfenv(0), _G._G == _G, _VERSION", "true, true, \"Lua 5.0.2\""},
    });
}

} // namespace
