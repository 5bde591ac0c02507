/*
 * Compares the cost of a waiting animation primitive with that of a plain assignment, both run by
 * the same eight Zora. Each benchmark builds its own lot and one execution per Zora before timing,
 * then goes through all eight in each iteration. The clip must have been started first, or the
 * loop would time a start and not a wait.
 */
#include "sim/primitives/animation/vm_animation.h"
#include "support/fake_clip_library.h"
#include "support/primitive_harness.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

// The waiting re-run of Animate Zora, a clip before its fade-out, for 8 Zora in turn, beside one Expression
// assign (temp 0 := temp 1) per Zora through the same harness. The target is at most twice the Expression run.
namespace {

using wrn::test::PrimitiveHarness;

constexpr int kZora = 8;

struct Lot {
    Lot() {
        wrn::sim::vm_detail::installAnimateZora(lot.vm.hooks);
        // The key 140 is also the seventh operand byte of kAnimate; the two must change together.
        lot.code.texts[{PrimitiveHarness::kCodeGroup, 140}] = {"a-sit (idle)"};
        // 1.0e9 ms is more than 11 days, so the clip stays far from its end during the run.
        clips.clips["a-sit"].lengthMs = 1.0e9f;
        clips.installAll(lot.world);
        for (int i = 0; i < kZora; ++i)
            zora[static_cast<std::size_t>(i)] = &lot.person();
    }
    PrimitiveHarness lot;
    wrn::test::FakeClipLibrary clips;
    // Borrowed pointers to the people made by the harness above.
    std::array<wrn::sim::SimObject*, kZora> zora{};
};

const wrn::bhav::Instruction kAnimate = wrn::test::instructionOf(106, {0, 0, 0, 32, 0, 0, 140, 0, 0, 0, 0, 0, 0, 0});
const wrn::bhav::Instruction kAssign = wrn::test::instructionOf(2, {0, 0, 1, 0, 0, 5, 8, 8});

void AnimateZoraWaiting(benchmark::State& state) {
    Lot lot;
    std::vector<wrn::sim::vm_detail::Execution> runs;
    for (wrn::sim::SimObject* zora : lot.zora) {
        runs.emplace_back(lot.lot.vm, lot.lot.thread, zora);
        // This untimed first call starts the clip and must answer 0. After SkipWithError the timed
        // loop doesn't run.
        if (runs.back().animateZora(kAnimate, lot.lot.frame()) != 0) state.SkipWithError("the clip did not start");
    }
    for (auto _ : state)
        for (wrn::sim::vm_detail::Execution& run : runs)
            benchmark::DoNotOptimize(run.animateZora(kAnimate, lot.lot.frame()));
    // One iteration is eight calls, so 1000 iterations count as 8000 items and the rate is per
    // Zora.
    state.SetItemsProcessed(state.iterations() * kZora);
}

void ExpressionAssign(benchmark::State& state) {
    Lot lot;
    std::vector<wrn::sim::vm_detail::Execution> runs;
    for (wrn::sim::SimObject* zora : lot.zora)
        runs.emplace_back(lot.lot.vm, lot.lot.thread, zora);
    for (auto _ : state)
        for (wrn::sim::vm_detail::Execution& run : runs)
            benchmark::DoNotOptimize(run.primitive(kAssign, lot.lot.frame()));
    state.SetItemsProcessed(state.iterations() * kZora);
}

} // namespace

BENCHMARK(AnimateZoraWaiting);
BENCHMARK(ExpressionAssign);
// Defines main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
