#include "content/downloads/downloads.h"
#include "content/lot/lot_reader.h"
#include "content/nhood/neighborhood.h"
#include "sim/core/lot_simulation.h"

#include "support/mini_install.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

// Starting the simulation of a mini-install lot of 300 objects, 8 of them Zora, whose start trees run 20
// instructions each, beside reading the same lot and neighborhood packages.
namespace {

wrn::test::MiniInstallOptions shape() {
    wrn::test::MiniInstallOptions options;
    options.lamps = 292;
    options.zora = 8;
    options.startSteps = 20;
    return options;
}

wrn::test::MiniInstall& install() {
    static wrn::test::MiniInstall shared(shape());
    return shared;
}

// The reference: the two reads every start makes.
void readLotAndNeighborhood(benchmark::State& state) {
    wrn::test::MiniInstall& mini = install();
    for (auto _ : state) {
        wrn::content::Lot lot = wrn::content::loadLot(mini.lotPackage());
        wrn::content::Neighborhood hood = wrn::content::loadNeighborhood(mini.neighborhoodPackage());
        benchmark::DoNotOptimize(lot.objects.data());
        benchmark::DoNotOptimize(hood.neighbors.size());
    }
}

void startLotSimulation(benchmark::State& state) {
    wrn::test::MiniInstall& mini = install();
    wrn::content::loadDownloads(mini.save(), {});
    std::uint64_t steps = 0;
    for (auto _ : state) {
        steps = 0;
        auto sim = std::make_unique<wrn::sim::LotSimulation>(
            mini.install(), mini.lotPackage(), [&](const wrn::sim::StepInfo&) { ++steps; }, 7u, std::nullopt);
        if (sim->worldReport().restoredObjects != 300 || sim->household().size() != 8)
            throw std::logic_error("the benchmark's lot didn't start whole");
        state.PauseTiming();
        sim.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = static_cast<double>(steps);
}

} // namespace

BENCHMARK(readLotAndNeighborhood)->Unit(benchmark::kMillisecond);
BENCHMARK(startLotSimulation)->Unit(benchmark::kMillisecond);
