/*
 * Measures ResourceIndex in two ways: finding keys in a large prebuilt index, and reading a
 * package file into an empty one. Keys, entries and queries all derive from plain numbers through
 * keyOf, so the number ranges decide what is a hit. Local entries use 0 to 999,999, downloads the
 * next million, and misses start at 3,000,000. The four lookup benchmarks are thin wrappers around
 * findKeys, which checks its hit count before reporting a time per lookup.
 */
#include "content/install/resource_index.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

// Lookups over a million entries, with and without a download set, and taking a package in, per entry.
namespace {

using wrn::content::ResourceIndex;
using wrn::dbpf::IndexEntry;
using wrn::dbpf::ResourceKey;

constexpr std::size_t kEntries = 1'000'000;
constexpr std::size_t kLookups = 4096;

// Spread-out keys, as instance ids made from names are.
ResourceKey keyOf(std::uint64_t number) {
    // The multiplier is odd, so distinct numbers stay distinct modulo 2^64, and both halves go
    // into the key: no two numbers share one. Number 0 gives the halves 0x9E3779B9 and 0x7F4A7C15.
    std::uint64_t mixed = (number + 1) * 0x9E3779B97F4A7C15ull;
    return {0x7181C501, static_cast<std::uint32_t>(mixed >> 32), static_cast<std::uint32_t>(mixed), 0};
}

std::vector<IndexEntry> entriesFrom(std::uint64_t first, std::size_t count) {
    std::vector<IndexEntry> entries(count);
    for (std::size_t index = 0; index < count; ++index) {
        entries[index].key = keyOf(first + index);
        // Entries lie end to end, 16 bytes each; even the millionth starts at 16,000,080, well
        // within 32 bits.
        entries[index].offset = static_cast<std::uint32_t>(96 + index * 16);
        entries[index].size = 16;
        entries[index].decompressedSize = 16;
    }
    return entries;
}

// One million local entries in 100 packages, and optionally a million more in a download set.
std::unique_ptr<ResourceIndex> makeIndex(bool withDownloads) {
    auto index = std::make_unique<ResourceIndex>();
    constexpr std::size_t kPackages = 100;
    for (std::size_t package = 0; package < kPackages; ++package) {
        // Package 3 covers numbers 30,000 to 39,999, so packages never overlap.
        auto entries = entriesFrom(package * (kEntries / kPackages), kEntries / kPackages);
        index->addEntriesOf(package, entries, std::nullopt);
    }
    if (withDownloads) {
        auto set = std::make_shared<ResourceIndex::SharedPackages>();
        auto entries = entriesFrom(kEntries, kEntries);
        set->add("downloads.package", 0, entries, 0);
        index->addShared(set);
    }
    return index;
}

// Hits are spread over every package; misses are keys no package holds.
std::vector<ResourceKey> lookups(bool hits) {
    std::vector<ResourceKey> keys;
    for (std::size_t index = 0; index < kLookups; ++index) {
        // 7919 shares no factor with a million, so the 4,096 numbers are all different. Index 127
        // wraps round to 5,713. Hits stay in the local range even when downloads are present.
        std::uint64_t number = (index * 7919) % kEntries;
        keys.push_back(keyOf(hits ? number : 3 * kEntries + number));
    }
    return keys;
}

void findKeys(benchmark::State& state, bool withDownloads, bool hits) {
    // One index per setting is kept between calls, because the library may call a benchmark
    // several times and building a million entries is slow.
    static std::unique_ptr<ResourceIndex> indexes[2];
    auto& index = indexes[withDownloads];
    if (!index) index = makeIndex(withDownloads);
    std::vector<ResourceKey> keys = lookups(hits);
    std::size_t found = 0;
    for (auto _ : state) {
        for (const ResourceKey& key : keys)
            found += index->find(key) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    // Each pass must find all 4,096 keys or none, so a broken lookup is reported as an error
    // instead of a fast time.
    if (found != (hits ? keys.size() * state.iterations() : 0)) state.SkipWithError("lookups found the wrong keys");
    // The rate is finds per second, and inverting it gives seconds per find: 10 million a second
    // shows as 100 ns.
    state.counters["seconds_per_find"] = benchmark::Counter(static_cast<double>(state.iterations() * keys.size()),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void findHits(benchmark::State& state) { findKeys(state, false, true); }
void findMisses(benchmark::State& state) { findKeys(state, false, false); }
void findHitsWithDownloads(benchmark::State& state) { findKeys(state, true, true); }
void findMissesWithDownloads(benchmark::State& state) { findKeys(state, true, false); }
BENCHMARK(findHits);
BENCHMARK(findMisses);
BENCHMARK(findHitsWithDownloads);
BENCHMARK(findMissesWithDownloads);

// Writes the package once, before timing. Each iteration then starts from an empty index, so it
// covers construction, loading, one find and destruction.
void addPackage(benchmark::State& state) {
    const auto entries = static_cast<std::uint32_t>(state.range(0));
    wrn::test::TempFolder folder;
    wrn::test::RawPackageBuilder builder;
    for (std::uint32_t entry = 0; entry < entries; ++entry) {
        ResourceKey key = keyOf(entry);
        builder.add(key.type, key.group, key.instance, {1, 2, 3, 4});
    }
    wrn::test::writeFile(folder / "big.package", builder.build());
    for (auto _ : state) {
        ResourceIndex index;
        index.addPackage(folder / "big.package");
        benchmark::DoNotOptimize(index.find(keyOf(0)));
    }
    state.counters["seconds_per_entry"] = benchmark::Counter(static_cast<double>(state.iterations() * entries),
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(addPackage)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
