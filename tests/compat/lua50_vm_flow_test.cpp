/*
 * Checks loops, list constructors and closures on hand-assembled Lua 5.0 bytecode laid out as the
 * compiler would emit it. Numeric loops are entered through a jump to their FORLOOP, generic loops
 * through TFORPREP or a plain jump to their TFORLOOP, so the loop test comes before the first turn
 * of the body. The list tests fill registers and flush them into a table in batches. The closure
 * tests follow one variable through its open and closed states as several functions read and write
 * it. Jump offsets count from the instruction after the jump.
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
using wrn::test::str;

// for i = init, limit, step do sum = sum + i end, in the compiled 5.0 layout; returns the sum, the counter and the
// iterations.
ProtoPlan numericLoop(ProtoConstant init, ProtoConstant limit, ProtoConstant step) {
    // R0 to R2 hold counter, limit and step, R3 the sum and R4 the number of turns. FORLOOP adds
    // the step before it tests, so the counter first goes one step back: from 1 with step 1 it
    // becomes 0, and the first FORLOOP brings it to 1 again. That FORLOOP is instruction 9, and
    // its offset of -3 counts from 10, which leads to the body at 7. ret(3, 3) returns two values,
    // R3 and R4.
    return function({loadk(0, 0), loadk(1, 1), loadk(2, 2), loadk(3, 3), loadk(4, 3), sub(0, 0, 2), // pre-decrement
                     jmp(2),                                                                        // to the FORLOOP
                     add(3, 3, 0),                                                                  // body: sum
                     add(4, 4, k(4)),                                                               //       iterations
                     forloop(0, -3),                                                                // back to the body
                     ret(3, 3), ret(0, 1)},
                    {init, limit, step, num(0), num(1)});
}

TEST(Lua50VmLoops, theNumericLoopCountsWithItsStepAndKeepsTheLastValue) {
    struct Case {
        const char* name;
        ProtoPlan plan;
        std::vector<std::string> results; // sum, iterations
        std::string error;
    };
    // Step -2 visits 10, 8, 6, 4 and 2, which makes 30 in 5 turns, as a negative step runs while
    // the counter is not below the limit. Step 0.5 visits 0, 0.5, 1, 1.5 and 2, which makes 5 in 5
    // turns. Strings that hold numbers convert, even with spaces around them. A bad limit is
    // noticed by FORLOOP, a bad step already by the SUB before it.
    const Case cases[] = {
        {"step 1", numericLoop(num(1), num(4), num(1)), {"10", "4"}, ""},
        {"step -2", numericLoop(num(10), num(1), num(-2)), {"30", "5"}, ""},
        {"step 0.5", numericLoop(num(0), num(2), num(0.5)), {"5", "5"}, ""},
        {"no iteration", numericLoop(num(5), num(1), num(1)), {"0", "0"}, ""},
        {"a string limit converts", numericLoop(num(1), str("3"), num(1)), {"6", "3"}, ""},
        {"a string step converts", numericLoop(num(1), num(3), str(" 1 ")), {"6", "3"}, ""},
        {"a limit that is no number",
         numericLoop(num(1), str("x"), num(1)),
         {},
         "test:1: `for' limit must be a number"},
        {"a step that is no number meets the pre-decrement first",
         numericLoop(num(1), num(3), str("y")),
         {},
         "test:1: attempt to perform arithmetic on a string value"},
    };
    // The case is copied because its plan gets line numbers here.
    for (Case c : cases) {
        c.plan.lines.assign(c.plan.code.size(), 1);
        LuaStateHolder state;
        RunResult result = runProto(state.get(), c.plan);
        if (c.error.empty()) {
            EXPECT_EQ(result.status, 0) << c.name << ": " << result.error();
            EXPECT_EQ(result.values, c.results) << c.name;
        } else {
            EXPECT_EQ(result.status, LUA_ERRRUN) << c.name;
            EXPECT_EQ(result.error(), c.error) << c.name;
        }
    }
}

TEST(Lua50VmLoops, theCounterKeepsItsLastValueAfterTheLoop) {
    // The FORLOOP jumps back to itself, so the loop has no body. The counter goes from 0 to 1, 2
    // and 3; the next value, 4, is over 3.5 and is not written back, which leaves 3 in R0.
    ProtoPlan plan = function({loadk(0, 0), loadk(1, 1), loadk(2, 2), sub(0, 0, 2), jmp(0), forloop(0, -1), ret(0, 2)},
                              {num(1), num(3.5), num(1)});
    LuaStateHolder state;
    EXPECT_EQ(runProto(state.get(), plan).values, (std::vector<std::string>{"3"}));
}

TEST(Lua50VmLoops, forloopChecksItsThreeSlots) {
    struct Case {
        const char* name;
        uint32_t init;
        uint32_t limit;
        uint32_t step;
        const char* error;
    };
    // No SUB runs here, so the FORLOOP is the first to look at the three slots. The string counter
    // is "1", which would convert, and it is still refused: the counter must already be a number,
    // while limit and step may be numeric strings.
    const Case cases[] = {
        {"a table limit", loadk(0, 0), newtable(1, 0, 0), loadk(2, 0), "`for' limit must be a number"},
        {"a string step", loadk(0, 0), loadk(1, 0), loadk(2, 1), "`for' step must be a number"},
        {"a string counter", loadk(0, 2), loadk(1, 0), loadk(2, 0), "`for' initial value must be a number"},
    };
    for (const Case& c : cases) {
        LuaStateHolder state;
        RunResult result = runProto(
            state.get(), function({c.init, c.limit, c.step, forloop(0, -1), ret(0, 1)}, {num(1), str("y"), str("1")}));
        EXPECT_EQ(result.status, LUA_ERRRUN) << c.name;
        EXPECT_EQ(result.error(), c.error) << c.name;
    }
}

int countedNextCalls = 0;

int countingNext(lua_State* L) {
    ++countedNextCalls;
    // Cutting or filling the stack to two slots puts the key on top, where lua_next expects it,
    // and turns a missing key into nil, which starts the traversal.
    lua_settop(L, 2);
    // lua_next replaces the key with the next key and its value, or pops it and pushes nothing at
    // the end; the nil pushed below then ends the loop.
    if (lua_next(L, 1)) {
        return 2;
    }
    lua_pushnil(L);
    return 1;
}

// keys = ""; for k, v in t do keys = keys .. k end, in the compiled layout with TFORPREP (loop base R1). The
// slots above the loop variables belong to the call, so the body's temporaries start there.
ProtoPlan pairsOverTable() {
    // The table gets t[1] = 2, t[2] = "x" and t["x"] = 30. It sits in R1, where an iterator
    // function would be; TFORPREP sees a table there, moves it to the state slot R2 and puts the
    // global next in R1. CONCAT joins a run of adjacent registers, so keys and k are copied to R5
    // and R6 first. The JMP after TFORLOOP leads back to the body and is skipped when the iterator
    // returns nil.
    return function({newtable(1, 0, 0), settable(1, k(0), k(1)), settable(1, k(1), k(2)), settable(1, k(2), k(3)),
                     loadk(0, 4), loadnil(2, 3), tforprep(1, 3),  // to the TFORLOOP
                     move(5, 0),                                  // body: keys = keys .. k
                     move(6, 3), concat(0, 5, 6), tforloop(1, 1), // k, v in R3, R4
                     jmp(-5), ret(0, 2)},
                    {num(1), num(2), str("x"), num(30), str("")}, 8);
}

TEST(Lua50VmLoops, aGenericForOverATableUsesTheGlobalNextOfThatMoment) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "next");
    lua_pushcfunction(L, countingNext);
    // The replacement has to be in place before the run, since the loop fetches the global when
    // TFORPREP executes.
    lua_rawset(L, LUA_GLOBALSINDEX);
    countedNextCalls = 0;
    RunResult result = runProto(L, pairsOverTable());
    ASSERT_EQ(result.status, 0) << result.error();
    EXPECT_EQ(result.values, (std::vector<std::string>{"\"12x\""}));
    // Three calls deliver a pair and the fourth reports the end.
    EXPECT_EQ(countedNextCalls, 4);
}

int fiveValues(lua_State* L) {
    // state, control: returns control + 1 and four more until control reaches 3
    double control = lua_tonumber(L, 2);
    // A nil as first result is what ends a generic for, so one value is enough here.
    if (control >= 3) {
        lua_pushnil(L);
        return 1;
    }
    for (int i = 0; i < 5; ++i) {
        // From control 0 the values are 1, 11, 21, 31 and 41. The first becomes the next control
        // value, and the fifth is control + 41.
        lua_pushnumber(L, control + 1 + i * 10);
    }
    return 5;
}

TEST(Lua50VmLoops, aGenericForWithFiveVariablesReachesPastTheFrame) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "five");
    lua_pushcfunction(L, fiveValues);
    lua_rawset(L, LUA_GLOBALSINDEX);
    // R0 the sum of the fifth variable; R1 f, R2 s, R3..R7 the five variables; the call's slots (R8 up, with five
    // results) lie past maxstacksize 8.
    ProtoPlan plan = function({getglobal(1, 0), loadnil(2, 2), loadk(3, 1), loadk(0, 1), jmp(1), add(0, 0, 7), // body
                               tforloop(1, 4), jmp(-3), ret(0, 2)},
                              {str("five"), num(0)}, 8);
    // The loop is entered by a plain jump, as R1 already holds a function. C = 4 in the TFORLOOP
    // asks for five variables, and the stack must grow for the call without losing the registers
    // of the running frame.
    RunResult result = runProto(L, plan);
    ASSERT_EQ(result.status, 0) << result.error();
    EXPECT_EQ(result.values, (std::vector<std::string>{"126"})); // 41 + 42 + 43
}

TEST(Lua50VmLoops, aLuaIteratorDrivesTheGenericFor) {
    // The iterator: function(s, c) if c < 3 then return c + 1 end end, as a nested prototype.
    ProtoPlan iterator = function({lt(1, 1, k(0)), jmp(1), ret(0, 1), add(2, 1, k(1)), ret(2, 2)}, {num(3), num(1)}, 4);
    // While c < 3 the LT lets the jump run, which leads to the ADD and the return of c + 1. At 3
    // the jump is skipped and ret(0, 1) returns nothing; the loop variable is then filled with
    // nil, and the loop ends.
    iterator.numparams = 2;
    iterator.source = "";
    ProtoPlan plan = function({closure(1, 0), loadnil(2, 2), loadk(3, 0), loadk(0, 0), jmp(1), add(0, 0, 3),
                               tforloop(1, 0), jmp(-3), ret(0, 2)},
                              {num(0)}, 6);
    // CLOSURE with index 0 refers to this entry, so the iterator must be the first nested
    // prototype. It yields 1, 2 and 3, whose sum is 6.
    plan.protos.push_back(iterator);
    LuaStateHolder state;
    RunResult result = runProto(state.get(), plan);
    ASSERT_EQ(result.status, 0) << result.error();
    EXPECT_EQ(result.values, (std::vector<std::string>{"6"}));
}

// Expects the list on top of the stack and leaves it there: what is read is popped again, so index
// -1 means the list on the next turn too. It stops at the first nil, and a gap would therefore cut
// the text short.
std::string listContents(lua_State* L) {
    std::string text;
    for (int i = 1;; ++i) {
        lua_rawgeti(L, -1, i);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            return text;
        }
        text += std::to_string(static_cast<int>(lua_tonumber(L, -1))) + " ";
        lua_pop(L, 1);
    }
}

int threeResults(lua_State* L) {
    lua_pushnumber(L, 100);
    lua_pushnumber(L, 200);
    lua_pushnumber(L, 300);
    return 3;
}

TEST(Lua50VmLists, setlistStoresBatchesOfThirtyTwo) {
    LuaStateHolder state;
    lua_State* L = state.get();
    // {1, ..., 40}: the values go to R1..R32, SETLIST 0 31, then R1..R8, SETLIST 0 39.
    std::vector<uint32_t> code = {newtable(0, 0, 0)};
    for (int i = 1; i <= 32; ++i) {
        code.push_back(loadk(i, i - 1));
    }
    // The operand holds both offset and count. 31 is 0 * 32 + 31, so 31 + 1 = 32 values go to
    // indices 1 to 32; 39 is 1 * 32 + 7, so 7 + 1 = 8 values go to 33 to 40.
    code.push_back(setlist(0, 31));
    for (int i = 1; i <= 8; ++i) {
        code.push_back(loadk(i, 32 + i - 1));
    }
    code.push_back(setlist(0, 39));
    code.push_back(ret(0, 2));
    std::vector<ProtoConstant> constants;
    for (int i = 1; i <= 40; ++i) {
        constants.push_back(num(i));
    }
    // The values reach up to R32 above the table in R0, so the default frame would not do; 40
    // registers leave room. The call is made directly because listContents needs the table itself
    // on the stack.
    wrn::lua50::pushPrototype(L, function(code, constants, 40));
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    std::string expected;
    for (int i = 1; i <= 40; ++i) {
        expected += std::to_string(i) + " ";
    }
    EXPECT_EQ(listContents(L), expected);
}

TEST(Lua50VmLists, setlistoTakesTheResultsOfAnOpenCall) {
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "three");
    lua_pushcfunction(L, threeResults);
    lua_rawset(L, LUA_GLOBALSINDEX);
    // 33 items, the last a call giving 3 values: SETLIST 0 31 for 32, then the call in R1 and SETLISTO 0 32.
    std::vector<uint32_t> code = {newtable(0, 0, 0)};
    for (int i = 1; i <= 32; ++i) {
        code.push_back(loadk(i, 0));
    }
    code.push_back(setlist(0, 31));
    code.push_back(getglobal(1, 1));
    // C = 0 leaves the three results open from R1, and the stack top marks their end for SETLISTO.
    code.push_back(call(1, 1, 0));
    // Here the operand gives just the offset, 32, and the count comes from the stack top: 100, 200
    // and 300 go to indices 33 to 35.
    code.push_back(setlisto(0, 32));
    code.push_back(ret(0, 2));
    wrn::lua50::pushPrototype(L, function(code, {num(7), str("three")}, 40));
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    std::string expected;
    for (int i = 1; i <= 32; ++i) {
        expected += "7 ";
    }
    EXPECT_EQ(listContents(L), expected + "100 200 300 ");
}

TEST(Lua50VmLists, aListStoreIntoANonTableFails) {
    for (uint32_t store : {setlist(0, 0), setlisto(0, 0)}) {
        LuaStateHolder state;
        // R0 holds the number 1 where the table belongs. It was loaded from a constant, so the
        // message has no variable name to give.
        RunResult result = runProto(state.get(), function({loadk(0, 0), loadk(1, 0), store, ret(0, 1)}, {num(1)}));
        EXPECT_EQ(result.status, LUA_ERRRUN);
        EXPECT_EQ(result.error(), "attempt to index a number value");
    }
}

// Builds a plan for use in another plan's protos. nups must match the number of capture
// instructions that follow the CLOSURE in the parent, because the VM reads that many of them.
ProtoPlan nested(std::vector<uint32_t> code, int nups, int numparams, int maxstack = 4) {
    ProtoPlan plan = function(std::move(code), {}, maxstack);
    plan.nups = nups;
    plan.numparams = numparams;
    plan.source = ""; // the parent's
    return plan;
}

TEST(Lua50VmClosures, closuresShareACapturedRegisterBeforeAndAfterItCloses) {
    ProtoPlan outer = function({loadk(0, 0),                                        // x = 1
                                closure(1, 0), move(0, 0),                          // get, its upvalue R0
                                closure(2, 1), move(0, 0),                          // set, the same upvalue
                                move(3, 2), loadk(4, 1), call(3, 2, 1),             // set(5)
                                move(3, 1), call(3, 1, 2),                          // R3 = get()
                                move(5, 0),                                         // R5 = x as the frame sees it
                                closeOp(0), move(6, 2), loadk(7, 2), call(6, 2, 1), // set(9) after the close
                                move(6, 1), call(6, 1, 2),                          // R6 = get()
                                move(4, 0), // R4 = the frame's x after the close
                                ret(3, 5)},
                               {num(1), num(5), num(9)}, 10);
    // Both functions capture R0 of the outer frame, so they share one upvalue. While it is open,
    // set(5) writes to R0 itself, and get() and the frame both see 5. The CLOSE moves the value
    // out of the frame: set(9) then reaches get() but leaves R0 at 5. R3 to R6 therefore return 5,
    // 5, 5, 9, with the frame's view after the close in R4 and the one before it in R5.
    outer.protos = {nested({getupval(0, 0), ret(0, 2)}, 1, 0), nested({setupval(0, 0), ret(0, 1)}, 1, 1)};
    LuaStateHolder state;
    RunResult result = runProto(state.get(), outer);
    ASSERT_EQ(result.status, 0) << result.error();
    EXPECT_EQ(result.values, (std::vector<std::string>{"5", "5", "5", "9"}));
}

TEST(Lua50VmClosures, aClosureTakesAnUpvalueOfItsMakerThroughGetupval) {
    // maker = function() return function() return x end end, both reaching the outer x.
    ProtoPlan inner = nested({getupval(0, 0), ret(0, 2)}, 1, 0);
    // Behind a CLOSURE, GETUPVAL passes on an upvalue of the enclosing function, where MOVE would
    // capture one of its registers. The inner function thus shares x with maker instead of getting
    // a copy.
    ProtoPlan maker = nested({closure(0, 0), getupval(0, 0), ret(0, 2)}, 1, 0);
    maker.protos = {inner};
    ProtoPlan outer = function({loadk(0, 0), closure(1, 0), move(0, 0), move(2, 1), call(2, 1, 2), // R2 = maker()
                                loadk(0, 1),               // x = 2, seen through the open upvalue
                                move(3, 2), call(3, 1, 2), // R3 = inner()
                                ret(3, 2)},
                               {num(1), num(2)}, 6);
    outer.protos = {maker};
    LuaStateHolder state;
    RunResult result = runProto(state.get(), outer);
    ASSERT_EQ(result.status, 0) << result.error();
    // A copy taken when the closure was made would still give 1.
    EXPECT_EQ(result.values, (std::vector<std::string>{"2"}));
}

} // namespace
