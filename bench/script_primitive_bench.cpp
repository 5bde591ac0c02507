#include "sim/script/lua_runtime.h"
#include "sim/script/script_primitive.h"
#include "sim/vm/opcodes.h"
#include "support/primitive_harness.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

// The script primitive running an inline script of ten plain statements, beside the runtime running the same
// text with a call record made once. The target is within 1.3x of the runtime alone.
namespace {

using wrn::test::PrimitiveHarness;

constexpr std::uint16_t kScripts = 0x0123;
constexpr const char* kText = "local a = 1 local b = a + 2 local c = b * 3 local d = c - a local e = d / 2 "
                              "local f = e + b local g = f * f local h = g - c local i = h + d local j = i - e";

void ScriptPrimitive(benchmark::State& state) {
    PrimitiveHarness lot;
    wrn::sim::vm_detail::installScriptPrimitive(lot.vm.hooks);
    lot.world.luaRuntime = std::make_shared<wrn::sim::LuaRuntime>();
    lot.code.texts[{wrn::sim::kGlobalGroup, kScripts}] = {"Count"};
    lot.code.descriptions[{wrn::sim::kGlobalGroup, kScripts}] = {kText};
    lot.setMe(lot.person());
    const wrn::bhav::Instruction instruction =
        wrn::test::instructionOf(wrn::sim::opcode::kLuaScript, {kScripts & 0xFF, kScripts >> 8, 1, 0, 0});
    for (auto _ : state) {
        const wrn::test::StepAnswer answer = lot.step(instruction);
        if (answer.stopped || !answer.branch) state.SkipWithError(answer.message.c_str());
        benchmark::DoNotOptimize(answer);
    }
}

void RuntimeAlone(benchmark::State& state) {
    wrn::sim::LuaRuntime runtime;
    std::array<std::int16_t, 8> temps{};
    wrn::sim::ScriptCall call;
    call.temps = &temps;
    for (auto _ : state) {
        if (!runtime.runSource("Count_0x7fd46cd0", kText, call)) state.SkipWithError(call.message.c_str());
        benchmark::DoNotOptimize(call.returnValue);
    }
}

BENCHMARK(ScriptPrimitive);
BENCHMARK(RuntimeAlone);

} // namespace
