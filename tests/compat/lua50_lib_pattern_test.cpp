/*
 * Runs short Lua programs that call string.find, gfind and gsub, and compares each one's results,
 * or its error, with one line of expected text. A test makes its own LibState and gives it a table
 * of cases, which expectAll runs in order in that same state, so a global set by one case would
 * still be there for the next. In the expected text strings have quotes and numbers have none,
 * which tells a captured piece of text from a captured position. A case that differs is reported
 * with its source and the cases after it still run.
 */
#include "compat/lua50_lib_support.h"

#include <gtest/gtest.h>

namespace {

using wrn::test::LibState;

// Positions count from 1 and the end is inclusive, so an empty match ends one before its start: ''
// in 'abc' gives 1, 0, and a start of 10 is cut to one past the end, giving 4, 3. A start of -2 in
// 'hello' is position 4, which skips the first 'l'. The anchor ^ holds at the start position, not
// at the first character, so '^h' from 2 matches in 'xhello'. A $ before the pattern's end, or a ^
// after its beginning, is an ordinary character.
TEST(Lua50Patterns, findPlainAndWithPatterns) {
    LibState state;
    state.expectAll({
        {"return string.find('hello world', 'wor')", "7, 9"},
        {"return string.find('a.b', '.', 1, true)", "2, 2"},
        {"return string.find('a+b', '+', 1, 1)", "2, 2"},
        {"return string.find('abc', '')", "1, 0"},
        {"return string.find('abc', '', 10)", "4, 3"},
        {"return string.find('hello', 'l')", "3, 3"},
        {"return string.find('hello', 'l', 4)", "4, 4"},
        {"return string.find('hello', 'l', -2)", "4, 4"},
        {"return string.find('hello', 'x'), string.find('hello', 'l', 10)", "nil, nil"},
        {"return string.find('hello', 'l+')", "3, 4"},
        {"return string.find('hello', '(l)(l)')", "3, 4, \"l\", \"l\""},
        {"return string.find('hello', '()ll()')", "3, 4, 3, 5"},
        {"return string.find('hello', '^h')", "1, 1"},
        {"return string.find('hello', '^e')", "nil"},
        {"return string.find('hello', 'o$')", "5, 5"},
        {"return string.find('hello', 'l$')", "nil"},
        {"return string.find('a$b', '$b')", "2, 3"},
        {"return string.find('a^b', 'a^')", "1, 2"},
        {"return string.find('  key = val', '(%w+)%s*=%s*(%w+)')", "3, 11, \"key\", \"val\""},
        {"return string.find('xhello', '^h', 2)", "2, 2"},
    });
}

// A ']' right after '[' or '[^' belongs to the set, and so does a '-' just before the closing
// bracket. 'a-' takes as little as it can, so alone it matches nothing (1, 0), but before 'b' it
// stretches over 'aaa' (1, 4). '%b[]' on '[[x]' never gets back to balance from position 1, so the
// match is found from 2.
TEST(Lua50Patterns, classesSetsAndQuantifiers) {
    LibState state;
    // The doubled backslashes leave the escape to Lua: '\\0' puts a zero byte into the Lua string
    // without ending the C++ literal. Captured text is shown unescaped, so a captured quote mark
    // appears as three in a row.
    state.expectAll({
        {"return string.find('abc123', '%d+')", "4, 6"},
        {"return string.find('12abC_', '%a+')", "3, 5"},
        {"return string.find('_x1 y', '[%a_][%w_]*')", "1, 3"},
        {"return string.find('  ab c', '%S+')", "3, 4"},
        {"return string.find('ab  c', '%s+')", "3, 4"},
        {"return string.find('abCd', '%u')", "3, 3"},
        {"return string.find('ABcD', '%l')", "3, 3"},
        {"return string.find('zzfe0g', '%x+')", "3, 5"},
        {"return string.find('ab,c', '%p')", "3, 3"},
        {"return string.find('a\\tb', '%c')", "2, 2"},
        {"return string.find('a\\0b', '%z')", "2, 2"},
        {"return string.find('xxabcd', '[a-c]+')", "3, 5"},
        {"return string.find('a]', '[]]')", "2, 2"},
        {"return string.find(']a', '[^]]')", "2, 2"},
        {"return string.find('x-', '[a-]')", "2, 2"},
        {"return string.find('%', '[%%]')", "1, 1"},
        {"return string.find('a.b', '%.')", "2, 2"},
        {"return string.find('aaab', 'a-b')", "1, 4"},
        {"return string.find('aaa', 'a-')", "1, 0"},
        {"return string.find('b', 'a?b')", "1, 1"},
        {"return string.find('aaab', 'a*')", "1, 3"},
        {"return string.find('baaa', 'a+')", "2, 4"},
        {"return string.find('ab', 'a?a?b')", "1, 2"},
        {"return string.find('f(a(b)c)d', '%b()')", "2, 8"},
        {"return string.find('[[x]', '%b[]')", "2, 4"},
        {"return string.find('xabab', '(ab)%1')", "2, 5, \"ab\""},
        {"return string.find('say \"hi\" ok', '([\"x])(.-)%1')", "5, 8, \"\"\", \"hi\""},
    });
}

// Later Lua versions read %f[set] as a frontier; here it is an 'f' followed by one character of
// the set. '%f[%a]%a+' therefore finds 'fox' at 13 to 15, where a frontier would stop at 'THE', 1
// to 3.
TEST(Lua50Patterns, percentFIsTheLetterF) {
    LibState state;
    state.expectAll({
        {"return string.find('off', '%f')", "2, 2"},
        {"return string.find('THE (quick) fox', '%f[%a]%a+')", "13, 15"},
    });
}

TEST(Lua50Patterns, thirtyTwoCapturesAtMost) {
    LibState state;
    // The table r holds the start and end in r[1] and r[2], so captures 1 to 32 are in r[3] to
    // r[34] and r[35] is nil. One group more is an error, not a capture silently dropped.
    state.expectAll({
        {"local r = {string.find(string.rep('a', 40), string.rep('(a)', 32))} return r[2], r[34], r[35]",
         "32, \"a\", nil"},
        {"string.find(string.rep('a', 40), string.rep('(a)', 33))", "error: [string \"N\"]:1: too many captures"},
    });
}

// These faults come up while matching, so the subject must let the match get as far as the fault:
// 'ab' satisfies 'a.' before the stray ')' is read, whereas with 'a' the match would just fail. In
// '[]' the bracket counts as a member, so the set has no end. '(a%1)' refers to a group that is
// still open, and '(a' is noticed only when the match is over and its capture is wanted.
TEST(Lua50Patterns, malformedPatternsGiveTheirTexts) {
    LibState state;
    state.expectAll({
        {"string.find('a', '%')", "error: [string \"N\"]:1: malformed pattern (ends with `%')"},
        {"string.find('a', 'a%')", "error: [string \"N\"]:1: malformed pattern (ends with `%')"},
        {"string.find('a', '[a')", "error: [string \"N\"]:1: malformed pattern (missing `]')"},
        {"string.find('a', '[a%')", "error: [string \"N\"]:1: malformed pattern (missing `]')"},
        {"string.find('a', '[]')", "error: [string \"N\"]:1: malformed pattern (missing `]')"},
        {"string.find('a', '%b')", "error: [string \"N\"]:1: unbalanced pattern"},
        {"string.find('a', '%ba')", "error: [string \"N\"]:1: unbalanced pattern"},
        {"string.find('ab', 'a.)')", "error: [string \"N\"]:1: invalid pattern capture"},
        {"string.find('aa', '(a)%2')", "error: [string \"N\"]:1: invalid capture index"},
        {"string.find('a', '%1')", "error: [string \"N\"]:1: invalid capture index"},
        {"string.find('aa', '(a%1)')", "error: [string \"N\"]:1: invalid capture index"},
        {"string.find('a', '(a')", "error: [string \"N\"]:1: unfinished capture"},
        {"string.gsub('a', '(a', '%1')", "error: [string \"N\"]:1: unfinished capture"},
    });
}

// After an empty match the iterator moves on one character, or it would never finish: 'x*' over
// 'abc' matches before each letter and at the end, 4 times. Here ^ is no anchor, so '^b' finds the
// literal text twice in 'a^b^b'. Once the matches run out the iterator returns nothing, which is
// why the third f() adds no value to the line.
TEST(Lua50Patterns, gfindIteratesOverMatches) {
    LibState state;
    state.expectAll({
        {"local s = '' for w in string.gfind('one two  three', '%a+') do s = s .. '<' .. w .. '>' end return s",
         "\"<one><two><three>\""},
        {"local s = '' for k, v in string.gfind('a=1, b=2', '(%w+)=(%w+)') do s = s .. k .. v end return s",
         "\"a1b2\""},
        {"local s = '' for w in string.gfind('ab', 'a*') do s = s .. '[' .. w .. ']' end return s", "\"[a][][]\""},
        {"local n = 0 for w in string.gfind('abc', 'x*') do n = n + 1 end return n", "4"},
        {"local s = '' for p in string.gfind('abc', '()') do s = s .. p end return s", "\"1234\""},
        {"local s = '' for w in string.gfind('a^b^b', '^b') do s = s .. w end return s", "\"^b^b\""},
        {"local f = string.gfind('aa', 'a') return f(), f(), f()", "\"a\", \"a\""},
        {"string.gfind('a')", "error: [string \"N\"]:1: bad argument #2 to `gfind' (string expected, got no value)"},
    });
}

// The second result is the number of replacements made. In the replacement text % and a digit name
// a capture, and % before another character gives that character, so '%x' writes 'x'. There is no
// %0 for the whole match, and %1 needs a group in the pattern; both are errors otherwise. A
// position capture is written as its number, so '()b' turns 'abc' into 'a2c'. With ^ the match is
// tried only at the beginning, so 'aaa' gets one replacement.
TEST(Lua50Patterns, gsubWithStringReplacements) {
    LibState state;
    state.expectAll({
        {"return string.gsub('hello world', 'o', '0')", "\"hell0 w0rld\", 2"},
        {"return string.gsub('hello world', '(%w+)', '<%1>')", "\"<hello> <world>\", 2"},
        {"return string.gsub('hello world', '(%w+) (%w+)', '%2 %1')", "\"world hello\", 1"},
        {"return string.gsub('abc', '%w', '%%')", "\"%%%\", 3"},
        {"return string.gsub('abc', 'b', '%x')", "\"axc\", 1"},
        {"return string.gsub('abc', '', '-')", "\"-a-b-c-\", 4"},
        {"return string.gsub('abc', 'b', 7)", "\"a7c\", 1"},
        {"return string.gsub('aaaa', 'a', 'b', 2)", "\"bbaa\", 2"},
        {"return string.gsub('aaaa', 'a', 'b', 0)", "\"aaaa\", 0"},
        {"return string.gsub('aaa', '^a', 'b')", "\"baa\", 1"},
        {"return string.gsub('xaa', '^a', 'b')", "\"xaa\", 0"},
        {"return string.gsub('abc', '()b', '%1')", "\"a2c\", 1"},
        {"string.gsub('abc', 'b', '%0')", "error: [string \"N\"]:1: invalid capture index"},
        {"string.gsub('abc', 'b', '%1')", "error: [string \"N\"]:1: invalid capture index"},
        {"string.gsub('abc', '(b)', '%2')", "error: [string \"N\"]:1: invalid capture index"},
        {"string.gsub('abc', 'b', {})",
         "error: [string \"N\"]:1: bad argument #3 to `gsub' (string or function expected)"},
        {"string.gsub('abc', 'b')", "error: [string \"N\"]:1: bad argument #3 to `gsub' (string or function expected)"},
    });
}

// The function receives the captures, or the whole match when the pattern has none. Position
// captures arrive as numbers: for '()b()' in 'abc' they are 2 and 3, joined to '23'. A deleted
// match still adds to the count. An error raised in the function leaves gsub unchanged, and level
// 0 keeps the position out of its text.
TEST(Lua50Patterns, gsubWithFunctionReplacements) {
    LibState state;
    state.expectAll({
        {"return string.gsub('abc', '%w', function(c) return string.upper(c) end)", "\"ABC\", 3"},
        {"return string.gsub('abc', 'b', function() return 42 end)", "\"a42c\", 1"},
        // 5.0 deletes the match for every result that is not a string or a number.
        {"return string.gsub('abc', 'b', function() return nil end)", "\"ac\", 1"},
        {"return string.gsub('abc', 'b', function() return false end)", "\"ac\", 1"},
        {"return string.gsub('abc', 'b', function() end)", "\"ac\", 1"},
        {"return string.gsub('abc', 'b', function() return {} end)", "\"ac\", 1"},
        {"return string.gsub('abc', '()b()', function(a, b) return a .. b end)", "\"a23c\", 1"},
        {"return string.gsub('k=v', '(%w)=(%w)', function(k, v) return v .. '=' .. k end)", "\"v=k\", 1"},
        {"string.gsub('abc', 'b', function() error('inner', 0) end)", "error: inner"},
    });
}

} // namespace
