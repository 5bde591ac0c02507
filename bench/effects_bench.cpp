/*
 * Measures the effects parser against a memcpy of its input. Both benchmarks report bytes per
 * second over one shared buffer, so their throughput figures compare directly.
 */
#include "formats/effects/effects.h"

#include "support/effects_samples.h"
#include "support/effects_writer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// Parsing a generated effects resource of a few megabytes, beside a plain copy of the same bytes.
namespace {

const std::vector<std::uint8_t>& effectsBytes() {
    // Built on the first call and kept for the rest of the run. Both callers ask for it before
    // their timed loop, so generating the sample is not measured.
    static const std::vector<std::uint8_t> bytes = wrn::test::writeEffectsFile(wrn::test::sampleEffectsFile(2000));
    return bytes;
}

void parseEffects(benchmark::State& state) {
    const auto& bytes = effectsBytes();
    for (auto _ : state) {
        // The parsed file is destroyed at the end of each pass, so freeing it is timed along with
        // building it.
        wrn::effects::File file = wrn::effects::parse(bytes);
        benchmark::DoNotOptimize(file.effects.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["megabytes"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(parseEffects)->Unit(benchmark::kMillisecond);

void copyReference(benchmark::State& state) {
    const auto& bytes = effectsBytes();
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(copyReference)->Unit(benchmark::kMillisecond);

} // namespace
