// Chunks with what 5.0 code holds and 5.1 code never does, loaded and run; and damaged chunks, which give only the
// load texts and, when they still load, run inside their frames.
#include "compat/lua50_load_support.h"

#include <gtest/gtest.h>

#include "lua50/wrn_compile.h"

#include <cmath>
#include <cstring>

namespace {

using namespace wrn::test::lua50asm;
using wrn::test::function;
using wrn::test::loadChunk;
using wrn::test::LoadResult;
using wrn::test::lua50Chunk;
using wrn::test::LuaStateHolder;
using wrn::test::num;
using wrn::test::ProtoConstant;
using wrn::test::ProtoPlan;
using wrn::test::runChunk;
using wrn::test::RunResult;
using wrn::test::str;

using Bytes = std::vector<uint8_t>;

// The iterator a 5.0 generic for looks up as the global "next" when it is given a table instead of
// a function, which is why the tests store it there before running such chunks.
int nextOf(lua_State* L) {
    // lua_next needs a real table. lua_error does not return, so the lines below see nothing else.
    if (lua_type(L, 1) != LUA_TTABLE) {
        lua_pushliteral(L, "table expected");
        lua_error(L);
    }
    // Makes a missing key nil, which starts the traversal, and cuts extra arguments so that the
    // key is on top for lua_next.
    lua_settop(L, 2);
    if (lua_next(L, 1) != 0) {
        return 2;
    }
    // At the end lua_next has popped the key and pushed nothing; the explicit nil is what ends the
    // loop.
    lua_pushnil(L);
    return 1;
}

// For functions placed in another plan's `protos`: they have no source name of their own, and
// `nups` has to match the pseudo-instructions behind the CLOSURE that makes them.
ProtoPlan nestedIn(std::vector<uint32_t> code, std::vector<ProtoConstant> k = {}, int nups = 0) {
    ProtoPlan plan = function(std::move(code), std::move(k));
    plan.source.clear();
    plan.nups = nups;
    return plan;
}

// TFORPREP at index 7 jumps to the TFORLOOP at 9, which leaves the key in register 3 and the value
// in 4. While the key is not nil, the JMP at 10 goes back to the ADD at 8; at the end TFORLOOP
// skips that JMP and reaches the RETURN.
ProtoPlan tforOverATable() {
    // sum = 0; for k, v in {10, 20, 30} do sum = sum + v end; return sum
    return function({loadk(0, 3), newtable(1, 3, 0), loadk(2, 0), loadk(3, 1), loadk(4, 2), setlist(1, 2),
                     loadnil(2, 3), tforprep(1, 1), add(0, 0, 4), tforloop(1, 1), jmp(-3), ret(0, 2), ret(0, 1)},
                    {num(10), num(20), num(30), num(0)});
}

// The step is subtracted once up front because FORLOOP adds it before testing: 1 - 3 = -2, then 1,
// 4, 7, 10, and 13 ends the loop. The sum is 22.
ProtoPlan numericFor() {
    // s = 0; for i = 1, 10, 3 do s = s + i end; return s
    return function({loadk(0, 0), loadk(1, 1), loadk(2, 2), loadk(3, 3), sub(0, 0, 2), jmp(1), add(3, 3, 0),
                     forloop(0, -2), ret(3, 2), ret(0, 1)},
                    {num(1), num(10), num(3), num(0)});
}

ProtoPlan setlistBatches() {
    // t = {1, ..., 40}; return t[1], t[33], t[40]
    std::vector<uint32_t> code = {newtable(0, 0, 0)};
    // The numbers serve twice, as the elements and as the keys of the final reads: constant 32 is
    // the number 33, and t[33] holds 33.
    std::vector<ProtoConstant> numbers;
    for (int i = 1; i <= 40; ++i) {
        numbers.push_back(num(i));
    }
    for (int i = 0; i < 32; ++i) {
        code.push_back(loadk(1 + i, i));
    }
    // The operand encodes batch and count together: 31 stores 31 % 32 + 1 = 32 values at 1 to 32,
    // and 39 below stores 39 % 32 + 1 = 8 values at 33 to 40.
    code.push_back(setlist(0, 31));
    for (int i = 32; i < 40; ++i) {
        code.push_back(loadk(1 + i - 32, i));
    }
    // The second batch reuses registers 1 to 8, so the first must be stored before they are loaded
    // again. The widest moment is the table plus 32 values, 33 registers, within the frame of 34.
    code.push_back(setlist(0, 39));
    code.insert(code.end(), {gettable(1, 0, k(0)), gettable(2, 0, k(32)), gettable(3, 0, k(39)), ret(1, 4), ret(0, 1)});
    return function(code, numbers, 34);
}

// CALL with C = 0 leaves its three results in registers 1 to 3 and marks their end by the stack
// top. SETLISTO stores up to that top, so nothing may come between the two.
ProtoPlan setlistoOfAnOpenCall() {
    // t = {f()} with f returning 7, 8, 9; return t[3]
    ProtoPlan plan = function(
        {newtable(0, 0, 0), closure(1, 0), call(1, 1, 0), setlisto(0, 0), gettable(1, 0, k(0)), ret(1, 2), ret(0, 1)},
        {num(3)});
    plan.protos = {nestedIn({loadk(0, 0), loadk(1, 1), loadk(2, 2), ret(0, 4), ret(0, 1)}, {num(7), num(8), num(9)})};
    return plan;
}

// A constant operand is 250 plus its index, so 250 + 261 = 511 just fills the nine bits. Constants
// 261 and 260 hold their own index, and the sum is 521.
ProtoPlan highConstants() {
    // 262 constants; RK reaches the last, 261, as field 511
    std::vector<ProtoConstant> numbers;
    for (int i = 0; i < 262; ++i) {
        numbers.push_back(num(i));
    }
    return function({add(0, k(261), k(260)), ret(0, 2), ret(0, 1)}, numbers);
}

ProtoPlan varargArgN() {
    // (function(...) return arg.n, arg[2] end)(4, 5, 6)
    ProtoPlan plan =
        function({closure(0, 0), loadk(1, 0), loadk(2, 1), loadk(3, 2), call(0, 4, 0), ret(0, 0), ret(0, 1)},
                 {num(4), num(5), num(6)});
    // Without named parameters the arg table is in register 0. It holds 4, 5, 6 and n = 3, so the
    // two reads give 3 and 5.
    ProtoPlan vararg = nestedIn({gettable(1, 0, k(0)), gettable(2, 0, k(1)), ret(1, 3), ret(0, 1)}, {str("n"), num(2)});
    vararg.vararg = true;
    plan.protos = {vararg};
    return plan;
}

// Comparing nil with nil holds, as A = 1 asks, so the JMP at 2 runs and lands at 5, where "same"
// is loaded. Had it failed, the JMP would be skipped and "different" returned. The nil constant is
// then read once more, by LOADK.
ProtoPlan nilConstants() {
    // local a; if a == nil then return "same", nil end
    return function(
        {loadnil(0, 0), eq(1, 0, k(0)), jmp(2), loadk(1, 1), ret(1, 2), loadk(1, 2), loadk(2, 0), ret(1, 3), ret(0, 1)},
        {ProtoConstant::nil(), str("different"), str("same")});
}

// LOADNIL takes its last register, not a count: (1, 2) clears registers 1 and 2, and the ones on
// both sides keep their 1.
ProtoPlan loadnilRange() {
    return function({loadk(0, 0), loadk(1, 0), loadk(2, 0), loadk(3, 0), loadnil(1, 2), ret(0, 5), ret(0, 1)},
                    {num(1)});
}

ProtoPlan bothPseudoKinds() {
    // local x = 5; return (function() return (function() return x end)() end)()
    ProtoPlan inner = nestedIn({getupval(0, 0), ret(0, 2), ret(0, 1)}, {}, 1);
    // Its GETUPVAL after CLOSURE hands on the middle function's own upvalue 0, while the MOVE in
    // main captures main's register 0. The innermost function thus reaches x through both kinds.
    ProtoPlan middle = nestedIn({closure(0, 0), getupval(0, 0), call(0, 1, 2), ret(0, 2), ret(0, 1)}, {}, 1);
    middle.protos = {inner};
    ProtoPlan main = function({loadk(0, 0), closure(1, 0), move(0, 0), call(1, 1, 2), ret(1, 2), ret(0, 1)}, {num(5)});
    main.protos = {middle};
    return main;
}

ProtoPlan tailcallThenReturn() {
    ProtoPlan main = function({closure(0, 0), loadk(1, 0), tailcall(0, 2), ret(0, 0), ret(0, 1)}, {num(3)});
    main.protos = {nestedIn({mul(1, 0, 0), ret(1, 2), ret(0, 1)})};
    // With one parameter the argument 3 arrives in register 0, which MUL squares to 9. The RETURN
    // A 0 after the TAILCALL passes on however many results there are.
    main.protos[0].numparams = 1;
    return main;
}

ProtoPlan stripped() {
    ProtoPlan plan = function({loadk(0, 0), ret(0, 2), ret(0, 1)}, {str("bare")});
    plan.source = "=?";
    return plan;
}

TEST(Lua50LoadRun, everyKindOfFiveZeroChunkLoadsAndRuns) {
    struct Case {
        const char* name;
        ProtoPlan plan;
        std::vector<std::string> results;
    };
    const Case cases[] = {
        {"TFORPREP over a table", tforOverATable(), {"60"}},
        {"FORLOOP after SUB and JMP", numericFor(), {"22"}},
        {"SETLIST batches of 32", setlistBatches(), {"1", "33", "40"}},
        {"SETLISTO", setlistoOfAnOpenCall(), {"9"}},
        {"RK constants up to 261", highConstants(), {"521"}},
        {"vararg arg and arg.n", varargArgN(), {"3", "5"}},
        {"nil constants as RK", nilConstants(), {"\"same\"", "nil"}},
        {"LOADNIL ranges", loadnilRange(), {"1", "nil", "nil", "1"}},
        {"CLOSURE pseudo-instructions of both kinds", bothPseudoKinds(), {"5"}},
        {"TAILCALL then RETURN A 0", tailcallThenReturn(), {"9"}},
        {"stripped", stripped(), {"\"bare\""}},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so one chunk's failure cannot affect the next.
        LuaStateHolder state;
        lua_State* L = state.get();
        lua_pushliteral(L, "next");
        lua_pushcfunction(L, nextOf);
        lua_rawset(L, LUA_GLOBALSINDEX);
        RunResult result = runChunk(L, lua50Chunk(c.plan));
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.error();
        EXPECT_EQ(result.values, c.results) << c.name;
    }
}

// Accepts a text that begins with one of the loader's messages. rfind from position 0 can match
// only at the front, so the same words further inside a text do not count.
bool isLoadText(const std::string& text) {
    const char* const starts[] = {"unexpected end of file in N", "bad signature in N",
                                  "N too new: read version ",    "N too old: read version ",
                                  "unsupported byte order in N", "virtual machine mismatch in N: size of ",
                                  "unknown number format in N",  "bad nupvalues in N: read ",
                                  "bad constant type (",         "bad code in N: "};
    for (const char* start : starts) {
        if (text.rfind(start, 0) == 0) {
            return true;
        }
    }
    return false;
}

// Raises an error from the count hook, which unwinds to the lua_pcall of the chunk. Without it a
// flipped jump could loop for ever.
void stopRunning(lua_State* L, lua_Debug*) {
    lua_pushliteral(L, "ran long enough");
    lua_error(L);
}

// Flips each bit of three chunks in turn. A flip must either be refused with a known text or give
// a chunk that can be run; the results do not matter, only that the run stays within its frame.
TEST(Lua50LoadRun, everyBitFlippedChunkIsRefusedWithALoadTextOrRunsInsideItsFrame) {
    const Bytes fixtures[] = {lua50Chunk(tforOverATable()), lua50Chunk(bothPseudoKinds()),
                              lua50Chunk(setlistoOfAnOpenCall())};
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_pushliteral(L, "next");
    lua_pushcfunction(L, nextOf);
    lua_rawset(L, LUA_GLOBALSINDEX);
    // The hook fires after 10000 instructions, far more than the undamaged chunks need.
    lua_sethook(L, stopRunning, LUA_MASKCOUNT, 10000);
    int loaded = 0;
    for (const Bytes& fixture : fixtures) {
        for (size_t at = 0; at < fixture.size(); ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                Bytes flipped = fixture;
                flipped[at] = static_cast<uint8_t>(flipped[at] ^ (1 << bit));
                LoadResult result = loadChunk(L, flipped);
                if (result.status != 0) {
                    // The first byte tells a compiled chunk from source text. Once it is changed
                    // the input is parsed as Lua text, and the failure is a syntax error instead
                    // of a load text.
                    if (at == 0) {
                        continue; // no longer a compiled chunk
                    }
                    ASSERT_EQ(result.status, LUA_ERRRUN) << at << "/" << bit << ": " << result.text;
                    ASSERT_TRUE(isLoadText(result.text)) << at << "/" << bit << ": " << result.text;
                    continue;
                }
                ++loaded;
                // The status is ignored on purpose: a damaged chunk may well fail with a Lua
                // error, and that is a fine outcome.
                lua_pcall(L, 0, 0, 0);
                lua_settop(L, 0);
            }
        }
    }
    // Guards against a test that proves nothing about running because every flip was refused.
    EXPECT_GT(loaded, 0) << "some flips keep a chunk loadable, and those ran";
}

