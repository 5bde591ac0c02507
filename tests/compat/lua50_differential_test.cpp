/*
 * Runs a fixed set of programs through both the compiler under test and an installed lua5.1, and
 * expects the same printed text. Our side compiles and runs each program in a new state with only
 * `print' and `__pow' added, and reads back what `print' collected; the other side comes from
 * lua51Of. If a first trial program gets no answer from lua5.1, the whole test is skipped.
 */
#include "compat/lua50_compile_support.h"
#include "compat/lua50_oracle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using wrn::test::installPrint;
using wrn::test::lua51Of;
using wrn::test::LuaStateHolder;
using wrn::test::runSource;
using wrn::test::takeOutput;

// Programs whose meaning is the same in 5.0 and 5.1, so that Debian's lua5.1 is their oracle. The subset leaves
// out what the two versions read differently: closures over loop variables, locals of a `repeat' body used in
// its `until', nested long brackets, `for k, v in t', `%', `#', `...' as a value, and string methods. Output
// goes only through `print' with numbers, strings, booleans and nil.
const char* const kCorpus[] = {
    "print(1 + 2 * 3 - 4 / 8, 2 ^ 10, -3 ^ 2, (1 + 2) * 3, 7 / 2, 1e300 * 1e10, -0.5)",
    "print(1 < 2, 2 <= 1, 'a' < 'b', 'abc' == 'abc', 1 ~= 1, nil == false, not nil, not 1)",
    "print(1 and 2, nil and 2, false or 'x', nil or false, 1 or error('no'), 1 == 1 and 'y' or 'n')",
    "print('a' .. 'b' .. 1 .. 2.5, 10 .. '', 'x' .. 3 * 4)",
    "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end print(fib(20))",
    "function fact(n) if n == 0 then return 1 else return n * fact(n - 1) end end print(fact(20), fact(5))",
    "local function counter() local n = 0 return function(d) n = n + (d or 1) return n end end\n"
    "local a, b = counter(), counter() a() a(5) b(2) print(a(), b())",
    "local t = {1, 2, 3, x = 'y', [10] = 'ten'; 'four'} print(t[1], t[4], t.x, t[10], t[5])",
    "local t = {} for i = 1, 100 do t[i] = i * i end local s = 0 for i = 100, 1, -1 do s = s + t[i] end print(s)",
    "local i, s = 0, '' while i < 10 do i = i + 1 if i == 3 then s = s .. 'three ' elseif i > 8 then break "
    "else s = s .. i .. ' ' end end print(s, i)",
    "local n = 0 repeat n = n + 2 until n >= 9 print(n)",
    "local function swap(a, b) return b, a end local x, y = swap(1, 2) print(x, y, swap(3, 4))",
    "local o = {v = 3} function o:get(k) return self.v * k end function o.make(v) return {v = v, get = o.get} end "
    "print(o:get(2), o.make(5):get(3))",
    "local m = {} m.a = {} m.a.b = function(x) return x .. '!' end print(m.a.b 'hi', m.a.b [[long]])",
    "local function sum(t) local s = 0 for i = 1, 10 do if t[i] == nil then break end s = s + t[i] end return s end "
    "print(sum{1, 2, 3}, sum({}), sum{10; 20})",
    "local depth = 0 local function f(n) if n > 0 then return f(n - 1) end return 'bottom' end print(f(50000))",
    "local a = {{1, 2}, {3, {4, 5}}} print(a[2][2][1], a[1][2] + a[2][1])",
    "local x = 10 do local x = 20 print(x) end print(x) local function g() x = x + 1 return x end print(g(), x)",
    "local t = {} t[1.5] = 'a' t['1.5'] = 'b' t[true] = 'c' print(t[1.5], t['1.5'], t[true], t[false])",
    "local s = 0 for i = 1, 3 do for j = i, 3 do s = s + i * j end end print(s)",
    "local function f() return 1, 2, 3 end local t = {f(), f()} print(t[1], t[2], t[3], t[4], t[5]) print((f()))",
    "local a, b, c = nil, 2, 3 local x = a and b or c local y = not (a or b) local z = (b > 1) == true "
    "print(x, y, z, a or b and c, not not a, a == nil and b ~= nil)",
    "local t = {} local i = 1 t.x, t.y = 1 i, t[i] = i + 1, 'v' print(t.x, t.y, i, t[1], t[2])",
    "local function id(...) return arg[1], arg.n end print(id(nil, 2), id())",
    "local s = '' for i = 1, 5 do if i == 2 or i == 4 then s = s .. '-' elseif not (i > 4) then s = s .. i end end "
    "print(s)",
    "local v = 0 local function up() v = v + 1 return v end local w = up() + up() * up() print(w, v)",
    "print(2 ^ 0.5 > 1.41 and 2 ^ 0.5 < 1.42, 10 / 4, 3 - -3, - - 2)",
};

// Stands behind the `^' operator, which 5.0 hands to the global `__pow'; lua5.1 computes powers
// itself.
int testPow(lua_State* L) {
    lua_pushnumber(L, std::pow(lua_tonumber(L, 1), lua_tonumber(L, 2)));
    return 1;
}

// Gives the printed text of one program, or its error text with a prefix, so that a program that
// fails on our side shows its reason in the mismatch.
std::string oursOf(const std::string& source) {
    LuaStateHolder holder;
    lua_State* L = holder.get();
    installPrint(L);
    // No other globals are added, so a corpus program may call only `print' and its own functions.
    // The one mention of `error' stands behind `1 or' and is not reached.
    lua_register(L, "__pow", testPow);
    auto result = runSource(holder.get(), source, "corpus");
    return result.status == 0 ? takeOutput(L) : "error: " + result.error();
}

TEST(Lua50Differential, corpusPrintsWhatLua51Prints) {
    // A trivial program tells a missing lua5.1 apart from a wrong result.
    if (!lua51Of("print(1)").has_value()) {
        GTEST_SKIP() << "lua5.1 is not installed (scripts/setup installs it)";
    }
    for (const char* program : kCorpus) {
        auto expected = lua51Of(program);
        // The trial run worked, so from here on a missing answer is a failure and no longer a
        // reason to skip.
        ASSERT_TRUE(expected.has_value());
        // Each corpus program prints at least one line, so output without an LF means the oracle
        // run itself went wrong. Stopping here keeps that from being read as a mismatch on our
        // side.
        ASSERT_NE(expected->find('\n'), std::string::npos) << "lua5.1 printed nothing for " << program;
        // Compares byte for byte, number format included: fact(20) has to come out as
        // 2.4329020081766e+18 on both sides. A mismatch does not stop the loop, so one run reports
        // all programs that differ.
        EXPECT_EQ(oursOf(program), *expected) << program;
    }
}

} // namespace
