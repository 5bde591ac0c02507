/*
 * Runs hand-assembled Lua 5.0 prototypes and checks how calls move values: fixed and variable
 * parameters, open argument and result lists, tail calls, and the __call and __pow metamethods. A
 * test builds a plan from instructions and constants, installs the C functions it needs as
 * globals, runs the plan in its own state and compares the results as text, where strings are
 * quoted and numbers are not. The pow tests that look at the shared call counter set it to 0
 * before the run.
 */
#include "compat/lua50_vm_support.h"

#include <gtest/gtest.h>

namespace {

using namespace wrn::test::lua50asm;
using wrn::test::function;
using wrn::test::LuaStateHolder;
using wrn::test::num;
using wrn::test::ProtoConstant;
using wrn::test::ProtoPlan;
using wrn::test::runProto;
using wrn::test::RunResult;
using wrn::test::runTop;
using wrn::test::str;

// Key and value are pushed in that order because lua_rawset pops both; the raw store also bypasses
// metamethods on the globals table.
void setGlobalFunction(lua_State* L, const char* name, lua_CFunction f) {
    lua_pushstring(L, name);
    lua_pushcfunction(L, f);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

// The function has to lie below its arguments, so the prototype is pushed first; the size of the
// list then tells runTop how many values above it belong to the call.
RunResult callWith(lua_State* L, const ProtoPlan& plan, std::initializer_list<double> args) {
    wrn::lua50::pushPrototype(L, plan);
    for (double a : args) {
        lua_pushnumber(L, a);
    }
    return runTop(L, static_cast<int>(args.size()));
}

TEST(Lua50VmCalls, missingParametersAreNilAndExtraOnesDropped) {
    // A RETURN with B = 3 hands back B - 1 = 2 values, R0 and R1, so both parameters show up
    // whether the caller passed one argument or four.
    ProtoPlan two = function({ret(0, 3)}, {}, 2);
    two.numparams = 2;
    LuaStateHolder state;
    EXPECT_EQ(callWith(state.get(), two, {1}).values, (std::vector<std::string>{"1", "nil"}));
    EXPECT_EQ(callWith(state.get(), two, {1, 2, 3, 4}).values, (std::vector<std::string>{"1", "2"}));
}

TEST(Lua50VmCalls, aVarargFunctionFindsItsExtraArgumentsInArg) {
    // function(a, ...) return a, arg[1], arg[2], arg.n end
    ProtoPlan plan = function({gettable(2, 1, k(0)), gettable(3, 1, k(1)), gettable(4, 1, k(2)), move(5, 0), move(6, 2),
                               move(7, 3), move(8, 4), ret(5, 5)},
                              {num(1), num(2), str("n")}, 10);
    // With one fixed parameter, a is R0 and the arg table lands in R1. Called with 1, 2, 3 the
    // function sees a = 1 and arg = {2, 3, n = 2}; without arguments arg still exists and its n is
    // 0. The moves gather R0 and R2 to R4 into R5 to R8 because RETURN needs adjacent registers.
    plan.numparams = 1;
    plan.vararg = true;
    LuaStateHolder state;
    EXPECT_EQ(callWith(state.get(), plan, {1, 2, 3}).values, (std::vector<std::string>{"1", "2", "3", "2"}));
    EXPECT_EQ(callWith(state.get(), plan, {}).values, (std::vector<std::string>{"nil", "nil", "nil", "0"}));
}

int returnThree(lua_State* L) {
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 3);
    return 3;
}

int countArguments(lua_State* L) {
    // The stack of a C function starts with just its arguments, and lua_gettop is evaluated before
    // the push, so the result is not counted.
    lua_pushnumber(L, lua_gettop(L));
    return 1;
}

TEST(Lua50VmCalls, openCallsPassEveryResultOn) {
    LuaStateHolder state;
    lua_State* L = state.get();
    setGlobalFunction(L, "three", returnThree);
    setGlobalFunction(L, "count", countArguments);
    // return count(three()), three()
    ProtoPlan plan = function(
        {getglobal(0, 0), getglobal(1, 1), call(1, 1, 0), call(0, 0, 2), getglobal(1, 1), call(1, 1, 0), ret(0, 0)},
        {str("count"), str("three")});
    // C = 0 in a CALL leaves the results open up to the stack top, and B = 0 takes everything up
    // to it. So count receives 1, 2, 3 and leaves 3 in R0, the second open call fills R1 to R3,
    // and ret(0, 0) returns the four together.
    EXPECT_EQ(runProto(L, plan).values, (std::vector<std::string>{"3", "1", "2", "3"}));
}

TEST(Lua50VmCalls, aHundredThousandNestedTailCallsRunInConstantStack) {
    // f(n): if n == 0 then return "done" end; return f(n - 1)   (f is the global "f")
    ProtoPlan f = function(
        {eq(0, 0, k(0)), jmp(2), loadk(1, 3), ret(1, 2), getglobal(1, 1), sub(2, 0, k(2)), tailcall(1, 2), ret(1, 0)},
        {num(0), str("f"), num(1), str("done")}, 4);
    // When n equals 0, EQ skips the jump and "done" is returned; otherwise the jump passes those
    // two instructions and n - 1 goes into R2 as the argument of the tail call.
    f.numparams = 1;
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "f");
    wrn::lua50::pushPrototype(L, f);
    lua_rawset(L, LUA_GLOBALSINDEX);
    // Measured after f is stored, so the prototype is not part of the difference. The allowance of
    // 65,536 bytes over 100,000 calls is less than one byte per call, which a frame kept per call
    // would exceed.
    size_t before = wrn_lua_totalbytes(L);
    lua_pushliteral(L, "f");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_pushnumber(L, 100000);
    RunResult result = runTop(L, 1);
    ASSERT_EQ(result.status, 0) << result.error();
    EXPECT_EQ(result.values, (std::vector<std::string>{"\"done\""}));
    EXPECT_LT(wrn_lua_totalbytes(L), before + 64 * 1024) << "the frames did not pile up";
}

