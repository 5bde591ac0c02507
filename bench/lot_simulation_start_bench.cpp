#include "content/downloads/downloads.h"
#include "content/install/installed_packs.h"
#include "content/install/resource_index.h"
#include "content/lot/lot_reader.h"
#include "content/nhood/neighborhood.h"
#include "content/nhood/neighborhood_folders.h"
#include "content/wants/install_packages.h"
#include "sim/core/lot_simulation.h"

#include "support/mini_install.h"

#include <benchmark/benchmark.h>

#include <future>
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

// What a start must do before it rebuilds or runs anything, beside the two reads: the resource index of the
// install's object packages, the downloads and the character files, the install listed on the main thread as often
// as the start lists it, the one walk for the wants' and scripts' packages, and the two catalog threads, here
// with nothing to load.
void requiredBeforeTheRebuild(benchmark::State& state) {
    wrn::test::MiniInstall& mini = install();
    wrn::content::loadDownloads(mini.save(), {});
    for (auto _ : state) {
        auto genetics = std::async(std::launch::async, [] { return 0; });
        auto recolours = std::async(std::launch::async, [] { return 0; });
        wrn::content::ResourceIndex index;
        for (const auto& package : wrn::content::objectLoadOrder(wrn::content::findProducts(mini.install())))
            index.addPackage(package);
        wrn::content::addDownloads(index);
        wrn::content::addCharacters(index, wrn::content::neighborhoodOfLot(mini.lotPackage()));
        benchmark::DoNotOptimize(wrn::content::installedPacksMask(wrn::content::findProducts(mini.install())));
        wrn::content::Lot lot = wrn::content::loadLot(mini.lotPackage());
        benchmark::DoNotOptimize(recolours.get());
        benchmark::DoNotOptimize(wrn::content::findProducts(mini.install()).size());
        benchmark::DoNotOptimize(wrn::content::findInstallPackages(mini.install()).wants.has_value());
        wrn::content::Neighborhood hood = wrn::content::loadNeighborhood(mini.neighborhoodPackage());
        benchmark::DoNotOptimize(lot.objects.data());
        benchmark::DoNotOptimize(hood.neighbors.size());
        benchmark::DoNotOptimize(genetics.get());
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
BENCHMARK(requiredBeforeTheRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(startLotSimulation)->Unit(benchmark::kMillisecond);
