#include "e2e/live_lot.h"
#include "support/sample_install.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

// Ticks of the furnished sample lot (8 Zora and about a hundred objects) with its Zora choosing, walking and
// running interactions, after a warm-up, beside the same lot's ticks with the household's threads stopped: what
// the tick costs without the interpreter's, autonomy's and routing's work for the Zora.
namespace {

// The thread's processor time: on a shared machine a tick's wall time also counts the time others held the core.
double cpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

constexpr int kWarmUp = 1000;
constexpr int kTicks = 1000;

struct FurnishedLot {
    wrn::test::TempFolder folder;
    wrn::test::SampleInstall sample{folder.path(), {.furnished = true}};
};

FurnishedLot& furnished() {
    static FurnishedLot shared;
    return shared;
}

void tickLot(benchmark::State& state, bool zoraPlay) {
    FurnishedLot& lot = furnished();
    wrn::test::LiveSampleLot sim = wrn::test::startSampleLot(lot.sample, lot.sample.lotPackage());
    if (!zoraPlay)
        for (std::int16_t id : lot.sample.zora())
            sim->world().find(id)->thread.frames.clear();
    for (int tick = 0; tick < kWarmUp; ++tick)
        sim->tick();
    double slowest = 0.0;
    double slowestCpu = 0.0;
    int overTwoMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuMicroseconds();
        sim->tick();
        const double cpu = cpuMicroseconds() - cpuStart;
        slowestCpu = std::max(slowestCpu, cpu);
        overTwoMs += cpu > 2000.0 ? 1 : 0;
        slowest = std::max(slowest,
                           std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["slowest_us"] = slowest;
    state.counters["slowest_cpu_us"] = slowestCpu;
    state.counters["cpu_over_2ms"] = overTwoMs;
    if (!sim->errors().kinds.empty()) state.SkipWithError("a run failed");
}

void zoraChooseAndWalk(benchmark::State& state) { tickLot(state, true); }
void zoraStopped(benchmark::State& state) { tickLot(state, false); }

} // namespace

BENCHMARK(zoraChooseAndWalk)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(zoraStopped)->Iterations(kTicks)->Unit(benchmark::kMicrosecond);
