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

// The argument switches timings on (1) or off (0).
void timer(benchmark::State& state) {
    wrn::diag::setTimings(state.range(0) != 0);
    int step = 0;
    for (auto _ : state) {
        wrn::diag::Timer timer("bench step");
        benchmark::DoNotOptimize(step);
        ++step;
    }
    wrn::diag::setTimings(false);
    benchmark::DoNotOptimize(wrn::diag::takeTimings());
}
BENCHMARK(timer)->ArgName("on")->Arg(0)->Arg(1);

} // namespace