// A global because a Lua hook receives no pointer to data of the caller's; the loop below resets
// it before each case.
int hookCalls = 0;

void countHookCalls(lua_State*, lua_Debug*) { ++hookCalls; }

TEST(Lua50LoadRun, theRoomATableIsMadeWithIsChargedToTheCountHook) {
    struct Case {
        const char* name;
        // b holds a mantissa in its low three bits and an exponent above them, so 1 | 20 << 3
        // means 1 * 2^20. c is one more than the exponent, so 21 means 2^20 nodes and 0 none.
        int b, c;
        int calls; // (array slots + hash nodes) * 16 bytes cleared / 16 bytes a unit / 1000
    };
    const Case cases[] = {
        {"no hints", 0, 0, 0},
        {"2^20 array slots and 2^20 nodes", 1 | 20 << 3, 21, 2097},
        {"2^20 array slots", 1 | 20 << 3, 0, 1048},
        {"7 * 2^17 array slots", 7 | 17 << 3, 0, 918}, // with what the cases before left of the countdown
    };
    // The state is shared and the order of the cases matters, as the countdown carries over.
    // 2097152 units leave 152, and 1048576 more leave 728. The last case adds 917504, which makes
    // 918232 and so 918 calls, where alone it would give 917.
    LuaStateHolder state;
    lua_State* L = state.get();
    lua_sethook(L, countHookCalls, LUA_MASKCOUNT, 1000);
    for (const Case& c : cases) {
        hookCalls = 0;
        RunResult result = runChunk(L, lua50Chunk(function({newtable(0, c.b, c.c), ret(0, 2), ret(0, 1)})));
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.error();
        EXPECT_EQ(hookCalls, c.calls) << c.name;
    }
}

} // namespace

