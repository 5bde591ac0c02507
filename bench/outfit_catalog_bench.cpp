/*
 * Times two ways of reading the same pair of generated packages. Both benchmarks take them from
 * one static fixture, which writes them to a temporary folder on first use, ahead of the timed
 * loops, so neither time includes making them. The catalog benchmark also checks how many parts it
 * gets, while the plain loop just adds up the sizes of what it parses.
 */
#include "scene/zora/outfit_catalog.h"

#include "content/downloads/downloads.h"
#include "content/install/resource_index.h"
#include "support/catalog_package.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <string>

// The whole skin catalog of two packs, 10,000 part sets and 1,000 overlays each (the second pack ships half the
// first's parts again), read as the assets read it, beside a plain loop that only indexes the same packages and
// parses every property set once. The target is under 1 s on one core.
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kParts = 10'000;
constexpr std::uint32_t kOverlays = 1'000;

std::vector<std::uint8_t> packBytes(std::uint32_t pack) {
    wrn::test::RawPackageBuilder builder;
    for (std::uint32_t i = 0; i < kParts; ++i) {
        // The second pack starts at 5,000, so instances 5,000 to 9,999 are in both packs and the
        // two cover 0 to 14,999. A shared instance differs between them, as gender, parts and
        // family come from i: instance 5,000 has family 105000 in the first pack and 100000 in the
        // second.
        const std::uint32_t instance = pack == 0 ? i : i + kParts / 2;
        const std::string parts = std::to_string(1u << (i % 5));
        builder.add(wrn::scene::catalogtype::kPart, 0, instance,
                    wrn::test::propertySet({{"age", "0x18"},
                                            {"gender", std::to_string(1 + i % 3)},
                                            {"parts", parts},
                                            {"category", "0x0F"},
                                            {"flags", "0"},
                                            {"skintone", "6baf064a-85ad-4e37-8d81-a987e9f8da46"},
                                            {"family", "{00000000-0000-0000-0000-" + std::to_string(100000 + i) + "}"},
                                            {"name", "part" + std::to_string(instance)},
                                            {"version", "6"}}));
    }
    // Overlay instances don't overlap: the packs use 0 to 999 and 1,000 to 1,999.
    for (std::uint32_t i = 0; i < kOverlays; ++i)
        builder.add(i % 2 ? wrn::scene::catalogtype::kMeshOverlay : wrn::scene::catalogtype::kTextureOverlay, 0,
                    pack * kOverlays + i,
                    wrn::test::propertySet({{"age", "8"}, {"gender", "3"}, {"category", "1"}, {"subtype", "2"}}));
    return builder.build();
}

struct GeneratedSkins {
    // Has to be declared before packages, whose initialisers use it.
    wrn::test::TempFolder root;
    std::vector<fs::path> packages{root / "Base/Skins.package", root / "EP1/Skins.package"};

    GeneratedSkins() {
        for (std::uint32_t pack = 0; pack < 2; ++pack)
            wrn::test::writeFile(packages[pack], packBytes(pack));
        wrn::content::loadDownloads(root / "no save", {});
    }
};

GeneratedSkins& skins() {
    static GeneratedSkins generated;
    return generated;
}

void ReadOutfitCatalog(benchmark::State& state) {
    GeneratedSkins& generated = skins();
    for (auto _ : state) {
        wrn::scene::OutfitCatalog catalog = wrn::scene::readOutfitCatalog(generated.packages, {1, 2});
        benchmark::DoNotOptimize(catalog.parts.data());
        // Twice 10,000 less the 5,000 shared instances is 15,000, so a part in both packs must
        // count once.
        if (catalog.parts.size() != kParts * 3 / 2) state.SkipWithError("the catalog lost parts");
    }
}

void ParseEverySetOnce(benchmark::State& state) {
    GeneratedSkins& generated = skins();
    for (auto _ : state) {
        std::size_t values = 0;
        for (const fs::path& path : generated.packages) {
            // With an index for each package, a shared part is parsed in both.
            wrn::content::ResourceIndex index;
            index.addPackage(path);
            for (const wrn::content::ResourceIndex::Resource* resource : index.resources())
                values += wrn::propset::parse(index.read(*resource)).size();
        }
        benchmark::DoNotOptimize(values);
    }
}

} // namespace

BENCHMARK(ReadOutfitCatalog)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseEverySetOnce)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
