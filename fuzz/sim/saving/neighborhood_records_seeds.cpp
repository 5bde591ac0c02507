/*
 * Writes two neighborhood packages for the target that runs the neighborhood writers. They carry
 * no pick byte, since that target reads its input as a package from the first byte. The ids 3 and
 * 4 match the Zoras of the target's World, so the records meet data to be saved over them.
 */
#include "formats/lot/lot_counters.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/ngbh.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/swaf.h"
#include "formats/package/package_image.h"
#include "seed_sink.h"
#include "sim/saving/neighborhood/neighborhood_fixture.h"
#include "support/byte_builder.h"

// Neighborhood packages whose records the writers rewrite: family ties, inventories, the counter, the DNA index, wants
// and fears of the current version with bytes after it and of an older one, and one under another group.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace sim::hoodfixture;
    // The World's ties have an entry for 3 but none for 8.
    famt::FamilyTies ties;
    ties.zora = {{3, 1, {{1, 2}}}, {8, 1, {}}};
    swaf::Record wants;
    wants.firstWant = wantOf(0x55);
    wants.wantSlots = 4;
    wants.wants = {wantOf(7)};
    wants.history = {{7, {wantOf(7)}}};
    Bytes trailing = swaf::writeRecord(wants);
    trailing.insert(trailing.end(), {1, 2, 3, 4});
    ngbh::Record inventories;
    inventories.thirdKeyed = {{2, {ngbh::kInventoryVersion, {xobj::Token{.id = 9}}, {}}}, {8, {}}};
    sdsc::Record zora;
    zora.neighborId = 3;
    zora.zoraId = 0x30;
    // The DNA index lists 3 but not 4, and the counter's 2 is below the World's 9. The 'z' bytes
    // have a type the target expects to stay untouched.
    const std::vector<Keyed> records = {
        {{sdsc::kResourceType, kOwnGroup, 3, 0}, sdsc::writeRecord(zora)},
        {{famt::kResourceType, kOwnGroup, 1, 0}, famt::write(ties)},
        {{ngbh::kResourceType, kOwnGroup, 1, 0}, ngbh::writeRecord(inventories)},
        {{lotrecords::kNeighborCounterType, kOwnGroup, 1, 0}, lotrecords::writeShortRecord(2)},
        {{lotrecords::kDnaIndexType, kOwnGroup, 1, 0}, lotrecords::writeDnaIndex({1, 3})},
        {{swaf::kResourceType, kOwnGroup, 3, 0}, trailing},
        {{0x0A0B0C0D, 1, 2, 0}, Bytes(300, 'z')},
    };
    seeds.add("current.package", dbpf::writeImage(imageOf(records)));
    // Nothing here has a type the target's loop handles, leaving the work to the writers that take
    // the whole image.
    const std::vector<Keyed> older = {
        {{swaf::kResourceType, kOtherGroup, 3, 0}, test::ByteBuilder{}.u32(3).u32(0).u32(0).bytes},
        {{swaf::kResourceType, kOtherGroup, 4, 0}, swaf::writeRecord(wants)},
        {{swaf::kResourceType, kOwnGroup, 4, 0}, swaf::writeRecord({})},
    };
    seeds.add("older-and-other-groups.package", dbpf::writeImage(imageOf(older)));
}