namespace {

// 5.0 code computes ^ by calling the global __pow, so the text with 2 ^ 3 needs this function
// under that name.
int powOf(lua_State* L) {
    lua_pushnumber(L, std::pow(lua_tonumber(L, 1), lua_tonumber(L, 2)));
    return 1;
}

// What the compiler makes passes the check: each text compiles, dumps, loads through the check and runs alike.
TEST(Lua50LoadRun, everyCompiledFunctionPassesTheCheck) {
    // Between them the texts cover both kinds of for, a constructor longer than one batch of 32,
    // varargs, an upvalue passed through two levels, open and tail calls, and jumps out of loops.
    const char* const texts[] = {
        "local s = 0 for i = 1, 10, 2 do s = s + i end return s",
        "local t = {} for i = 1, 40 do t[i] = i end local s = 0 for k, v in t do s = s + v end return s",
        "local function f(...) return arg.n, arg[1] end return f(7, 8, 9)",
        "local x = 1 local function g() local function h() x = x + 1 return x end return h() end return g()",
        "local t = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,"
        " 28, 29, 30, 31, 32, 33, 34} return t[34]",
        "local function three() return 1, 2, 3 end local t = {three()} return t[3], three()",
        "local a = nil local b = a == nil and 'yes' or 'no' return b, not a, 2 ^ 3",
        "local n = 0 while true do n = n + 1 if n > 5 then break end end repeat n = n - 1 until n < 3 return n",
        "local function f(n) if n == 0 then return 'done' end return f(n - 1) end return f(10)",
        "local s = '' for i = 1, 3 do local j = i s = s .. j .. ',' end return s",
    };
    for (const char* text : texts) {
        LuaStateHolder state;
        lua_State* L = state.get();
        lua_pushliteral(L, "__pow");
        lua_pushcfunction(L, powOf);
        lua_rawset(L, LUA_GLOBALSINDEX);
        lua_pushliteral(L, "next");
        lua_pushcfunction(L, nextOf);
        lua_rawset(L, LUA_GLOBALSINDEX);
        wrn::lua50::pushPrototype(L, wrn::lua50::compileSource(text, "=text"));
        // Dumped while the function is still on top of the stack, before the direct run calls it.
        Bytes dumped = wrn::test::dumpTop(L);
        RunResult direct = wrn::test::runTop(L, 0);
        ASSERT_FALSE(dumped.empty()) << text;
        // Runs in the same state as the direct run, so both find the same __pow and next.
        RunResult loaded = runChunk(L, dumped);
        EXPECT_EQ(loaded.status, 0) << text << ": " << loaded.error();
        // Equal values alone would not be enough, as two failing runs could agree too; the status
        // of each run is therefore checked as well.
        EXPECT_EQ(loaded.values, direct.values) << text;
        EXPECT_EQ(direct.status, 0) << text << ": " << direct.error();
    }
}

} // namespace
