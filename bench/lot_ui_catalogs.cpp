#include "app/lot_ui/lot_ui.h"
#include "sim/core/object_type.h"
#include "support/memory_code_source.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Buy mode's catalog over 5,000 object types: a tenth of them not for sale, a tenth other parts of multi-tile
// objects, the rest listed at scattered prices. Making it should cost at most 1.5 times a plain loop that reads the
// same fields of the same types and sorts them stably by price.
namespace {

constexpr std::uint32_t kTypes = 5000;

wrn::test::MemoryCodeSource& objectTypes() {
    static wrn::test::MemoryCodeSource source = [] {
        wrn::test::MemoryCodeSource made;
        for (std::uint32_t i = 1; i <= kTypes; ++i) {
            wrn::sim::ObjectType type;
            type.group = 0x7F000000 | i;
            std::vector<std::uint16_t>& words = type.definition.words;
            words.assign(100, 0);
            words[wrn::sim::kGuidLowWord] = static_cast<std::uint16_t>(i);
            words[wrn::sim::kGuidHighWord] = 0x4000;
            words[18] = static_cast<std::uint16_t>((i * 7919) % 3000); // price
            words[39] = 1 << (i % 8);                                  // rooms
            words[40] = 1 << (i % 6);                                  // functions
            words[94] = 1 << (i % 5);
            if (i % 10 == 0) words[16] = 1; // not for sale
            if (i % 10 == 5) {              // another part of a multi-tile object
                words[wrn::sim::kMultiTileWord] = 3;
                words[11] = 1;
            }
            made.addType(std::move(type));
        }
        return made;
    }();
    return source;
}

void makeBuyCatalog(benchmark::State& state) {
    wrn::test::MemoryCodeSource& source = objectTypes();
    for (auto _ : state) {
        std::vector<app::BuyPanel::Entry> catalog = app::buyCatalog(source);
        benchmark::DoNotOptimize(catalog.data());
    }
    state.counters["listed"] = static_cast<double>(app::buyCatalog(source).size());
}

// The reference: the same types looked up and the same fields read, kept in one vector, sorted stably.
void readFieldsAndSort(benchmark::State& state) {
    wrn::test::MemoryCodeSource& source = objectTypes();
    for (auto _ : state) {
        std::vector<app::BuyPanel::Entry> catalog;
        for (const std::uint32_t guid : source.objectTypeGuids()) {
            const wrn::sim::ObjectType* type = source.objectType(guid);
            if (!type) continue;
            const std::vector<std::uint16_t>& words = type->definition.words;
            const bool otherPart = words[wrn::sim::kMultiTileWord] != 0 && words[11] != 0xFFFF;
            if (otherPart || words[16] != 0 || words[39] == 0 || words[40] == 0) continue;
            catalog.push_back({guid, words[40], words[94], words[39], words[18]});
        }
        std::stable_sort(
            catalog.begin(), catalog.end(),
            [](const app::BuyPanel::Entry& a, const app::BuyPanel::Entry& b) { return a.price < b.price; });
        benchmark::DoNotOptimize(catalog.data());
    }
}

BENCHMARK(makeBuyCatalog)->Unit(benchmark::kMicrosecond);
BENCHMARK(readFieldsAndSort)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
