/*
 * Sums a buffer's 32-bit fields through BinaryReader and, as the reference, copies a buffer of the
 * same size and content; both report bytes per second.
 */
#include "formats/binary_reader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

// Reading u32 fields through the checked reader, beside a plain memcpy of the same bytes.
namespace {

// A multiple of four, so the reading loop takes 262,144 fields and leaves no bytes over.
constexpr std::size_t kBytes = 1 << 20;

void readU32Fields(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(kBytes, 0x5A);
    for (auto _ : state) {
        wrn::BinaryReader reader{bytes};
        std::uint32_t sum = 0;
        // Checking what is left before each read keeps u32 from being asked for more than the
        // buffer holds.
        while (reader.left() >= 4)
            sum += reader.u32();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(readU32Fields);

void memcpyReference(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(kBytes, 0x5A), copy(kBytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), kBytes);
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as read, so it can't drop the copy as unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}
BENCHMARK(memcpyReference);

} // namespace
