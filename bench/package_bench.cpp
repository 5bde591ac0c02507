#include "formats/package/dbpf_package.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <vector>

// Opening a package and reading every resource, beside one plain read of the same file.
// Target: within 2x the plain read for uncompressed packages.
namespace {

using Bytes = std::vector<std::uint8_t>;

// Resources of 64 to 2048 bytes, uncompressed, under distinct keys.
Bytes packageOf(std::size_t count) {
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> size(64, 2048);
    wrn::test::RawPackageBuilder builder;
    for (std::size_t i = 0; i < count; ++i) {
        builder.add(0x6B943B43, 0x7F000001, static_cast<std::uint32_t>(i), Bytes(size(random), std::uint8_t(i)));
    }
    return builder.build();
}

struct Fixture {
    wrn::test::TempFolder folder;
    std::filesystem::path path;
    std::size_t fileSize = 0;

    explicit Fixture(std::size_t count) : path(folder / "bench.package") {
        Bytes bytes = packageOf(count);
        fileSize = bytes.size();
        wrn::test::writeFile(path, bytes);
    }
};

void openAndReadAll(benchmark::State& state) {
    Fixture fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        wrn::dbpf::Package package(fixture.path);
        std::size_t total = 0;
        for (const wrn::dbpf::IndexEntry& entry : package.entries)
            total += package.read(entry).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(fixture.fileSize * state.iterations()));
}
BENCHMARK(openAndReadAll)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void plainFileRead(benchmark::State& state) {
    Fixture fixture(static_cast<std::size_t>(state.range(0)));
    // One buffer, faulted in before timing: a fresh one per read would time the page faults, not the read.
    Bytes bytes(fixture.fileSize);
    for (auto _ : state) {
        std::ifstream file(fixture.path, std::ios::binary);
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(fixture.fileSize * state.iterations()));
}
BENCHMARK(plainFileRead)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
