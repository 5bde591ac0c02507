/*
 * Opens the input as a package, reads its records into one Neighborhood and then checks that the
 * maps keyed by neighbor or lot number agree with each other. Input that doesn't open ends the run
 * early without a failure. Reading the records happens outside the try block, so an exception from
 * there escapes and counts as a failure.
 */
#include "content/nhood/neighborhood.h"
#include "formats/package/dbpf_package.h"

#include "fuzz_target.h"

#include <optional>
#include <stdexcept>

// A whole neighborhood package: only opening the package may fail; every bad record is one problem line, and what
// was read holds the neighborhood's invariants.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Optional, so that the package can be built inside the try block and still be alive after it.
    std::optional<wrn::dbpf::Package> package;
    try {
        package.emplace(wrn::fuzz::bytesOf(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    wrn::content::Neighborhood hood;
    wrn::content::addPackageRecords(hood, *package);
    for (const auto& [number, neighbor] : hood.neighbors)
        wrn::fuzz::require(hood.neighborIds.contains(number), "a neighbor without its number");
    for (const auto& [lot, shape] : hood.lotShapes)
        wrn::fuzz::require(hood.lotKinds.contains(lot) && hood.lotOwners.contains(lot) &&
                               hood.lotApartments.contains(lot),
                           "a lot shape without the rest of its lot");
    // The loop above shows that each shape has a kind, and equal sizes then rule out a kind with
    // no shape. With shapes {1, 2} and kinds {1, 2, 3} the loop passes, but 3 != 2 fails here.
    wrn::fuzz::require(hood.lotKinds.size() == hood.lotShapes.size(), "a lot kind without its shape");
    // Checked one way only: a lot may have a shape and no neighborhood entry.
    for (const auto& [lot, id] : hood.lotNeighborhoods)
        wrn::fuzz::require(hood.lotShapes.contains(lot), "a lot neighborhood for a lot never added");
    for (const auto& [lot, base] : hood.lotBaseLots)
        wrn::fuzz::require(base != 0, "a base lot of 0");
    for (const auto& [lot, lights] : hood.lotRoomLights)
        wrn::fuzz::require(!lights.empty(), "an empty room light table");
    return 0;
}
