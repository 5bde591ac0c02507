#include "content/lot/lot_reader.h"
#include "formats/package/dbpf_package.h"
#include "sim/loading/build_world.h"
#include "sim/rooms/lot_rooms.h"
#include "sim/slots/slot_joints.h"

#include "support/memory_code_source.h"
#include "support/saved_lot_builder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

// Rebuilding the World of a lot of 1,500 objects, 300 of them Zora with three-frame stacks, two queued
// interactions and an overlay each, beside reading the same lot from its package.
namespace {

constexpr wrn::test::SavedLotShape kShape{1500, 300, 2, 1};

struct Fixture {
    std::vector<std::uint8_t> bytes = wrn::test::savedLotPackage(kShape).build();
    wrn::content::Lot lot;
    wrn::test::MemoryCodeSource code;
    wrn::sim::RebuildServices services;

    Fixture() {
        wrn::dbpf::Package package(bytes);
        lot = wrn::content::loadLot(package);
        wrn::test::addSavedLotCode(code);
        services.lotRooms = wrn::sim::lotRooms;
        services.slotAnchorName = wrn::sim::slotAnchorName;
        services.typeChangedSinceSave = [](wrn::sim::CodeSource&, const wrn::sim::ObjectType&,
                                           const wrn::objt::Entry&) { return false; };
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

// The reference: reading the lot the rebuild starts from.
void loadLot(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        wrn::dbpf::Package package(f.bytes);
        wrn::content::Lot lot = wrn::content::loadLot(package);
        benchmark::DoNotOptimize(lot.objects.data());
    }
}

// A fresh World is made and dropped outside the timing: the rebuild is what is measured.
void buildWorld(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<wrn::sim::World>();
        state.ResumeTiming();
        wrn::sim::LotWorldReport report = wrn::sim::buildWorld(f.lot, f.code, *world, f.services);
        if (report.restoredStacks != kShape.zora || !report.problems.empty())
            throw std::logic_error("the benchmark's lot didn't rebuild whole");
        benchmark::DoNotOptimize(report.restoredObjects);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(loadLot)->Unit(benchmark::kMillisecond);
BENCHMARK(buildWorld)->Unit(benchmark::kMillisecond);
