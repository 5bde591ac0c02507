/*
 * Measures characterMaterials over a folder of packages against opening each package and filtering
 * its index by hand. Both benchmarks use one temporary folder, written on first use and before the
 * timed loops. Each shows the number of materials it found, so a difference in results is visible
 * beside the times.
 */
#include "sim/saving/characters/character_materials.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
constexpr std::uint32_t kResourcesPerFile = 200;
// The builder writes this type and the plain walk filters by it, so the two must agree.
constexpr std::uint32_t kMaterialType = 0x49596978;

// 2,000 character files of 200 small resources, every fourth a material of the file's own group, made once.
struct CharactersFolder {
    wrn::test::TempFolder root;

    CharactersFolder() {
        for (int i = 0; i < kFiles; ++i) {
            wrn::test::RawPackageBuilder builder;
            builder.indexMinorVersion = 2;
            // Resources 0, 4, 8 and so on are materials, 50 per file and 100,000 in all. Instances
            // stay distinct across files because r is below 1000: resource 8 of file 3 gets 3008.
            for (std::uint32_t r = 0; r < kResourcesPerFile; ++r)
                builder.add({r % 4 == 0 ? kMaterialType : 0xAC4F8687,
                             0xFFFFFFFF,
                             std::uint32_t(i) * 1000 + r,
                             7,
                             std::vector<std::uint8_t>(16, std::uint8_t(r)),
                             {},
                             {}});
            wrn::test::writeFile(root / fmt::format("Zora{:04}.package", i), builder.build());
        }
    }
};

// The first caller pays for writing all the files. Both benchmarks therefore ask for the path
// before their loops.
const CharactersFolder& folder() {
    static CharactersFolder made;
    return made;
}

void BM_CharacterMaterials(benchmark::State& state) {
    const fs::path path = folder().root.path();
    std::size_t found = 0;
    for (auto _ : state)
        found = wrn::sim::characterMaterials(path).size();
    state.counters["materials"] = double(found);
}

// The reference: each file opened by its index and its entries walked in a plain loop.
void BM_PlainIndexWalk(benchmark::State& state) {
    const fs::path path = folder().root.path();
    std::size_t found = 0;
    for (auto _ : state) {
        // Made anew in each iteration, so every pass pays for all its insertions. Being a set, it
        // counts a repeated instance once and doesn't depend on the order in which the folder
        // lists its files.
        std::set<std::uint64_t> used;
        for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
            wrn::dbpf::Package package(entry.path());
            for (const wrn::dbpf::IndexEntry& index : package.entries)
                if (index.key.type == kMaterialType && index.key.group == 0xFFFFFFFF)
                    used.insert(std::uint64_t(index.key.instanceHigh) << 32 | index.key.instance);
        }
        found = used.size();
    }
    state.counters["materials"] = double(found);
}

BENCHMARK(BM_PlainIndexWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CharacterMaterials)->Unit(benchmark::kMillisecond);

} // namespace
