/*
 * Runs short Lua chunks through the table functions and compares what they return or raise with a
 * written-out expectation. Each test makes its own LibState and hands expectAll rows of two
 * strings, the chunk and its rendered outcome. In an outcome, strings keep their quotes, results
 * are joined by commas, no result at all is the empty text and a failure starts with "error:".
 * Chunks keep their tables in locals, so a row does not depend on variables left by an earlier
 * one.
 */
#include "compat/lua50_lib_support.h"

#include <gtest/gtest.h>

namespace {

using wrn::test::LibState;

// A numeric field n decides the size, so {10, 2, nil; n = 3} gives 3. setn updates that field when
// it holds a number; otherwise the size is recorded outside the table, which is why rawget still
// sees nil, or the old 'x', after it. The __index row shows that getn reads without metamethods.
TEST(Lua50TableLib, getnHonoursTheFieldNAndSetn) {
    LibState state;
    state.expectAll({
        {"return table.getn({10, 2, 4}), table.getn({10, 2, nil}), table.getn({10, 2, nil; n = 3})", "3, 2, 3"},
        {"return table.getn({n = 1000}), table.getn({})", "1000, 0"},
        {"local a = {} table.setn(a, 10000) return table.getn(a), rawget(a, 'n')", "10000, nil"},
        {"local t = {n = 2} table.setn(t, 5) return rawget(t, 'n'), table.getn(t)", "5, 5"},
        {"local t = {n = 'x', 1} table.setn(t, 5) return t.n, table.getn(t)", "\"x\", 5"},
        {"local t = setmetatable({}, {__index = function() return 1 end}) return table.getn(t)", "0"},
        {"table.getn(1)", "error: [string \"N\"]:1: bad argument #1 to `getn' (table expected, got number)"},
    });
}

// The recorded size must not hold a strong reference to its table. Once a is nil, only the weak
// value in w and that record could still lead to the table, so w[1] turns nil after a full
// collection.
TEST(Lua50TableLib, theSizesSetnRecordsDoNotKeepTablesAlive) {
    LibState state;
    state.expectAll({
        {"local w = setmetatable({}, {__mode = 'v'}) local a = {} table.setn(a, 10000) w[1] = a a = nil "
         "collectgarbage() return w[1]",
         "nil"},
    });
}

// Both functions work from the size getn reports, not from the elements present: after setn(t, 3)
// on an empty table the next insert lands at 4, and with n = 0 a remove leaves t[1] = 5 alone. An
// insert at 5 into one element makes the size 5 and leaves a hole.
TEST(Lua50TableLib, insertAndRemoveKeepTheSize) {
    LibState state;
    state.expectAll({
        {"local t = {1, 2} table.insert(t, 3) return t[3], table.getn(t)", "3, 3"},
        {"local t = {1, 2} table.insert(t, 1, 0) return t[1], t[2], t[3], table.getn(t)", "0, 1, 2, 3"},
        {"local t = {1} table.insert(t, 5, 'x') return table.getn(t), t[5], t[2]", "5, \"x\", nil"},
        {"local t = {n = 0} table.insert(t, 'a') return t.n, t[1]", "1, \"a\""},
        {"local t = {} table.setn(t, 3) table.insert(t, 'x') return t[4], table.getn(t)", "\"x\", 4"},
        {"table.insert(nil, 1)", "error: [string \"N\"]:1: bad argument #1 to `insert' (table expected, got nil)"},
        {"table.insert({}, 'x', 1)",
         "error: [string \"N\"]:1: bad argument #2 to `insert' (number expected, got string)"},
        {"local t = {1, 2, 3} return table.remove(t), table.getn(t), t[3]", "3, 2, nil"},
        {"local t = {1, 2, 3} return table.remove(t, 1), t[1], t[2], t[3], table.getn(t)", "1, 2, 3, nil, 2"},
        {"return table.remove({})", ""},
        {"local t = {n = 0, 5} return table.remove(t), t[1]", "nil, 5"},
        {"local t = {1, 2, 3, n = 3} return table.remove(t), t.n", "3, 2"},
    });
}

// An end of 0 counts as not given and means the table's size, so the range 1, 0 still joins "ab",
// while 3, 2 is truly empty and gives "". A nil inside the range fails like a table does.
TEST(Lua50TableLib, concatJoinsARange) {
    LibState state;
    state.expectAll({
        {"return table.concat({1, 2, 3}, ', '), table.concat({'a', 'b', 'c'}, '-', 2, 3)", "\"1, 2, 3\", \"b-c\""},
        {"return table.concat({}), table.concat({'a', 'b'}), table.concat({'a', 'b'}, '', 1, 0)",
         "\"\", \"ab\", \"ab\""},
        {"return table.concat({'a', 'b', 'c', n = 2}), table.concat({'a'}, 'x', 3, 2)", "\"ab\", \"\""},
        {"table.concat({1, {}, 3})",
         "error: [string \"N\"]:1: bad argument #1 to `concat' (table contains non-strings)"},
        {"table.concat({1, 2}, ',', 1, 3)",
         "error: [string \"N\"]:1: bad argument #1 to `concat' (table contains non-strings)"},
    });
}

// Any result but nil ends the walk, false included. foreachi stops at the size, here n = 2, and a
// walk that runs to its end returns nothing.
TEST(Lua50TableLib, foreachAndForeachiStopOnAResult) {
    LibState state;
    state.expectAll({
        {"local s = '' table.foreach({10, 20, 30}, function(k, v) s = s .. k .. '=' .. v .. ';' end) return s",
         "\"1=10;2=20;3=30;\""},
        {"return table.foreach({1, 2, 3}, function(k, v) if v == 2 then return 'stop' .. k end end)", "\"stop2\""},
        {"return table.foreach({1, 2}, function(k, v) return false end)", "false"},
        {"local s = '' table.foreachi({1, 2, 3, n = 2}, function(i, v) s = s .. v end) return s", "\"12\""},
        {"return table.foreachi({5, 6, 7}, function(i, v) if i == 2 then return v end end)", "6"},
        {"return table.foreachi({}, function() return 1 end)", ""},
        {"table.foreach({}, 1)",
         "error: [string \"N\"]:1: bad argument #2 to `foreach' (function expected, got number)"},
    });
}

// Only the elements up to the size are sorted: with n = 2, {3, 2, 1} becomes 2, 3, 1. A comparator
// that always answers true must end in an error, not in a scan past the array. In the length loop
// 7919 leaves 10 modulo 11, so the values fall 10, 9, ... 0 and then repeat.
TEST(Lua50TableLib, sortWithAndWithoutAComparator) {
    LibState state;
    state.expectAll({
        {"local t = {5, 2, 8, 1, 9, 3} table.sort(t) return t[1], t[2], t[3], t[4], t[5], t[6]", "1, 2, 3, 5, 8, 9"},
        {"local t = {5, 2, 8, 1} table.sort(t, function(a, b) return a > b end) return t[1], t[2], t[3], t[4]",
         "8, 5, 2, 1"},
        {"local t = {'pear', 'apple', 'fig'} table.sort(t) return t[1], t[2], t[3]", "\"apple\", \"fig\", \"pear\""},
        {"local t = {3, 2, 1, n = 2} table.sort(t) return t[1], t[2], t[3]", "2, 3, 1"},
        {"local t = {} table.sort(t) local u = {1} table.sort(u) return u[1]", "1"},
        // Every length around the median-of-three steps, with repeated values.
        {"for n = 1, 40 do local t = {} for i = 1, n do t[i] = math.mod(i * 7919, 11) end table.sort(t) "
         "for i = 2, n do if t[i - 1] > t[i] then return 'unsorted', n end end end return 'sorted'",
         "\"sorted\""},
        {"local t = {} for i = 1, 5000 do t[i] = math.random(1, 100000) end table.sort(t) "
         "for i = 2, 5000 do if t[i - 1] > t[i] then return false end end return true",
         "true"},
        {"local t = {} for i = 1, 100 do t[i] = i end table.sort(t, function() return true end)",
         "error: [string \"N\"]:1: invalid order function for sorting"},
        {"table.sort({3, 1}, 1)", "error: [string \"N\"]:1: bad argument #2 to `sort' (function expected, got number)"},
        {"table.sort({1, 'x'})", "error: attempt to compare string with number"},
    });
}

} // namespace
