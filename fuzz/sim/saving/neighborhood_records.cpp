/*
 * Runs the neighborhood writers over a package read from the input and compares the result with a
 * copy taken beforehand. Input that doesn't read, or that a writer refuses with a runtime_error,
 * ends the run quietly. Otherwise resources of types outside the writers' list must keep their
 * place, key and bytes, and the image must survive being written, read and written again.
 */
#include "sim/saving/neighborhood/neighborhood_records.h"
#include "formats/lot/lot_counters.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/ngbh.h"
#include "formats/nhood/swaf.h"
#include "formats/package/package_image.h"
#include "sim/neighborhood/inventory.h"
#include "sim/saving/neighborhood/neighborhood_fixture.h"
#include "sim/saving/neighborhood/new_neighbors.h"

#include "fuzz_target.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// A neighborhood package written from a small World: Zora 3 of the neighborhood and Zora 4 made this run, with
// ties, inventories, wants and want histories. Whatever the package holds, the writers either pass an error out or
// leave an image whose other resources are as they were and that writes as a package reading back the same.
namespace {

using namespace wrn::sim::hoodfixture;

// The ties are held from both sides, 3's entry naming 4 and 4's naming 3. Zora 4 gets a want
// history with a stamp but no groups, beside 3's filled one.
struct Hood : HoodWorld {
    Hood() {
        hood.neighbor(3, 0x30, wrn::test::personDataOf(231, {{1, 1}}));
        hood.neighbor(4, 0x40).genes = {{1, {"a", "b"}}, {6, {"c", "c"}}, {7, {"d", "e"}}};
        hood.saved.familyTies = {{3, {{1, 4}}}, {4, {{2, 3}}}};
        hood.saved.wantSlots[3] = {5, 2, 2};
        hood.saved.lifetimeWants[3] = wantOf(0x99);
        start().addedNeighbors = {4};
        world.neighborCounter = 9;
        world.wantsById[3] = {wantOf(12), wantOf(0)};
        world.wantsState.histories[3].groups[12] = {wantOf(12)};
        world.wantsState.histories[4].lastStamp = 6;
        // One of every kind, the Zora's with an empty entry between two tokens.
        for (wrn::sim::InventoryKind kind = 0; kind <= wrn::sim::inventory_kind::kGameWide; ++kind) {
            // The first token's id carries the kind, so kind 2 holds 0x102, an empty entry and 7,
            // and the inventories can be told apart.
            wrn::sim::Inventory::Tokens tokens = wrn::sim::toTokens({{.id = 0x100u + kind}, {.id = 7}});
            tokens.insert(tokens.begin() + 1, nullptr);
            world.inventoriesByOwner.emplace(std::pair{kind, 3}, wrn::sim::Inventory(std::move(tokens), {}));
        }
    }
};

// Types whose resources may change. A writer for a further type needs it added here, or its first
// real change fails the comparison below.
bool written(std::uint32_t type) {
    return type == wrn::famt::kResourceType || type == wrn::ngbh::kResourceType ||
           type == wrn::lotrecords::kNeighborCounterType || type == wrn::swaf::kResourceType ||
           type == wrn::lotrecords::kDnaIndexType;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first call and const, so no input can leave changes behind for the next.
    static const Hood hood;
    const wrn::sim::World& world = hood.world;
    std::optional<wrn::dbpf::PackageImage> image;
    try {
        image.emplace(wrn::dbpf::readImage(wrn::fuzz::bytesOf(data, size)));
    } catch (const std::runtime_error&) {
        return 0;
    }
    // The writers change the image in place, so the copy has to be taken before the first of them
    // runs.
    const wrn::dbpf::PackageImage before = *image;
    try {
        // These two take the whole image and may add resources, which could invalidate the loop's
        // iterators; they stay outside it. The loop's writers get a single resource each.
        wrn::sim::hoodsave::addNewDescriptions(*image, world);
        wrn::sim::hoodsave::addNewDna(*image, world);
        for (wrn::dbpf::StoredResource& resource : image->resources) {
            if (resource.key.type == wrn::famt::kResourceType) wrn::sim::hoodsave::saveFamilyTies(resource, world, {});
            if (resource.key.type == wrn::ngbh::kResourceType) wrn::sim::hoodsave::saveInventories(resource, world, {});
            if (resource.key.type == wrn::lotrecords::kNeighborCounterType)
                wrn::sim::hoodsave::saveNeighborCounter(resource, world);
        }
        wrn::sim::hoodsave::saveWants(*image, world, {});
    } catch (const std::runtime_error&) {
        return 0;
    }
    // This check also keeps the indexing below in range. Old resources are compared by place, so
    // additions have to come after them: with 7 before, one added at place 7 isn't compared.
    wrn::fuzz::require(image->resources.size() >= before.resources.size(), "a resource went missing");
    for (std::size_t place = 0; place < before.resources.size(); ++place) {
        const wrn::dbpf::StoredResource& was = before.resources[place];
        if (written(was.key.type)) continue;
        wrn::fuzz::require(image->resources[place].key == was.key && image->resources[place].bytes == was.bytes,
                           "a resource no writer names changed");
    }
    std::vector<std::uint8_t> bytes = wrn::dbpf::writeImage(*image);
    // Nothing catches an error here, so a package that was written but doesn't read fails the run
    // too.
    wrn::fuzz::require(wrn::dbpf::writeImage(wrn::dbpf::readImage(bytes)) == bytes,
                       "a written image that reads back otherwise");
    return 0;
}