TEST(Lua50VmCalls, aTailCallOfACFunctionReturnsItsResults) {
    LuaStateHolder state;
    lua_State* L = state.get();
    setGlobalFunction(L, "three", returnThree);
    // A C function has no Lua frame to continue in, so its results stay open from R0 and the
    // RETURN behind the TAILCALL passes them on.
    ProtoPlan plan = function({getglobal(0, 0), tailcall(0, 1), ret(0, 0)}, {str("three")});
    EXPECT_EQ(runProto(L, plan).values, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(Lua50VmCalls, aValueWithACallMetamethodIsCalledThroughIt) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "callable");
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "__call");
    lua_pushcfunction(L, countArguments);
    lua_rawset(L, -3);
    // This pops the metatable on top and leaves the key and the object, in the order the store
    // into the globals needs.
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
    ProtoPlan plan =
        function({getglobal(0, 0), loadk(1, 1), loadk(2, 1), call(0, 3, 2), ret(0, 2)}, {str("callable"), num(5)});
    EXPECT_EQ(runProto(L, plan).values, (std::vector<std::string>{"3"})); // the table and two arguments
}

int powCalls = 0;

// lua_tonumber converts numeric strings too, so the operand "3" gives 3 to the power 10 = 59049.
// The loop multiplies once per whole step of the exponent; for zero or less it does not run and
// the result is 1.
int countingPow(lua_State* L) {
    ++powCalls;
    double result = 1;
    for (int i = 0; i < static_cast<int>(lua_tonumber(L, 2)); ++i) {
        result *= lua_tonumber(L, 1);
    }
    lua_pushnumber(L, result);
    return 1;
}

TEST(Lua50VmPow, powCallsTheGlobalPowOfTheThreadsGlobals) {
    LuaStateHolder state;
    lua_State* L = state.get();
    setGlobalFunction(L, "__pow", countingPow);
    powCalls = 0;
    ProtoPlan plan =
        function({pow(0, k(0), k(1)), loadk(1, 2), pow(1, 1, k(1)), ret(0, 3)}, {num(2), num(10), str("3")});
    EXPECT_EQ(runProto(L, plan).values, (std::vector<std::string>{"1024", "59049"}));
    EXPECT_EQ(powCalls, 2);
}

TEST(Lua50VmPow, withoutAGlobalPowTheOperatorFails) {
    LuaStateHolder state;
    // Even two plain numbers fail here, because the operator has no arithmetic of its own to fall
    // back on.
    RunResult result = runProto(state.get(), function({pow(0, k(0), k(1)), ret(0, 2)}, {num(2), num(10)}));
    EXPECT_EQ(result.status, LUA_ERRRUN);
    EXPECT_EQ(result.error(), "`__pow' (`^' operator) is not a function");
}

int tablePow(lua_State* L) {
    lua_pushliteral(L, "metamethod");
    return 1;
}

TEST(Lua50VmPow, aTableOperandUsesItsPowMetamethod) {
    LuaStateHolder state;
    lua_State* L = state.get();
    setGlobalFunction(L, "__pow", countingPow);
    powCalls = 0;
    lua_pushliteral(L, "t");
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "__pow");
    lua_pushcfunction(L, tablePow);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
    // The table stands once left and once right of the operator, as its metamethod must be found
    // from either side. The global __pow is installed as well, so a counter still at 0 shows that
    // it was passed over.
    ProtoPlan plan = function({getglobal(0, 0), pow(1, 0, k(1)), pow(2, k(1), 0), ret(1, 3)}, {str("t"), num(2)});
    EXPECT_EQ(runProto(L, plan).values, (std::vector<std::string>{"\"metamethod\"", "\"metamethod\""}));
    EXPECT_EQ(powCalls, 0);
}

} // namespace
