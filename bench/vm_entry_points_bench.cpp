/*
 * Measures the cost of three ways into the VM, all driving the same tree. Every benchmark builds
 * its own Lot and hands measure a lambda that makes one call; measure checks that the call works,
 * then times batches of it and counts heap requests. The lambda captures the Lot by reference, so
 * the Lot must outlive the measurement.
 */
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/vm.h"

#include "support/allocation_watch.h"
#include "support/memory_code_source.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

// runEvent and runCheck of a three-node tree on an object, 100,000 calls per iteration, beside run of the same tree
// on the object's own thread; each reports the heap allocations per iteration after a warm-up call.
namespace {

using namespace wrn::sim;

constexpr std::uint16_t kTree = 0x0100;
constexpr std::uint32_t kGroup = 0x7F000001;
constexpr int kCalls = 100000;

// A false answer would leave through kErrorExit, so only an unbroken run of true answers reaches
// the end of the tree.
wrn::bhav::Instruction node(std::uint16_t trueTarget) {
    wrn::bhav::Instruction instruction;
    instruction.opcode = 115; // answers true
    instruction.trueTarget = trueTarget;
    instruction.falseTarget = wrn::bhav::kErrorExit;
    return instruction;
}

struct Lot {
    Lot() {
        wrn::bhav::Behavior tree;
        tree.name = "three nodes";
        tree.argumentCount = 2;
        tree.localCount = 2;
        tree.instructions = {node(1), node(2), node(wrn::bhav::kReturnTrue)};
        code.addBehavior(kGlobalGroup, kTree, std::move(tree));
        wrn::objd::ObjectDefinition definition;
        definition.words.assign(16, 0);
        object = world.create(kGroup, definition, 0);
        interaction.motiveEffects.resize(4, std::vector<wrn::ttab::MotiveEffect>(16));
    }

    // Members are built in this order and destroyed in reverse, so code and world exist before vm
    // is given them and go away after it.
    wrn::test::MemoryCodeSource code;
    World world;
    Vm vm{code, Limits{}, &world};
    SimObject* object = nullptr;
    wrn::ttab::Interaction interaction;
    std::vector<OfferedAction> offered;
    InteractionIcon icon;
};

template <typename Call> void measure(benchmark::State& state, Call call) {
    // This call is the warm-up too: it comes before the watch starts, so first-time allocations
    // stay out of the count.
    if (call().outcome != Outcome::returnedTrue) state.SkipWithError("the tree did not return true");
    namespace watch = wrn::test::allocation;
    std::size_t allocated = 0;
    watch::start();
    for (auto _ : state) {
        const std::size_t before = watch::requests.load();
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(call().steps);
        allocated += watch::requests.load() - before;
    }
    watch::stop();
    // The figure is for a batch, not a call: one allocation in each call would show as 100,000.
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kCalls);
}

void RunOnOwnThread(benchmark::State& state) {
    Lot lot;
    measure(state, [&] { return lot.vm.run(*lot.object, kTree, {}); });
}
BENCHMARK(RunOnOwnThread)->Unit(benchmark::kMillisecond);

void RunEvent(benchmark::State& state) {
    Lot lot;
    measure(state, [&] { return lot.vm.runEvent(*lot.object, kGroup, kTree, 0, {}, false); });
}
BENCHMARK(RunEvent)->Unit(benchmark::kMillisecond);

void RunCheck(benchmark::State& state) {
    Lot lot;
    measure(state, [&] {
        return lot.vm.runCheck(*lot.object, kGroup, kTree, 0, {}, lot.interaction, lot.offered, &lot.icon);
    });
}
BENCHMARK(RunCheck)->Unit(benchmark::kMillisecond);

} // namespace
