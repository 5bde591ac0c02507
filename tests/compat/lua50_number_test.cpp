/*
 * Checks the state's conversions between numbers and text in both directions, including the values
 * and numerals at their edges and a process locale that writes a decimal comma.
 */
#include "compat/lua50_counting_alloc.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

using wrn::test::LuaStateHolder;

// lua_tostring converts the stack slot itself, and the text belongs to Lua, so it is copied before
// the pop lets it be collected.
std::string textOf(lua_State* L, double n) {
    lua_pushnumber(L, n);
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
}

// 123456789012345 has fifteen digits, so its last 5 is an exact tie and rounds to the even 4
// before it. Zero and infinity keep their sign, but a NaN loses it.
TEST(Lua50Number, numbersBecomeTextWithFourteenSignificantDigits) {
    struct Case {
        double n;
        const char* text;
    };
    const Case cases[] = {
        {3.5, "3.5"},
        {1, "1"},
        {-0.0, "-0"},
        {1e15, "1e+15"},
        {123456789012345.0, "1.2345678901234e+14"},
        {0.1, "0.1"},
        {1.0 / 3, "0.33333333333333"},
        {2.5e-7, "2.5e-07"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    LuaStateHolder state;
    for (const Case& c : cases) {
        EXPECT_EQ(textOf(state.get(), c.n), c.text);
    }
}

// Hexadecimal, "inf" and "nan" are refused although C's strtod reads them. An overflowing numeral
// such as 1e400 still converts, to infinity. Rows that do not convert expect 0, which is what
// lua_tonumber answers for them.
TEST(Lua50Number, onlyDecimalNumeralsWithSurroundingSpaceConvertToNumbers) {
    struct Case {
        const char* text;
        bool converts;
        double value;
    };
    const Case cases[] = {
        {" 12 ", true, 12},  {"12", true, 12},  {"\t-3.25e2\n", true, -325},
        {"+.5", true, 0.5},  {"5.", true, 5},   {"1e400", true, std::numeric_limits<double>::infinity()},
        {"0x10", false, 0},  {"inf", false, 0}, {"nan", false, 0},
        {"12abc", false, 0}, {"1e", false, 0},  {".", false, 0},
        {"", false, 0},      {"  ", false, 0},  {"1 2", false, 0},
        {"--1", false, 0},
    };
    LuaStateHolder state;
    lua_State* L = state.get();
    for (const Case& c : cases) {
        lua_pushstring(L, c.text);
        EXPECT_EQ(lua_isnumber(L, -1) != 0, c.converts) << '"' << c.text << '"';
        EXPECT_EQ(lua_tonumber(L, -1), c.value) << '"' << c.text << '"';
        lua_pop(L, 1);
    }
}

TEST(Lua50Number, conversionsIgnoreALocaleWithADecimalComma) {
    wrn::test::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.active()) << comma.why();
    char probe[16];
    // Without this probe the test could pass under a locale that uses a point.
    std::snprintf(probe, sizeof probe, "%.1f", 3.5);
    EXPECT_STREQ(probe, "3,5"); // the locale is really in force
    LuaStateHolder state;
    lua_State* L = state.get();
    EXPECT_EQ(textOf(L, 3.5), "3.5");
    lua_pushliteral(L, "2.25");
    EXPECT_EQ(lua_tonumber(L, -1), 2.25);
    // strtod would read this as 2.25 under the comma locale, so a conversion that followed the
    // locale would accept it.
    lua_pushliteral(L, "2,25");
    EXPECT_FALSE(lua_isnumber(L, -1));
}

} // namespace
