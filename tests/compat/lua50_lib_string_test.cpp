/*
 * Checks the string functions other than pattern matching: bytes and substrings, case, repetition,
 * format and dump. Most tests pass tables of one-line programs and their expected text to
 * expectAll. The dump test also needs the C API, because the sandbox leaves scripts no loadstring:
 * rerunDumped loads the dumped bytes itself and calls the function they hold.
 */
#include "compat/lua50_lib_support.h"
#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

using wrn::test::LibState;

// Negative positions count from the end and sub cuts its range to the string: (-100, 2) on 'hello'
// gives 'he', and an empty range gives ''. A position that byte cannot reach yields no result at
// all, hence the empty expected line instead of nil. Bytes are unsigned, 255 and not -1, and len
// counts a zero byte like any other. A number passed as a string is measured by its text, so 123
// has length 3.
TEST(Lua50StringLib, byteSubCharRepAndCase) {
    LibState state;
    state.expectAll({
        {"return string.byte('abc', 2), string.byte('abc'), string.byte('abc', -1)", "98, 97, 99"},
        {"return string.byte('abc', 9)", ""},
        {"return string.byte('abc', 0)", ""},
        {"return string.byte('', 1)", ""},
        {"return string.byte('\\255')", "255"},
        {"return string.sub('hello', 2, 4), string.sub('hello', -3), string.sub('hello', -100, 2)",
         "\"ell\", \"llo\", \"he\""},
        {"return string.sub('hello', 4, 100), string.sub('hello', 0), string.sub('hello', 3, 2), string.sub('hello', "
         "6)",
         "\"lo\", \"hello\", \"\", \"\""},
        {"return string.sub('hello', -2, -1), string.sub('hello', 2, -2)", "\"lo\", \"ell\""},
        {"return string.char(72, 105), string.char()", "\"Hi\", \"\""},
        {"string.char(256)", "error: [string \"N\"]:1: bad argument #1 to `char' (invalid value)"},
        {"string.char(65, -1)", "error: [string \"N\"]:1: bad argument #2 to `char' (invalid value)"},
        {"return string.rep('ab', 3), string.rep('x', 0), string.rep('x', -1), string.rep('', 5)",
         "\"ababab\", \"\", \"\", \"\""},
        {"return string.len(string.rep('abc', 10000))", "30000"},
        {"string.rep('ab')", "error: [string \"N\"]:1: bad argument #2 to `rep' (number expected, got no value)"},
        {"return string.len(''), string.len('a\\0b'), string.len(123)", "0, 3, 3"},
        {"return string.upper('aBc1'), string.lower('AbC1'), string.byte(string.upper('\\224'))",
         "\"ABC1\", \"abc1\", 224"},
        {"string.len()", "error: [string \"N\"]:1: bad argument #1 to `len' (string expected, got no value)"},
    });
}

// With o:rep(3) the table o is itself the first argument, so the message speaks of a bad self and
// gives no argument number. Calls with a dot keep the ordinary numbering.
TEST(Lua50StringLib, argumentErrorsNameTheFunctionAndABadSelf) {
    LibState state;
    state.expectAll({
        {"local o = {rep = string.rep} return o:rep(3)",
         "error: [string \"N\"]:1: calling `rep' on bad self (string expected, got table)"},
        {"local o = {sub = string.sub} return o.sub('abc', {})",
         "error: [string \"N\"]:1: bad argument #2 to `sub' (number expected, got table)"},
        {"local s = {} s.find = string.find local x = 'a' return s.find(x, nil)",
         "error: [string \"N\"]:1: bad argument #2 to `find' (string expected, got nil)"},
    });
}

