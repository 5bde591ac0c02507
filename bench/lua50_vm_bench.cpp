/*
 * Measures the virtual machine alone by running bytecode assembled by hand, so no compiler takes
 * part on this side. Each benchmark builds its prototypes, passes them to runBeside with a setup
 * step that fills the globals, and supplies a source script that does the same work and prints its
 * own elapsed seconds. runBeside opens a fresh state, times just the protected call, then fetches
 * the reference time and publishes both with their quotient. The bytecode and the script must stay
 * equivalent, or the quotient compares different work.
 */
#include "lua50/lua.h"
#include "lua50/wrn_lua.h"
#include "lua50/wrn_proto.h"
#include "lua50_beside.h"
#include "support/lua50_asm.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

// The Lua machine running hand-built prototypes, beside Debian's lua5.1 running the same program from source in a
// separate process (each side times only the work, in processor time: std::clock here, os.clock there). The counters
// give both times and our speed as a share of lua5.1's. Target: at least 0.5 on each.
void* wrn_lua_realloc(lua_State* L, void* block, size_t oldSize, size_t newSize) {
    return wrn_lua_cappedrealloc(L, block, oldSize, newSize);
}

namespace {

using namespace wrn::test::lua50asm;
using wrn::lua50::ProtoConstant;
using wrn::lua50::ProtoPlan;

ProtoConstant num(double n) { return ProtoConstant::of(n); }
ProtoConstant str(const char* s) { return ProtoConstant::of(std::string(s)); }

// `maxstack` has to cover the highest register the code touches: fib uses registers 0 to 3 and
// passes 4. Operands written k(i) index `constants`, so reordering that list changes the code's
// meaning.
ProtoPlan function(std::vector<uint32_t> code, std::vector<ProtoConstant> constants, int maxstack, int params = 0) {
    ProtoPlan plan;
    plan.source = "=bench";
    plan.code = std::move(code);
    plan.constants = std::move(constants);
    plan.maxstacksize = maxstack;
    plan.numparams = params;
    return plan;
}

// Runs `main` (after `setup` prepared the state) and reports its time beside lua5.1's.
template <typename Setup>
void runBeside(benchmark::State& state, const ProtoPlan& main, Setup setup, const std::string& script) {
    double ours = 0;
    for (auto _ : state) {
        lua_State* L = lua_open();
        // Setup comes first so that the main function is on top of the stack, where lua_pcall with
        // no arguments expects it.
        setup(L);
        wrn::lua50::pushPrototype(L, main);
        const double start = wrn::bench::processorSeconds();
        // Asks for one result; a main function that returns none, as in closures, gets nil in its
        // place.
        int status = lua_pcall(L, 0, 1, 0);
        ours = wrn::bench::processorSeconds() - start;
        if (status != 0) {
            // After a failed call the error message is on top of the stack, and it has to be read
            // before the state is closed.
            state.SkipWithError(lua_tostring(L, -1));
        }
        state.SetIterationTime(ours);
        lua_close(L);
    }
    // A negative number means that no reference time was obtained, so the counters are left out.
    double reference = wrn::bench::lua51Number(script);
    if (reference < 0) {
        state.SkipWithError("lua5.1 is not installed (scripts/setup installs it)");
        return;
    }
    state.counters["ours_s"] = ours;
    state.counters["lua51_s"] = reference;
    // Reference over ours, so higher is faster: 0.5 s there and 0.8 s here give 0.625.
    state.counters["speed_vs_lua51"] = reference / ours;
}

void setGlobalProto(lua_State* L, const char* name, const ProtoPlan& plan) {
    // Key first, then value, as lua_rawset expects; it pops both and leaves the stack as it was.
    lua_pushstring(L, name);
    wrn::lua50::pushPrototype(L, plan);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

// The comparison skips the jump when n < 2 holds, so n = 1 reaches ret(0, 2) and returns n. For n
// = 5 the jump passes over that return to the two recursive calls, whose results land in registers
// 1 and 2 and are added.
void fibonacci(benchmark::State& state) {
    // function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
    ProtoPlan fib = function({lt(0, 0, k(0)), jmp(1), ret(0, 2), getglobal(1, 1), sub(2, 0, k(2)), call(1, 2, 2),
                              getglobal(2, 1), sub(3, 0, k(0)), call(2, 2, 2), add(1, 1, 2), ret(1, 2)},
                             {num(2), str("fib"), num(1)}, 4, 1);
    ProtoPlan main = function({getglobal(0, 0), loadk(1, 1), call(0, 2, 2), ret(0, 2)}, {str("fib"), num(27)}, 2);
    // The bytecode looks fib up by its global name at each recursion, so it must be a global
    // before main runs; the script declares it global for the same cost.
    runBeside(
        state, main, [&](lua_State* L) { setGlobalProto(L, "fib", fib); },
        "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
        "local start = os.clock()\n"
        "fib(27)\n"
        "print(os.clock() - start)\n");
}

// Registers 0 to 2 hold index, limit and step, register 3 the sum. The step is subtracted once and
// the jump goes straight to forloop, which adds it back: the index goes 1, 0, 1 before the first
// addition. forloop(0, -2) then returns to the add.
void numericLoop(benchmark::State& state) {
    // local s = 0 for i = 1, 1e8 do s = s + i end
    ProtoPlan main = function({loadk(0, 0), loadk(1, 1), loadk(2, 0), loadk(3, 2), sub(0, 0, 2), jmp(1), add(3, 3, 0),
                               forloop(0, -2), ret(3, 2)},
                              {num(1), num(1e8), num(0)}, 4);
    runBeside(
        state, main, [](lua_State*) {},
        "local start = os.clock()\n"
        "local s = 0 for i = 1, 1e8 do s = s + i end\n"
        "print(os.clock() - start)\n");
}

void methodCalls(benchmark::State& state) {
    // obj:m() a million times, m found through __index
    ProtoPlan method = function({loadk(1, 0), ret(1, 2)}, {num(1)}, 2, 1);
    // obj is fetched once into register 4, like the script's local. self puts the method in
    // register 5 and the object in 6 as its argument; the call leaves its result in 5. The jump of
    // 3 and the forloop of -4 both depend on the loop body being three instructions long.
    ProtoPlan main = function({loadk(0, 0), loadk(1, 1), loadk(2, 0), loadk(3, 2), getglobal(4, 3), sub(0, 0, 2),
                               jmp(3), self(5, 4, k(4)), call(5, 2, 2), add(3, 3, 5), forloop(0, -4), ret(3, 2)},
                              {num(1), num(1e6), num(0), str("obj"), str("m")}, 8);
    // Builds the nested tables from the outside in and closes them from the inside out: m goes
    // into the method table, that table into the metatable as __index, the metatable onto obj, and
    // obj into the globals. obj itself stays empty, so each lookup of m falls through to __index.
    auto setup = [&](lua_State* L) {
        lua_pushliteral(L, "obj");
        lua_newtable(L);
        lua_newtable(L);
        lua_pushliteral(L, "__index");
        lua_newtable(L);
        lua_pushliteral(L, "m");
        wrn::lua50::pushPrototype(L, method);
        lua_rawset(L, -3);
        lua_rawset(L, -3);
        lua_setmetatable(L, -2);
        lua_rawset(L, LUA_GLOBALSINDEX);
    };
    runBeside(state, main, setup,
              "local obj = setmetatable({}, {__index = {m = function(self) return 1 end}})\n"
              "local start = os.clock()\n"
              "local s = 0 for i = 1, 1e6 do s = s + obj:m() end\n"
              "print(os.clock() - start)\n");
}

void closures(benchmark::State& state) {
    // for i = 1, 1e6 do local x = i; local f = function() return x end end
    ProtoPlan inner = function({getupval(0, 0), ret(0, 2)}, {}, 2);
    // Must equal the number of capture instructions that follow closure in the outer code, here
    // one.
    inner.nups = 1;
    inner.source = "";
    // The move(0, 3) after closure is not executed as a move; it tells closure to capture register
    // 3. closeOp(3) then detaches that variable from the stack, so each round's function keeps its
    // own x.
    ProtoPlan main = function({loadk(0, 0), loadk(1, 1), loadk(2, 0), sub(0, 0, 2), jmp(4), move(3, 0), closure(4, 0),
                               move(0, 3), closeOp(3), forloop(0, -5), ret(0, 1)},
                              {num(1), num(1e6)}, 6);
    // Copies the prototype, so changes to `inner` have to be made before this line.
    main.protos = {inner};
    runBeside(
        state, main, [](lua_State*) {},
        "local start = os.clock()\n"
        "for i = 1, 1e6 do local x = i local f = function() return x end end\n"
        "print(os.clock() - start)\n");
}

BENCHMARK(fibonacci)->Name("lua50_vm/fib_27")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// The count 1e8 stands in the constants, the script and this name; all three must change together.
BENCHMARK(numericLoop)
    ->Name("lua50_vm/loop_1e8_additions")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(methodCalls)
    ->Name("lua50_vm/method_calls_1e6")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(closures)->Name("lua50_vm/closures_1e6")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
