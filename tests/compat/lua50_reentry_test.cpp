/*
 * Runs Lua programs in which C code calls back into the machine at growing depth, and compares
 * what they print with fixed texts. The first test puts the shared recursion in front of each
 * table entry, runs it in a new state and, where lua5.1 can be run, holds that interpreter to the
 * same text. The second test keeps a single state and alternates deep successes with deep errors,
 * to show that a failed run leaves nothing behind that disturbs the next.
 */
#include "compat/lua50_lib_support.h"
#include "compat/lua50_oracle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wrn::test::installPrint;
using wrn::test::LibState;
using wrn::test::lua51Of;
using wrn::test::takeOutput;

// Calls that go back into the machine from C (library functions, metamethods, protected calls) while the call
// depth grows past the frames the thread has room for, so that the frame records move under the running call.
// `rec' recurses without tail calls; every program prints one line.
const char* const kRecursion = "local function rec(n) if n == 0 then return 0 end return 1 + rec(n - 1) end\n";

// One program and its expected output. A new entry needs no test code of its own, as the loop in
// the test takes it from the table.
struct Case {
    const char* name;
    // Lua source placed after kRecursion, so it can call `rec'. Since rec(n) returns n after n + 1
    // nested calls, expected values can be worked out by hand: 100 nested pcalls around rec(10)
    // each add one and give 110.
    const char* body;
    // `print' puts tabs between its values, and a program with two prints keeps the newline
    // between them, as in "false\tdeep\ntrue\t3".
    const char* printed;
    // When false, only the comparison with lua5.1 is left out; the library's own output is still
    // checked.
    bool sameInLua51; // lua5.1 prints the same, so it checks the expectation too
};

// `printed' is the whole output, without its last newline.
const Case kCases[] = {
    {"pcall of a recursion", "local ok, v = pcall(rec, 4) print(ok, v)", "true\t4", true},
    {"pcall of a deep recursion", "print(pcall(rec, 300))", "true\t300", true},
    {"library calls into a recursion",
     "local t = {} table.foreachi({10, 20, 30}, function(i, v) t[i] = rec(v) end)\n"
     "local s = string.gsub('abc', '%w', function(c) return rec(60) end)\n"
     "local u = {3, 1, 2} table.sort(u, function(a, b) return rec(40) + a < rec(40) + b end)\n"
     "print(t[1] + t[2] + t[3], s, u[1], u[2], u[3])",
     "60\t606060\t1\t2\t3", true},
    {"__index", "local t = setmetatable({}, {__index = function(_, k) return rec(k) end}) print(t[50], t[3])", "50\t3",
     true},
    {"__index recursing through itself",
     "local t t = setmetatable({}, {__index = function(_, k) if k == 0 then return 0 end return t[k - 1] + 1 end})\n"
     "print(t[50])",
     "50", true},
    {"__newindex",
     "local log = {} local t = setmetatable({}, {__newindex = function(_, k, v) log[k] = v + rec(50) end})\n"
     "t.a = 1 t[2] = 2 print(log.a, log[2], rawget(t, 'a'))",
     "51\t52\tnil", true},
    {"arithmetic events",
     "local mt = {__add = function(a, b) return rec(50) + 1 end, __sub = function(a, b) return rec(50) - 1 end,\n"
     "  __mul = function(a, b) return rec(50) * 2 end, __div = function(a, b) return rec(50) / 2 end,\n"
     "  __unm = function(a) return -rec(50) end, __pow = function(a, b) return rec(50) + 0.5 end}\n"
     "local a = setmetatable({}, mt) print(a + 1, 2 - a, a * a, a / 3, -a, a ^ 2)",
     "51\t49\t100\t25\t-50\t50.5", true},
    {"comparison events",
     "local mt = {__eq = function(a, b) return rec(50) == 50 end, __lt = function(a, b) return rec(50) > 0 end,\n"
     "  __le = function(a, b) return rec(50) < 0 end}\n"
     "local a, b = setmetatable({}, mt), setmetatable({}, mt) print(a == b, a < b, a <= b, a > b, a >= b, a ~= b)",
     "true\ttrue\tfalse\ttrue\tfalse\tfalse", true},
    {"__concat",
     "local a = setmetatable({}, {__concat = function(x, y) return rec(50) end}) print(a .. 'x', 'y' .. a .. 'z')",
     "50\ty50", true},
    {"__call", "local f = setmetatable({}, {__call = function(self, n) return rec(n) end}) print(f(50), pcall(f, 60))",
     "50\ttrue\t60", true},
    {"__tostring", "local t = setmetatable({}, {__tostring = function() return 'r' .. rec(50) end}) print(tostring(t))",
     "r50", true},
    {"a for loop's iterator",
     "local n = 0 for k in function(_, k) if k == 5 then return nil end return (k or 0) + 1 + rec(50) * 0 end do\n"
     "  n = n + k end print(n)",
     "15", true},
    {"pcall nested 100 deep",
     "local function nest(d) if d == 0 then return rec(10) end local ok, v = pcall(nest, d - 1) return v + 1 end\n"
     "print(pcall(nest, 100))",
     "true\t110", true},
    {"xpcall nested 100 deep",
     "local function nest(d) if d == 0 then return rec(10) end\n"
     "  local ok, v = xpcall(function() return nest(d - 1) end, function(e) return e end) return v + 1 end\n"
     "print(nest(100))",
     "110", true},
    {"an error 200 calls deep inside a metamethod inside a pcall",
     "local function dive(n) if n == 0 then error('deep', 0) end return 1 + dive(n - 1) end\n"
     "local t = setmetatable({}, {__index = function(_, k) if k < 100 then return rec(k) end return dive(k) end})\n"
     "print(pcall(function() return t[200] end)) print(pcall(function() return t[3] end))",
     "false\tdeep\ntrue\t3", true},
    {"an error unwinding a handler's deep recursion",
     "local function dive(n) if n == 0 then error('down', 0) end return 1 + dive(n - 1) end\n"
     "print(xpcall(function() return dive(150) end, function(e) return e .. rec(150) end))",
     "false\tdown150", true},
    // Past the C call limit, which the two versions report in their own words.
    {"__tostring as tostring", "local t = setmetatable({}, {__tostring = tostring}) print((pcall(tostring, t)))",
     "false", true},
};

