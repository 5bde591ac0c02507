/*
 * Times reading a lot's ground from two package files that hold the same ground records, one of
 * them crowded with other resources, and then the small storey lookups on a lot made in memory.
 * Both files are written once, on the first call of packages(), and later runs reuse them. A trial
 * read before the timed loop makes sure that the ground came through whole.
 */
#include "content/lot/lot_ground.h"
#include "content/lot/storey_levels.h"

#include "support/lot_package_builder.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <random>

// A lot's ground read from a package whose ground records lie among 50 MB of other resources, beside a package of
// the same ground records alone; and the storey helpers per call.
namespace {

using wrn::test::LotPackageBuilder;

constexpr std::size_t kOtherBytes = 50 * 1024 * 1024;
// With 64 KB a piece, one call of addOthers makes 50 MB / 64 KB = 800 resources.
constexpr std::size_t kOtherResource = 64 * 1024;

// compressed() applies to the record added just before it, so its place in the chain matters.
// loadGround checks for what is written here, namely a wall graph, three grids, one flat grid and
// two pool corners, so a change here needs the same change there.
void addGround(LotPackageBuilder& builder) {
    builder.wallGraph(5, wrn::test::sampleWallGraph(-1, 4))
        .grid(0, wrn::test::sampleGrid(64, 64, 4, 2))
        .compressed()
        .grid(1, wrn::test::sampleGrid(65, 65, 4, 4))
        .compressed()
        .grid(21, wrn::test::sampleGrid(64, 64, 4, 4))
        .compressed()
        .flatGrid(15222, wrn::test::sampleFlatGrid(65, 65))
        .poolCorners({0, 3, 4, 2, 0, 5, 5, 6});
}

// Resources of other kinds between the ground records, half of them compressed.
void addOthers(LotPackageBuilder& builder) {
    // The fixed seed makes the same bytes on every run, so times from different runs can be
    // compared.
    std::mt19937 random(7);
    for (std::size_t at = 0; at * kOtherResource < kOtherBytes; ++at) {
        std::vector<std::uint8_t> bytes(kOtherResource);
        // Resources with an even number use four byte values, which compress well, and are stored
        // compressed below. Odd ones use the full byte range, which hardly compresses, and are
        // stored as they are.
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(at % 2 ? random() : random() % 4);
        builder.raw(0x584F424A, static_cast<std::uint32_t>(at), std::move(bytes));
        if (at % 2 == 0) builder.compressed();
    }
}

// The folder is declared first because both paths are built from it, and for the same reason it is
// destroyed last.
struct Packages {
    wrn::test::TempFolder folder;
    std::filesystem::path mixed = folder / "mixed.package";
    std::filesystem::path groundOnly = folder / "ground.package";

    Packages() {
        LotPackageBuilder ground;
        addGround(ground);
        ground.write(groundOnly);
        LotPackageBuilder mixedBuilder;
        // Others are added before and after the ground, so its records sit in the middle and not
        // at either end.
        addOthers(mixedBuilder);
        addGround(mixedBuilder);
        addOthers(mixedBuilder);
        mixedBuilder.write(mixed);
    }
};

Packages& packages() {
    static Packages made;
    return made;
}

void loadGround(benchmark::State& state, const std::filesystem::path& path) {
    // A ground that fails to read would be quick for the wrong reason.
    wrn::content::Lot read = wrn::content::loadLotGround(path);
    if (!read.problems.empty() || !read.wallGraph || read.grids.size() != 3 || read.flatGrids.size() != 1 ||
        read.curvedPoolCorners.size() != 2) {
        // Returning here keeps the timed loop from running on a broken read.
        state.SkipWithError("the ground did not read whole");
        return;
    }
    for (auto _ : state) {
        wrn::content::Lot lot = wrn::content::loadLotGround(path);
        benchmark::DoNotOptimize(lot.grids.size());
    }
}

void BM_loadLotGroundAmongOtherResources(benchmark::State& state) { loadGround(state, packages().mixed); }
void BM_loadLotGroundAlone(benchmark::State& state) { loadGround(state, packages().groundOnly); }
BENCHMARK(BM_loadLotGroundAmongOtherResources)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_loadLotGroundAlone)->Unit(benchmark::kMicrosecond);

wrn::content::Lot helperLot() {
    wrn::content::Lot lot;
    lot.wallGraph = wrn::test::sampleWallGraph(-1, 4);
    for (std::uint32_t instance : {0u, 1u, 9u, 21u})
        lot.grids[instance] = wrn::test::sampleGrid(4, 4, 4, 1);
    lot.worldBounds = wrn::content::WorldBounds{0, 0, -1, 63, 63, 2};
    return lot;
}

// The call is a template parameter, so the compiler can inline it and the loop adds little to such
// short functions. The helpers that take no storey go through the same loop, which keeps their
// times comparable with the others.
template <typename Call> void storeyHelper(benchmark::State& state, Call call) {
    wrn::content::Lot lot = helperLot();
    std::int32_t storey = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(lot, storey));
        // Runs through 0, 1, 2, 3 and back to 0, since 4 & 3 is 0. The changing argument keeps the
        // compiler from working out one answer and reusing it.
        storey = (storey + 1) & 3;
    }
}

void BM_gridIndex(benchmark::State& state) {
    storeyHelper(state, [](const wrn::content::Lot& lot, std::int32_t s) { return wrn::content::gridIndex(lot, s); });
}
void BM_gridLevel(benchmark::State& state) {
    storeyHelper(state, [](const wrn::content::Lot& lot, std::int32_t s) { return wrn::content::gridLevel(lot, s); });
}
void BM_groundGridLevel(benchmark::State& state) {
    storeyHelper(state, [](const wrn::content::Lot& lot, std::int32_t) { return wrn::content::groundGridLevel(lot); });
}
void BM_topGridLevel(benchmark::State& state) {
    storeyHelper(state, [](const wrn::content::Lot& lot, std::int32_t) { return wrn::content::topGridLevel(lot); });
}
BENCHMARK(BM_gridIndex);
BENCHMARK(BM_gridLevel);
BENCHMARK(BM_groundGridLevel);
BENCHMARK(BM_topGridLevel);

} // namespace
