#include "app/game/frame_pacing.h"
#include "platform/lifecycle.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <thread>

// Frames that do no work of their own, held to a frame limit: the game's pacer (a sleep ending a millisecond
// early, then a spin on the platform's clock) beside a plain sleep until each deadline on the standard clock.
// Targets: the pacer's mean frame period within 2 % of the reference's, and its CPU time at most 1.2 times the
// reference's plus 2 ms a frame. Each run reports the mean period and the CPU time a frame, in milliseconds.
namespace {

constexpr int kFrames = 240;

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void report(benchmark::State& state, double firstMs, double lastMs, double cpuMs) {
    state.counters["period_ms"] = (lastMs - firstMs) / (kFrames - 1);
    state.counters["cpu_ms_per_frame"] = cpuMs / kFrames;
}

void BM_PacedFrames(benchmark::State& state) {
    const auto rate = static_cast<std::int32_t>(state.range(0));
    const app::FrameClock clock{wrn::platform::ticksNs, wrn::platform::delayMs};
    for (auto _ : state) {
        const double cpuBefore = threadCpuMs();
        std::uint64_t deadline = 0;
        double firstMs = 0;
        double lastMs = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            deadline = app::waitForDeadline(clock, deadline, rate);
            lastMs = static_cast<double>(clock.ticksNs()) / 1e6;
            if (frame == 0) firstMs = lastMs;
        }
        report(state, firstMs, lastMs, threadCpuMs() - cpuBefore);
    }
}
BENCHMARK(BM_PacedFrames)->Arg(60)->Arg(30)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The reference: the thread sleeps until each deadline, the first frame setting the first one.
void BM_SleepUntilDeadline(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / state.range(0));
    const auto msSince = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        const double cpuBefore = threadCpuMs();
        const Clock::time_point start = Clock::now();
        Clock::time_point deadline = start;
        double firstMs = 0;
        double lastMs = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            std::this_thread::sleep_until(deadline);
            lastMs = msSince(start);
            if (frame == 0) firstMs = lastMs;
            deadline += period;
        }
        report(state, firstMs, lastMs, threadCpuMs() - cpuBefore);
    }
}
BENCHMARK(BM_SleepUntilDeadline)->Arg(60)->Arg(30)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace
