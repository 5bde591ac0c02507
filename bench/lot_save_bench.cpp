/*
 * Times a full lot save against the least work that yields the same records. Building a lot loads
 * a generated package into a world, runs one trial save and keeps the plain bytes of each record
 * that save changed or added. The reference then only stores those records and writes the package,
 * while the real benchmark works them out from the world first, so the gap between the two is the
 * cost of producing them. Both start each run from a fresh copy of the same image, and lots are
 * cached by object count.
 */
#include "content/lot/lot_reader.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"
#include "sim/loading/build_world.h"
#include "sim/rooms/lot_rooms.h"
#include "sim/saving/lot/lot_save.h"
#include "sim/saving/lot/lot_save_state.h"
#include "sim/saving/lot/lot_simulation_save.h"
#include "sim/slots/slot_joints.h"

#include "support/memory_code_source.h"
#include "support/saved_lot_builder.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// Saving a furnished lot into its package image and writing the package, beside storing the same final records into
// the image plainly and writing it. The lot has 1,500 (or 3,000) objects, 8 of them Zora, a relationship record per
// object and its resources stored as a save stores them.
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Lot {
    wrn::dbpf::PackageImage image;
    wrn::test::MemoryCodeSource code;
    wrn::sim::World world;
    wrn::sim::TypeOwners owners;
    std::vector<std::int16_t> globals = std::vector<std::int16_t>(256, 0);
    struct FinalRecord {
        std::size_t at; // past the image's end: appended
        wrn::dbpf::ResourceKey key;
        Bytes bytes;
    };
    std::vector<FinalRecord> finalRecords;

    explicit Lot(std::uint32_t objects) {
        Bytes bytes = wrn::test::savedLotPackage({objects, 8, 2, 1}).build();
        wrn::dbpf::PackageImage built = wrn::dbpf::readImage(bytes);
        // Each resource is unpacked and stored again the way a save does it. Otherwise a record
        // whose content hadn't changed could still differ in its stored bytes and be taken for a
        // changed one below.
        for (wrn::dbpf::StoredResource& resource : built.resources)
            resource = wrn::dbpf::storeResource(resource.key, wrn::sim::lot_save_detail::plainBytes(resource));
        image = wrn::dbpf::readImage(wrn::dbpf::writeImage(built));

        wrn::dbpf::Package package(bytes);
        wrn::content::Lot lot = wrn::content::loadLot(package);
        // The code source has to be filled before buildWorld and takeTypeOwners, which are both
        // handed it.
        wrn::test::addSavedLotCode(code);
        wrn::sim::RebuildServices services;
        services.lotRooms = wrn::sim::lotRooms;
        services.slotAnchorName = wrn::sim::slotAnchorName;
        // Answers that no type has changed since the lot was saved.
        services.typeChangedSinceSave = [](wrn::sim::CodeSource&, const wrn::sim::ObjectType&,
                                           const wrn::objt::Entry&) { return false; };
        wrn::sim::buildWorld(lot, code, world, services);
        wrn::sim::lot_save_detail::takeTypeOwners(image, code, owners);

        // The trial save works on a copy, since image must stay in its unsaved state for the
        // comparison and for each later run.
        wrn::dbpf::PackageImage filled = image;
        fill(filled);
        // The size test comes first, so image is never indexed past its end. With 10 resources
        // before and 12 after, 10 and 11 are always kept, and 0 to 9 only if their bytes differ.
        for (std::size_t at = 0; at < filled.resources.size(); ++at)
            if (at >= image.resources.size() || filled.resources[at].bytes != image.resources[at].bytes)
                finalRecords.push_back(
                    {at, filled.resources[at].key, wrn::sim::lot_save_detail::plainBytes(filled.resources[at])});
        // A save should yield at least one record per object, so a smaller number means the setup
        // went wrong and the timings would mean little.
        if (finalRecords.size() < objects) throw std::logic_error("the benchmark's lot didn't save its objects");
    }

    wrn::sim::LotSaveCounts fill(wrn::dbpf::PackageImage& into) const {
        return wrn::sim::fillLotPackage(into, world, globals, 1, owners, nullptr);
    }

    // Expects a copy of image. Records are in ascending order of position, so appended ones land
    // at the same index as in the trial save.
    void storePlainly(wrn::dbpf::PackageImage& into) const {
        for (const FinalRecord& record : finalRecords) {
            wrn::dbpf::StoredResource stored = wrn::dbpf::storeResource(record.key, record.bytes);
            if (record.at < into.resources.size()) {
                into.resources[record.at] = std::move(stored);
            } else {
                // Taken before the push, the size is the index the new resource is about to get;
                // after it, the entry would point one too far.
                into.dataOrder.push_back(into.resources.size());
                into.resources.push_back(std::move(stored));
            }
        }
    }
};

Lot& lotOf(std::uint32_t objects) {
    static std::map<std::uint32_t, std::unique_ptr<Lot>> lots;
    // A reference to the map's slot, so the assignment below fills the cache itself. If building
    // the lot throws, the slot stays null and the next call tries again.
    std::unique_ptr<Lot>& lot = lots[objects];
    if (!lot) lot = std::make_unique<Lot>(objects);
    return *lot;
}

// The reference: the same final records stored into a copy of the image, then the package written.
void plainWrite(benchmark::State& state) {
    // Fetched ahead of the loop, so building the lot isn't timed.
    const Lot& lot = lotOf(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        wrn::dbpf::PackageImage image = lot.image;
        state.ResumeTiming();
        lot.storePlainly(image);
        Bytes written = wrn::dbpf::writeImage(image);
        benchmark::DoNotOptimize(written.data());
        state.PauseTiming();
        // Frees the image while the clock is stopped. The written bytes are freed after it
        // resumes, in both benchmarks alike.
        image = {};
        state.ResumeTiming();
    }
}

// Differs from plainWrite only in calling fill where that calls storePlainly, so the two times can
// be compared directly.
void lotSave(benchmark::State& state) {
    const Lot& lot = lotOf(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        wrn::dbpf::PackageImage image = lot.image;
        state.ResumeTiming();
        wrn::sim::LotSaveCounts counts = lot.fill(image);
        Bytes written = wrn::dbpf::writeImage(image);
        benchmark::DoNotOptimize(written.data());
        benchmark::DoNotOptimize(counts);
        state.PauseTiming();
        image = {};
        state.ResumeTiming();
    }
}

} // namespace

// The argument is the object count passed to lotOf. Both benchmarks use the same two counts and so
// share the same cached lots; doubling the count shows how the time grows with the lot.
BENCHMARK(plainWrite)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(lotSave)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond);
