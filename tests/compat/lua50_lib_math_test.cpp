/*
 * Checks the math library in two ways: single expressions as doubles that must equal the expected
 * value exactly, and chunks whose outcome is compared as text through LibState. Further tests
 * cover the ^ operator, which calls the global __pow, and the random generator, which each Lua
 * state owns and whose sequence is fixed by its seed.
 */
#include "compat/lua50_lib_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using wrn::test::LibState;

// The first result of the expression, as a number.
double numberOf(lua_State* L, const std::string& expression) {
    std::string source = "return " + expression;
    EXPECT_EQ(luaL_loadbuffer(L, source.data(), source.size(), "=math"), 0) << expression;
    // One result is requested, so the chunk leaves one slot whatever it returns: for math.frexp(8)
    // that is 0.5, and the exponent is cut. If the call fails, the message takes that slot and the
    // pop below still balances.
    EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0) << expression << ": " << lua_tostring(L, -1);
    double n = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return n;
}

TEST(Lua50MathLib, functionsAnswerWhatTheCLibraryAnswers) {
    LibState state;
    struct Case {
        const char* expression;
        double expected;
    };
    // The ldexp exponent keeps only its low 32 bits, so 4294967296 + 3 acts as 3 and gives 8. mod
    // takes the sign of the dividend: -5 by 3 is -2, 5 by -3 is 2. -2 ^ 2 is -4 because ^ binds
    // tighter than the minus.
    const Case cases[] = {
        {"math.abs(-3.5)", 3.5},
        {"math.sin(0.5)", std::sin(0.5)},
        {"math.cos(0.5)", std::cos(0.5)},
        {"math.tan(0.5)", std::tan(0.5)},
        {"math.asin(0.5)", std::asin(0.5)},
        {"math.acos(0.5)", std::acos(0.5)},
        {"math.atan(0.5)", std::atan(0.5)},
        {"math.atan2(1, -2)", std::atan2(1, -2)},
        {"math.ceil(-1.5)", -1},
        {"math.floor(-1.5)", -2},
        {"math.sqrt(2)", std::sqrt(2.0)},
        {"math.pow(2, 0.5)", std::pow(2, 0.5)},
        {"math.exp(1.5)", std::exp(1.5)},
        {"math.log(10)", std::log(10.0)},
        {"math.log10(1000)", 3},
        {"math.deg(math.pi)", 180},
        {"math.rad(180)", M_PI},
        {"math.pi", M_PI},
        {"math.mod(-5, 3)", -2},
        {"math.mod(5.5, 2)", 1.5},
        {"math.mod(5, -3)", 2},
        {"math.min(3, 1, 2)", 1},
        {"math.max(3, 1, 2)", 3},
        {"math.min(4)", 4},
        {"math.ldexp(0.5, 4)", 8},
        {"math.ldexp(1, 4294967296 + 3)", 8},
        {"math.frexp(8)", 0.5},
        {"2 ^ 0.5", std::pow(2, 0.5)},
        {"-2 ^ 2", -4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberOf(state.get(), c.expression), c.expected) << c.expression;
    }
    state.expectAll({
        {"return math.frexp(8)", "0.5, 4"},
        {"return 2 ^ 0.5 == math.sqrt(2), __pow == math.pow", "true, true"},
        {"return math.fmod, math.huge, math.modf, math.cosh", "nil, nil, nil, nil"},
        {"math.min()", "error: [string \"N\"]:1: bad argument #1 to `min' (number expected, got no value)"},
        {"math.sin('x')", "error: [string \"N\"]:1: bad argument #1 to `sin' (number expected, got string)"},
        {"return math.floor('2.5')", "2"},
    });
}

// Replacing __pow with an addition turns 2 ^ 3 into 5, which shows that the operator looks the
// global up when it runs.
TEST(Lua50MathLib, powerGoesThroughTheGlobalPow) {
    LibState state;
    state.expectAll({
        {"__pow = function(a, b) return a + b end return 2 ^ 3", "5"},
        {"__pow = nil return 2 ^ 3", "error: [string \"N\"]:1: `__pow' (`^' operator) is not a function"},
    });
}

// 60000 rolls give about 10000 for each face; the floor of 9000 leaves room for chance but catches
// a face that is clearly short.
TEST(Lua50MathLib, randomIntervalsAndTheirErrors) {
    LibState state;
    state.expectAll({
        {"for i = 1, 1000 do local r = math.random() if r < 0 or r >= 1 then return r end end return 'ok'", "\"ok\""},
        {"for i = 1, 1000 do local r = math.random(3) if r < 1 or r > 3 or r ~= math.floor(r) then return r end end "
         "return 'ok'",
         "\"ok\""},
        {"for i = 1, 1000 do local r = math.random(-2, 2) if r < -2 or r > 2 then return r end end return 'ok'",
         "\"ok\""},
        {"return math.random(5, 5)", "5"},
        {"math.random(0)", "error: [string \"N\"]:1: bad argument #1 to `random' (interval is empty)"},
        {"math.random(3, 1)", "error: [string \"N\"]:1: bad argument #2 to `random' (interval is empty)"},
        {"math.random(1, 2, 3)", "error: [string \"N\"]:1: wrong number of arguments"},
        {"local hits = {} for i = 1, 60000 do local r = math.random(1, 6) hits[r] = (hits[r] or 0) + 1 end "
         "for f = 1, 6 do if (hits[f] or 0) < 9000 then return f, hits[f] end end return table.getn(hits)",
         "6"},
    });
}

TEST(Lua50MathLib, eachStateHasItsOwnGenerator) {
    LibState a;
    LibState b;
    const char* draws = "return math.random(1000000), math.random(1000000), math.random(1000000)";
    a.outcome("math.randomseed(42)");
    b.outcome("math.randomseed(42)");
    std::string first = a.outcome(draws);
    EXPECT_EQ(b.outcome(draws), first);
    // Drawing in one state does not move the other.
    a.outcome("math.randomseed(42)");
    b.outcome("math.randomseed(42) for i = 1, 10 do math.random() end");
    EXPECT_EQ(a.outcome(draws), first);
    EXPECT_NE(b.outcome(draws), first);
    // The seed takes the int rule: truncated, low 32 bits.
    b.outcome("math.randomseed(4294967296 + 42.9)");
    // 4294967338.9 is cut to 4294967338, which is 2^32 + 42, so the seed is 42 again.
    EXPECT_EQ(b.outcome(draws), first);
    b.outcome("math.randomseed(43)");
    EXPECT_NE(b.outcome(draws), first);
}

// With 32767 as the upper limit, scaling leaves an output unchanged and only the lower bound of 1
// is added: 41 gives 42 and 18467 gives 18468.
TEST(Lua50MathLib, randomFollowsTheFifteenBitGenerator) {
    LibState state;
    // Seed 1: the generator's first outputs are 41, 18467 and 6334 of 32767.
    state.expectAll({
        {"math.randomseed(1) return math.random(32767), math.random(32767), math.random(32767)", "42, 18468, 6335"},
    });
}

} // namespace