// %d drops the fraction, so -7.9 gives -7, and keeps 32 bits: 3e9 - 4294967296 = -1294967296.
// Width and precision may have two digits each, so %99.99f passes and %123d does not. In the
// errors the format string is argument 1, so the value for the second option is argument 3. The
// strings of 300 characters check that %s has no length limit of its own and that a precision
// still cuts it.
TEST(Lua50StringLib, formatOptionsFlagsWidthsAndPrecisions) {
    LibState state;
    state.expectAll({
        {"return string.format('%5.2f|%-5d|%+d|% d|%05d', 3.14159, 42, 5, 5, 42)", "\" 3.14|42   |+5| 5|00042\""},
        {"return string.format('%#x|%#o|%X|%o|%x', 255, 8, 255, 8, 3054)", "\"0xff|010|FF|10|bee\""},
        {"return string.format('%e|%E|%g|%g|%G|%.3g', 12345.678, 12345.678, 0.0001, 1e20, 1e-20, 3.14159)",
         "\"1.234568e+04|1.234568E+04|0.0001|1e+20|1E-20|3.14\""},
        {"return string.format('%c%c|%5s|%-5s|%.2s|%s|%s', 65, 66, 'ab', 'ab', 'abc', 12, 1.5)",
         "\"AB|   ab|ab   |ab|12|1.5\""},
        {"return string.format('%i|%d|%d|%5.1f%%', 7.9, -7.9, 0, 99.44)", "\"7|-7|0| 99.4%\""},
        {"return string.format('%d', 3e9), string.format('%x', -1), string.format('%u', -1)",
         "\"-1294967296\", \"ffffffff\", \"4294967295\""},
        {"return string.format('%d|%x', 4294967296 + 5, 4294967296 + 255)", "\"5|ff\""},
        {"return string.format('%d', 0/0), string.format('%d', 1e300)", "\"0\", \"-494665728\""},
        {"return string.format('no options'), string.format('')", "\"no options\", \"\""},
        {"return string.len(string.format('%s', string.rep('x', 300)))", "300"},
        {"return string.format('%.3s', string.rep('x', 300))", "\"xxx\""},
        {"return string.format('%99.99f', 1) == string.format('%99.99f', 1)", "true"},
        {"string.format('%y', 1)", "error: [string \"N\"]:1: invalid option to `format'"},
        {"string.format('%123d', 1)", "error: [string \"N\"]:1: invalid format (width or precision too long)"},
        {"string.format('%1.123f', 1)", "error: [string \"N\"]:1: invalid format (width or precision too long)"},
        {"string.format('%------d', 1)", "error: [string \"N\"]:1: invalid format (repeated flags)"},
        {"string.format('%d')", "error: [string \"N\"]:1: bad argument #2 to `format' (number expected, got no value)"},
        {"string.format('%s %d', 'a', 'x')",
         "error: [string \"N\"]:1: bad argument #3 to `format' (number expected, got string)"},
        {"string.format('%s', {})",
         "error: [string \"N\"]:1: bad argument #2 to `format' (string expected, got table)"},
    });
}

TEST(Lua50StringLib, formatQuotesLikeFiveZero) {
    LibState state;
    // Quote, backslash and newline get a backslash, zero becomes \000, a carriage return stays raw.
    EXPECT_EQ(state.outcome("return string.format('%q', 'a\"b\\\\c\\nd\\re' .. string.char(0) .. 'f')"),
              "\"\"a\\\"b\\\\c\\\nd\re\\000f\"\"");
    // The outer pair of quotes comes from the outcome text and the inner ones from %q, which also
    // quotes a number as text.
    EXPECT_EQ(state.outcome("return string.format('%q|%q', '', 12)"), "\"\"\"|\"12\"\"");
}

TEST(Lua50StringLib, formatWritesNumbersWithAPointUnderAnyLocale) {
    // Made before the state, so that opening the libraries and formatting both happen under the
    // comma locale, where the C library's own printf would write 1,50.
    wrn::test::CommaDecimalLocale comma;
    // Without such a locale the test would pass without proving anything.
    if (!comma.active()) GTEST_SKIP() << comma.why();
    LibState state;
    EXPECT_EQ(state.outcome("return string.format('%.2f|%g|%e', 1.5, 0.25, 2.5)"), "\"1.50|0.25|2.500000e+00\"");
}

// The function string.dump gives back, loaded again and called with 21.
std::string rerunDumped(lua_State* L, const char* source) {
    // Loading and running both leave their message on top when they fail, so one branch serves the
    // two.
    if (luaL_loadbuffer(L, source, std::strlen(source), "=dump") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return "error: " + error;
    }
    // The length is passed along because a binary chunk contains zero bytes.
    std::string bytes(lua_tostring(L, -1), lua_strlen(L, -1));
    lua_pop(L, 1);
    // A binary chunk starts with the escape byte and "Lua". This is checked first because
    // luaL_loadbuffer would take anything else for source text.
    if (bytes.compare(0, 4, "\x1bLua") != 0) {
        return "not a chunk";
    }
    EXPECT_EQ(luaL_loadbuffer(L, bytes.data(), bytes.size(), "dumped"), 0);
    lua_pushnumber(L, 21);
    EXPECT_EQ(lua_pcall(L, 1, 1, 0), 0);
    // lua_tostring turns a number result into its text, so the product comes back as "42".
    std::string result = lua_tostring(L, -1);
    lua_pop(L, 1);
    return result;
}

// The dumped function computes 21 * 2 through a table, so its constant and instructions must
// survive the round trip. A function with an upvalue and a C function such as print are refused
// with the same text, while a value that is no function is an argument error.
TEST(Lua50StringLib, dumpWritesAFunctionWithoutUpvalues) {
    LibState state;
    EXPECT_EQ(rerunDumped(state.get(), "return string.dump(function(a) local t = {a, 2} return t[1] * t[2] end)"),
              "42");
    state.expectAll({
        {"local u = 1 return string.dump(function() return u end)",
         "error: [string \"N\"]:1: unable to dump given function"},
        {"return string.dump(print)", "error: [string \"N\"]:1: unable to dump given function"},
        {"return string.dump(1)", "error: [string \"N\"]:1: bad argument #1 to `dump' (function expected, got number)"},
    });
}

} // namespace
