/*
 * Checks the count hook and the depth limits of the VM. Loops of an exactly known length show when
 * the hook fires, how an error raised in it ends a run, and that the countdown carries over from
 * one run to the next. The depth tests drive Lua and C calls into their limits and pass errors
 * through C frames, then use the state again or look at what was unwound. Hooks and C functions
 * report through counters at namespace scope, so a test resets a counter before it relies on it.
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

// A loop of plain instructions that runs exactly `total` instructions: four to set up, maybe one MOVE to even the
// count, the JMP, the body's MOVE and the FORLOOP once per turn, the FORLOOP that ends it, and the RETURN.
ProtoPlan instructionsInAll(long total) {
    // Seven instructions run whatever the number of turns: four of setup, the JMP, the last
    // FORLOOP and the RETURN. A turn costs two more. For 9999 that gives 9992 / 2 = 4996 turns and
    // no rest; for 5000 it gives 2496 turns and a rest of 1, filled by the extra MOVE. The total
    // must be at least 7.
    long turns = (total - 7) / 2;
    long rest = (total - 7) % 2;
    std::vector<uint32_t> code = {loadk(0, 0), loadk(1, 1), loadk(2, 0), sub(0, 0, 2)};
    if (rest == 1) {
        code.push_back(move(3, 0));
    }
    code.push_back(jmp(1));
    code.push_back(move(3, 0)); // body
    code.push_back(forloop(0, -2));
    code.push_back(ret(0, 1));
    return function(code, {num(1), num(static_cast<double>(turns))});
}

// Shared by countingHook and raisingHook.
long hookCalls = 0;

void countingHook(lua_State*, lua_Debug* ar) {
    EXPECT_EQ(ar->event, LUA_HOOKCOUNT);
    ++hookCalls;
}

// The runtime's instruction limit: 1000 per call, an error once the sum passes 10,000,000.
long counted = 0;

void limitHook(lua_State* L, lua_Debug*) {
    counted += 1000;
    // The comparison is strict, so a sum of exactly 10,000,000 still passes.
    if (counted > 10000000) {
        luaL_error(L, "script ran too long (an endless loop?)");
    }
}

TEST(Lua50VmHook, theCountHookRunsOncePerThousandInstructions) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_sethook(L, countingHook, LUA_MASKCOUNT, 1000);
    EXPECT_EQ(lua_gethookmask(L), LUA_MASKCOUNT);
    EXPECT_EQ(lua_gethookcount(L), 1000);
    hookCalls = 0;
    ASSERT_EQ(runProto(L, instructionsInAll(9999)).status, 0);
    // 9999 instructions make 9 full thousands and leave 999 counted. With the 1001 of the second
    // run that is 2000, so the hook fires twice more and the total is 11.
    EXPECT_EQ(hookCalls, 9);
    ASSERT_EQ(runProto(L, instructionsInAll(1001)).status, 0);
    EXPECT_EQ(hookCalls, 11) << "the countdown goes on across calls";
}

TEST(Lua50VmHook, theInstructionLimitStopsAtTenMillionAndOneThousand) {
    struct Case {
        long instructions;
        int status;
    };
    // 10,000,999 instructions fire the hook 10,000 times, and the sum stops at 10,000,000. One
    // more instruction fires it again, the sum becomes 10,001,000 and the error is raised.
    for (const Case& c : {Case{10000999, 0}, Case{10001000, LUA_ERRRUN}}) {
        LuaStateHolder state;
        lua_State* L = state.get();
        lua_sethook(L, limitHook, LUA_MASKCOUNT, 1000);
        counted = 0;
        RunResult result = runProto(L, instructionsInAll(c.instructions));
        EXPECT_EQ(result.status, c.status) << c.instructions;
        if (c.status != 0) {
            EXPECT_EQ(result.error(), "script ran too long (an endless loop?)");
        }
    }
}

void raisingHook(lua_State* L, lua_Debug*) {
    ++hookCalls;
    lua_pushliteral(L, "stopped by the hook");
    lua_error(L);
}

int cLoop(lua_State* L) {
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        lua_pushnumber(L, i);
        sum += lua_tonumber(L, -1);
        lua_pop(L, 1);
    }
    lua_pushnumber(L, sum);
    return 1;
}

TEST(Lua50VmHook, anErrorInTheHookEndsTheCallAndTheNextCallIsHookedAgain) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_sethook(L, raisingHook, LUA_MASKCOUNT, 1000);
    hookCalls = 0;
    RunResult first = runProto(L, instructionsInAll(5000));
    EXPECT_EQ(first.status, LUA_ERRRUN);
    EXPECT_EQ(first.error(), "stopped by the hook");
    // Hooks are held off while a hook runs, and the error leaves the hook without a normal return.
    // If they stayed off, this run would finish with status 0 and the counter would stay at 1.
    RunResult second = runProto(L, instructionsInAll(5000));
    EXPECT_EQ(second.status, LUA_ERRRUN);
    EXPECT_EQ(hookCalls, 2);

    // C functions do not count.
    lua_sethook(L, countingHook, LUA_MASKCOUNT, 1000);
    hookCalls = 0;
    lua_pushliteral(L, "cloop");
    lua_pushcfunction(L, cLoop);
    lua_rawset(L, LUA_GLOBALSINDEX);
    // The Lua side is just three instructions, so a hook call could come only from the 100,000
    // turns inside the C function.
    ASSERT_EQ(runProto(L, function({getglobal(0, 0), call(0, 1, 2), ret(0, 2)}, {str("cloop")})).status, 0);
    EXPECT_EQ(hookCalls, 0);
    lua_sethook(L, nullptr, 0, 0);
    EXPECT_EQ(lua_gethook(L), nullptr);
}

TEST(Lua50VmDepth, endlessLuaRecursionIsAStackOverflowAndTheStateGoesOn) {
    LuaStateHolder state;
    lua_State* L = state.get();
    // f() calls the global f, not in tail position.
    ProtoPlan f = function({getglobal(0, 0), call(0, 1, 2), ret(0, 2)}, {str("f")}, 2);
    lua_pushliteral(L, "f");
    wrn::lua50::pushPrototype(L, f);
    lua_rawset(L, LUA_GLOBALSINDEX);
    RunResult result = runProto(L, f);
    EXPECT_EQ(result.status, LUA_ERRRUN);
    EXPECT_EQ(result.error(), "stack overflow");
    EXPECT_EQ(runProto(L, function({loadk(0, 0), ret(0, 2)}, {num(7)})).values, (std::vector<std::string>{"7"}));
    // A threshold of 0 makes the collector run at once. Afterwards less than 4 MiB may remain, so
    // the stack grown by the recursion must have been given back.
    lua_setgcthreshold(L, 0);
    EXPECT_LT(wrn_lua_totalbytes(L), 4u << 20);
}

int callLuaAgain(lua_State* L);

// The Lua side of the ping-pong: calls the global "c" (a C function that calls back into Lua).
ProtoPlan luaSide() { return function({getglobal(0, 0), call(0, 1, 2), ret(0, 2)}, {str("c")}, 2); }

// lua_call enters the VM anew from C, so one round of the ping-pong uses up native stack as well
// as Lua stack.
int callLuaAgain(lua_State* L) {
    wrn::lua50::pushPrototype(L, luaSide());
    lua_call(L, 0, 1);
    return 1;
}

TEST(Lua50VmDepth, twoHundredAndOneNestedCToLuaCallsAreACStackOverflow) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "c");
    lua_pushcfunction(L, callLuaAgain);
    lua_rawset(L, LUA_GLOBALSINDEX);
    // Neither side has an end condition, so the run stops only at the limit on nested C calls.
    // That limit has its own message, different from the one for deep Lua recursion.
    RunResult result = runProto(L, luaSide());
    EXPECT_EQ(result.status, LUA_ERRRUN);
    EXPECT_EQ(result.error(), "C stack overflow");
}

int destroyed = 0;

struct Counted {
    ~Counted() { ++destroyed; }
};

int holdsAndCallsLua(lua_State* L) {
    // The destructor counts only if the error unwinds the C++ stack through this function; a plain
    // jump past the frame would leave the counter at 0.
    Counted guard;
    wrn::lua50::pushPrototype(L, function({getglobal(0, 0), call(0, 1, 1), ret(0, 1)}, {str("missing")}));
    lua_call(L, 0, 0);
    return 0;
}

int pcallFromInside(lua_State* L) {
    wrn::lua50::pushPrototype(L, function({getglobal(0, 0), call(0, 1, 1), ret(0, 1)}, {str("missing")}));
    int status = lua_pcall(L, 0, 0, 0);
    lua_pushnumber(L, status);
    // lua_pcall leaves the error message on top. The status is pushed above it and then moved
    // below, so the caller gets status first, message second.
    lua_insert(L, -2);
    return 2; // the inner status and its error
}

TEST(Lua50VmDepth, errorsPassThroughCFramesBetweenLuaFramesAndInnerPcallsReturnToThem) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "holder");
    lua_pushcfunction(L, holdsAndCallsLua);
    lua_rawset(L, LUA_GLOBALSINDEX);
    lua_pushliteral(L, "inner");
    lua_pushcfunction(L, pcallFromInside);
    lua_rawset(L, LUA_GLOBALSINDEX);
    destroyed = 0;
    RunResult failed = runProto(L, function({getglobal(0, 0), call(0, 1, 1), ret(0, 1)}, {str("holder")}));
    EXPECT_EQ(failed.status, LUA_ERRRUN);
    EXPECT_EQ(failed.error(), "attempt to call global `missing' (a nil value)");
    // The failed status shows that the function did not return normally, so this one destruction
    // came from unwinding.
    EXPECT_EQ(destroyed, 1);

    // The outer run goes on after the inner protected call: it adds 1 to the status it got back.
    RunResult outer =
        runProto(L, function({getglobal(0, 0), call(0, 1, 3), add(0, 0, k(1)), ret(0, 3)}, {str("inner"), num(1)}));
    ASSERT_EQ(outer.status, 0) << outer.error();
    // The inner call fails with LUA_ERRRUN, which is 1, and the outer function adds 1 to get 2.
    // The message arrives unchanged as the second result.
    EXPECT_EQ(outer.values, (std::vector<std::string>{"2", "\"attempt to call global `missing' (a nil value)\""}));
}

} // namespace
