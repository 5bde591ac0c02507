// A Timer while timings are off should cost what an empty loop costs; the "on" case shows what it costs to record.
#include "diag/timings.h"

#include <benchmark/benchmark.h>

namespace {

void emptyLoop(benchmark::State& state) {
    int step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(step);
        ++step;
    }
}
BENCHMARK(emptyLoop);

void timerWhileOff(benchmark::State& state) {
    wrn::diag::setTimings(false);
    int step = 0;
    for (auto _ : state) {
        wrn::diag::Timer timer("bench step");
        benchmark::DoNotOptimize(step);
        ++step;
    }
}
BENCHMARK(timerWhileOff);

void timerWhileOn(benchmark::State& state) {
    wrn::diag::setTimings(true);
    int step = 0;
    for (auto _ : state) {
        wrn::diag::Timer timer("bench step");
        benchmark::DoNotOptimize(step);
        ++step;
    }
    wrn::diag::setTimings(false);
    benchmark::DoNotOptimize(wrn::diag::takeTimings());
}
BENCHMARK(timerWhileOn);

} // namespace
