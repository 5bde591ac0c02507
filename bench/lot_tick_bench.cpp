/*
 * Measures what LotTick::tick costs on top of resuming the objects' threads. Lot builds a world in
 * memory with two small endless trees and starts one of them on each object. LotTicks then drives
 * the lot through its tick, while PlainResumes calls the Vm directly on an equal lot of its own.
 * Both report ticks per second, so the two rates compare directly.
 */
#include "sim/autonomy/motive_update.h"
#include "sim/core/lot_tick.h"
#include "sim/core/object_errors.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/vm.h"

#include "support/memory_code_source.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

// 125 ticks of a lot of 300 objects and 8 Zora, every other object sleeping a tick at a time and the rest running
// ten instructions before each sleep, beside the same Vm::resume calls in a plain loop over the objects.
namespace {

using wrn::bhav::Behavior;
using wrn::bhav::Instruction;

constexpr std::uint32_t kGroup = 0x7F000001;
constexpr std::uint16_t kSleeper = 0x1000;
constexpr std::uint16_t kWorker = 0x1001;
constexpr std::uint16_t kTrueOpcode = 115;
constexpr int kObjects = 300;
constexpr int kZora = 8;
constexpr int kTicks = 125;

// Both targets are the same, so the path through a tree doesn't depend on an instruction's result.
Instruction node(std::uint16_t opcode, std::uint16_t next) {
    Instruction instruction;
    instruction.opcode = opcode;
    instruction.trueTarget = next;
    instruction.falseTarget = next;
    instruction.operands[0] = 1; // a sleep of one tick
    return instruction;
}

// A chain of `working` instructions that ends in a sleep, whose target 0 leads back to the start,
// so the tree never finishes. tree(0) is a lone sleep looping on itself; tree(9) runs instructions
// 0 to 8, then sleeps at 9.
Behavior tree(int working) {
    Behavior behavior;
    behavior.name = "main";
    behavior.format = 0x8009;
    for (int i = 0; i < working; ++i)
        behavior.instructions.push_back(node(kTrueOpcode, static_cast<std::uint16_t>(i + 1)));
    behavior.instructions.push_back(node(0, 0));
    return behavior;
}

wrn::objd::ObjectDefinition definition(std::uint16_t kind) {
    wrn::objd::ObjectDefinition made;
    made.name = "object";
    made.words.assign(80, 0);
    made.words[9] = kind;
    made.words[14] = 0x4242;
    return made;
}

// A lot whose objects' main threads were started and wait for their first resume.
struct Lot {
    Lot() {
        code.addBehavior(kGroup, kSleeper, tree(0));
        code.addBehavior(kGroup, kWorker, tree(9));
        // Takes a sleep's length straight from its first operand, which node sets to 1. It is set
        // before the first run, so no tree can reach a sleep without it.
        vm.hooks.sleepTicks = [](wrn::sim::vm_detail::Execution&, const Instruction& instruction, wrn::sim::Frame&) {
            return static_cast<std::int32_t>(instruction.operands[0]);
        };
        // The Zora come last, at 300 to 307, and the even and odd split gives four of them each
        // tree.
        for (int i = 0; i < kObjects + kZora; ++i) {
            const bool person = i >= kObjects;
            wrn::sim::SimObject& object = *world.create(kGroup, definition(person ? 2 : 4), 0);
            if (person) object.ensurePersonData();
            vm.run(object, kGroup, i % 2 == 0 ? kSleeper : kWorker, {});
            objects.push_back(&object);
        }
    }

    // Members are built in this order and the later ones take the earlier ones as arguments, so
    // the order must stay.
    wrn::test::MemoryCodeSource code;
    wrn::sim::World world;
    wrn::sim::Vm vm{code, wrn::sim::Limits{}, &world};
    std::int64_t ticks = 0;
    wrn::sim::ObjectErrors errors{world, vm, ticks};
    wrn::sim::MotiveUpdate motives{code, 0};
    wrn::sim::LotTick tick{world, vm, errors, motives, ticks};
    std::vector<wrn::sim::SimObject*> objects;
};

void LotTicks(benchmark::State& state) {
    auto lot = std::make_unique<Lot>();
    for (auto _ : state) {
        for (int i = 0; i < kTicks; ++i)
            lot->tick.tick();
    }
    // Checked after the timing, since failed runs would make the rate meaningless.
    if (!lot->errors.kinds.empty()) state.SkipWithError("a run failed");
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kTicks), benchmark::Counter::kIsRate);
}
BENCHMARK(LotTicks)->Unit(benchmark::kMillisecond);

// Goes through the objects in creation order and leaves out the tick, motives and error check.
void PlainResumes(benchmark::State& state) {
    auto lot = std::make_unique<Lot>();
    for (auto _ : state) {
        for (int i = 0; i < kTicks; ++i)
            for (wrn::sim::SimObject* object : lot->objects) {
                wrn::sim::RunResult result = lot->vm.resume(*object);
                benchmark::DoNotOptimize(result.outcome);
            }
    }
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kTicks), benchmark::Counter::kIsRate);
}
BENCHMARK(PlainResumes)->Unit(benchmark::kMillisecond);

} // namespace
