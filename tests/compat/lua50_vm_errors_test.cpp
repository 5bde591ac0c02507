/*
 * Checks the text of runtime errors: the name found for the offending value, the kind of failure,
 * and the source and line put in front. The builder defined here gives the instructions
 * consecutive lines, so the line in a message tells which instruction failed. A table of small
 * failing prototypes covers errors raised by the VM itself. The tests after it drop the line table
 * or raise from C functions, where any position comes from the calling Lua instruction.
 */
#include "compat/lua50_vm_support.h"

#include <gtest/gtest.h>

namespace {

using namespace wrn::test::lua50asm;
using wrn::lua50::ProtoLocal;
using wrn::test::function;
using wrn::test::LuaStateHolder;
using wrn::test::num;
using wrn::test::ProtoConstant;
using wrn::test::ProtoPlan;
using wrn::test::runProto;
using wrn::test::RunResult;
using wrn::test::str;

// A function whose instruction i is on line i + 1, unless lines are given.
ProtoPlan function(const char* source, std::vector<uint32_t> code, std::vector<ProtoConstant> constants = {},
                   std::vector<ProtoLocal> locals = {}) {
    // The leading source string selects this overload; the imported one starts with the code.
    ProtoPlan plan;
    plan.source = source;
    plan.code = std::move(code);
    // The loop has to read plan.code, since the parameter code has been moved from and its size
    // can no longer be relied on.
    for (size_t i = 0; i < plan.code.size(); ++i) {
        plan.lines.push_back(static_cast<int>(i) + 1);
    }
    plan.constants = std::move(constants);
    plan.locals = std::move(locals);
    // A frame of 8 allows R0 to R7, and the plans built here must stay within it.
    plan.maxstacksize = 8;
    return plan;
}

TEST(Lua50VmErrors, runtimeErrorsNameTheValueAndThePlace) {
    struct Case {
        const char* name;
        ProtoPlan plan;
        // A leading = or @ in the source is dropped and the rest is shown as it is. Other sources
        // are wrapped in [string "..."] and cut at the first line end or at the length limit: the
        // long run of digits keeps 45 characters, and 9 + 45 + 3 + 2 = 59 characters plus the
        // ending zero make 60 bytes.
        const char* message;
    };
    // Names are recovered from the bytecode: the instruction that loaded the register decides, and
    // a MOVE is followed back to its source. A ProtoLocal holds a name and the instructions where
    // it is live, the start included and the end excluded. Its register follows from the order of
    // the live locals: at the CONCAT, instruction 2, t (1 to 4) is R0 and s (2 to 4) is R1, so the
    // boolean in R1 is reported as s.
    const Case cases[] = {
        {"a global", function("N", {getglobal(0, 0), getglobal(1, 1), call(0, 1, 1), ret(0, 1)}, {str("f"), str("g")}),
         "[string \"N\"]:3: attempt to call global `f' (a nil value)"},
        {"a local",
         function("N", {loadnil(0, 0), loadnil(1, 1), call(0, 1, 1), ret(0, 1)}, {}, {ProtoLocal{"helper", 1, 4}}),
         "[string \"N\"]:3: attempt to call local `helper' (a nil value)"},
        {"a field", function("N", {newtable(0, 0, 0), gettable(1, 0, k(0)), call(1, 1, 1), ret(0, 1)}, {str("x")}),
         "[string \"N\"]:3: attempt to call field `x' (a nil value)"},
        {"a method", function("N", {newtable(0, 0, 0), self(1, 0, k(0)), call(1, 2, 1), ret(0, 1)}, {str("run")}),
         "[string \"N\"]:3: attempt to call method `run' (a nil value)"},
        {"a copy of a global", function("N", {getglobal(0, 0), move(1, 0), call(1, 1, 1), ret(0, 1)}, {str("f")}),
         "[string \"N\"]:3: attempt to call global `f' (a nil value)"},
        {"an upvalue is not named",
         [] {
             ProtoPlan inner = function("", {getupval(0, 0), gettable(0, 0, k(0)), ret(0, 1)}, {str("x")});
             inner.nups = 1;
             // The MOVE behind CLOSURE is not run as a copy: it tells CLOSURE to capture R0, and
             // nups = 1 in the inner plan says that one such instruction follows.
             ProtoPlan outer = function("N", {loadnil(0, 0), closure(1, 0), move(0, 0), call(1, 1, 1), ret(0, 1)});
             outer.protos = {inner};
             return outer;
         }(),
         "[string \"N\"]:2: attempt to index a nil value"},
        {"arithmetic on a field",
         function("N", {newtable(0, 0, 0), settable(0, k(0), 0), gettable(1, 0, k(0)), add(2, 1, k(1)), ret(0, 1)},
                  {str("x"), num(1)}),
         "[string \"N\"]:4: attempt to perform arithmetic on field `x' (a table value)"},
        {"arithmetic names the first operand that does not convert",
         function("N", {getglobal(0, 0), getglobal(1, 1), add(2, 1, 0), ret(0, 1)}, {str("a"), str("b")}),
         "[string \"N\"]:3: attempt to perform arithmetic on global `b' (a nil value)"},
        {"concatenating a boolean local",
         function("N", {loadk(0, 0), loadbool(1, 1, 0), concat(2, 0, 1), ret(0, 1)}, {str("a")},
                  {ProtoLocal{"t", 1, 4}, ProtoLocal{"s", 2, 4}}),
         "[string \"N\"]:3: attempt to concatenate local `s' (a boolean value)"},
        {"comparing two tables", function("N", {newtable(0, 0, 0), newtable(1, 0, 0), lt(1, 0, 1), jmp(0), ret(0, 1)}),
         "[string \"N\"]:3: attempt to compare two table values"},
        {"comparing a number with nil",
         function("N", {loadk(0, 0), loadnil(1, 1), le(1, 0, 1), jmp(0), ret(0, 1)}, {num(1)}),
         "[string \"N\"]:3: attempt to compare number with nil"},
        {"a source with =", function("=name", {getglobal(0, 0), loadnil(1, 1), call(0, 1, 1), ret(0, 1)}, {str("f")}),
         "name:3: attempt to call global `f' (a nil value)"},
        {"a source with @",
         function("@file.lua", {loadnil(1, 1), getglobal(0, 0), call(0, 1, 1), ret(0, 1)}, {str("f")}),
         "file.lua:3: attempt to call global `f' (a nil value)"},
        {"a long source with a line end",
         function("first line of a chunk\nsecond", {getglobal(0, 0), call(0, 1, 1), ret(0, 1)}, {str("f")}),
         "[string \"first line of a chunk...\"]:2: attempt to call global `f' (a nil value)"},
        {"a source too long for the identifier",
         function("0123456789012345678901234567890123456789012345678901234567890123456789",
                  {getglobal(0, 0), call(0, 1, 1), ret(0, 1)}, {str("f")}),
         "[string \"012345678901234567890123456789012345678901234...\"]:2: attempt to call global `f' (a nil value)"},
        {"indexing a number constant", function("N", {loadk(0, 0), gettable(1, 0, k(0)), ret(0, 1)}, {num(3)}),
         "[string \"N\"]:2: attempt to index a number value"},
    };
    for (const Case& c : cases) {
        // With a new state per case, globals and the remains of a failed run cannot reach the next
        // one.
        LuaStateHolder state;
        RunResult result = runProto(state.get(), c.plan);
        EXPECT_EQ(result.status, LUA_ERRRUN) << c.name;
        EXPECT_EQ(result.error(), c.message) << c.name;
    }
}

TEST(Lua50VmErrors, aFunctionWithoutLineInformationGetsNoPosition) {
    ProtoPlan plan = function("=?", {getglobal(0, 0), call(0, 1, 1), ret(0, 1)}, {str("f")});
    // Without line information the whole prefix goes, the source name as well as the number.
    plan.lines.clear();
    LuaStateHolder state;
    EXPECT_EQ(runProto(state.get(), plan).error(), "attempt to call global `f' (a nil value)");
}

// luaL_error raises and does not come back, so the end of the function is not reached. It puts the
// position of the calling function in front of the formatted text.
int failWithLuaLError(lua_State* L) { luaL_error(L, "bad %s", "input"); }

int failWithLuaError(lua_State* L) {
    lua_pushliteral(L, "plain");
    // The value on top is raised as it is, with no position added.
    lua_error(L);
}

TEST(Lua50VmErrors, luaLErrorFromACFunctionTakesTheCallersLine) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "fail");
    lua_pushcfunction(L, failWithLuaLError);
    lua_rawset(L, LUA_GLOBALSINDEX);
    lua_pushliteral(L, "plain");
    lua_pushcfunction(L, failWithLuaError);
    lua_rawset(L, LUA_GLOBALSINDEX);
    ProtoPlan plan = function("N", {getglobal(0, 0), call(0, 1, 1), ret(0, 1)}, {str("fail")});
    // There is one line per instruction, and the CALL is the second, so the message must say 7.
    plan.lines = {5, 7, 8};
    EXPECT_EQ(runProto(L, plan).error(), "[string \"N\"]:7: bad input");
    // GETGLOBAL takes its name from constant 0, so the same code now calls the other function.
    plan.constants = {str("plain")};
    EXPECT_EQ(runProto(L, plan).error(), "plain");
}

int badArgument(lua_State* L) {
    // This raises for a boolean, so the return is reached only with a number or a string that
    // converts to one.
    luaL_checknumber(L, 1);
    return 0;
}

TEST(Lua50VmErrors, argumentErrorsNameTheFunctionAsItWasCalled) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "check");
    lua_pushcfunction(L, badArgument);
    lua_rawset(L, LUA_GLOBALSINDEX);
    // R1 holds true as the argument, and B = 2 in the CALL means one argument. The name in the
    // message is read from the calling code, as a C function carries none itself.
    ProtoPlan plan = function("N", {getglobal(0, 0), loadbool(1, 1, 0), call(0, 2, 1), ret(0, 1)}, {str("check")});
    EXPECT_EQ(runProto(L, plan).error(), "[string \"N\"]:3: bad argument #1 to `check' (number expected, got boolean)");
}

} // namespace