// Each program gets a state of its own, so globals or damage from one entry cannot affect another.
// The output is taken after the run, when it is complete.
std::string ourOutput(const std::string& program) {
    LibState state;
    installPrint(state.get());
    std::string outcome = state.outcome(program);
    std::string printed = takeOutput(state.get());
    // Searching backwards from position 0 tests for a prefix. An error that escapes the program is
    // added to what was printed, so a failed comparison shows the message and not just missing
    // text.
    return outcome.rfind("error: ", 0) == 0 ? printed + outcome : printed;
}

TEST(Lua50Reentry, callsBackIntoTheMachineKeepTheirFrames) {
    // Asked once, before the loop. Without lua5.1 the test still checks the library against the
    // table and only drops the second comparison.
    bool haveLua51 = lua51Of("print(1)").has_value();
    for (const Case& c : kCases) {
        std::string program = std::string(kRecursion) + c.body;
        std::string expected = std::string(c.printed) + "\n";
        EXPECT_EQ(ourOutput(program), expected) << c.name;
        if (haveLua51 && c.sameInLua51) {
            // A run that gives nothing becomes an empty text. That never equals the expected one,
            // which ends in a newline at least, so it counts as a failure.
            EXPECT_EQ(lua51Of(program).value_or(""), expected) << c.name << " (lua5.1)";
        }
    }
}

// The state goes on after deep re-entrant runs, including runs that ended in errors deep inside them.
TEST(Lua50Reentry, aStateRunsOnAfterDeepReentrantErrors) {
    LibState state;
    // T and R are globals because each outcome call runs a chunk of its own, where the local `rec'
    // is out of scope. The __index function still reaches it as an upvalue.
    std::string define = std::string(kRecursion) +
                         "T = setmetatable({}, {__index = function(_, k) if k > 150 then error('far') end "
                         "return rec(k) end}) R = rec";
    EXPECT_EQ(state.outcome(define), "");
    // From the second round on, every call runs in a state that has already been through the
    // errors of the round before.
    for (int round = 0; round < 3; ++round) {
        // The __index function returns its value without storing it, so T[100] goes through the
        // metamethod and the recursion in each round.
        EXPECT_EQ(state.outcome("return T[100]"), "100");
        EXPECT_EQ(state.outcome("return T[151]"), "error: [string \"N\"]:2: far");
        // Here Lua's own pcall catches the error, so the outcome lists two returned values, false
        // and the quoted message, with no "error: " in front.
        EXPECT_EQ(state.outcome("return pcall(function() return T[160] end)"), "false, \"[string \"N\"]:2: far\"");
        // The deepest run of the round, 1001 nested calls, comes right after the two errors.
        EXPECT_EQ(state.outcome("return R(1000)"), "1000");
    }
}

} // namespace
