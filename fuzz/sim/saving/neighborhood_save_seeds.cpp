/*
 * Builds two starting packages for the neighborhood fill fuzz target: each record is serialized by
 * its format's own writer, then keyed, gathered by imageOf and turned into bytes by writeImage.
 * The ids match the target's world, with Zora 3, family 5 and lot 2, so the fill meets records
 * that already exist.
 */
#include "formats/lot/lot_counters.h"
#include "formats/nhood/fami.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/srel.h"
#include "formats/package/package_image.h"
#include "seed_sink.h"
#include "sim/saving/neighborhood/neighborhood_fixture.h"

// Neighborhood packages with every record the fill rewrites: descriptions, relationships under both groups, families
// of the written version and an older one, ties, the counter, the DNA index and the lot's description.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace sim::hoodfixture;
    sdsc::Record zora;
    zora.neighborId = 3;
    zora.zoraId = 0x30;
    zora.list = {8, 4};
    fami::Family family;
    family.funds = 10;
    family.members = {0x30};
    // Family 6 is family 5's bytes with byte 4 overwritten, so funds and members stay as
    // serialized.
    Bytes older = fami::write(family);
    older[4] = 84;
    famt::FamilyTies ties;
    ties.zora = {{3, 1, {{1, 4}}}};
    nhood::LotDescriptionRecord lot;
    lot.roomLights = {{1, 10}};
    // A relationship's instance holds the first id in its high 16 bits: 0x30004 is 3 toward 4,
    // 0x30008 is 3 toward 8.
    const std::vector<Keyed> records = {
        {{sdsc::kResourceType, kOwnGroup, 3, 0}, sdsc::writeRecord(zora)},
        {{srel::kResourceType, kOwnGroup, 0x30004, 0}, srel::writeRecord({{9}})},
        {{srel::kResourceType, kOtherGroup, 0x30008, 0}, srel::writeRecord({{3}})},
        {{fami::kResourceType, kOtherGroup, 5, 0}, fami::write(family)},
        {{fami::kResourceType, kOtherGroup, 6, 0}, older},
        {{famt::kResourceType, kOwnGroup, 1, 0}, famt::write(ties)},
        {{lotrecords::kNeighborCounterType, kOwnGroup, 1, 0}, lotrecords::writeShortRecord(2)},
        {{lotrecords::kDnaIndexType, kOwnGroup, 1, 0}, lotrecords::writeDnaIndex({3})},
        {{nhood::kLotDescriptionType, kOtherGroup, 2, 0}, nhood::writeLotDescriptionRecord(lot)},
        {{0x0A0B0C0D, 1, 2, 0}, Bytes(200, 'z')},
    };
    seeds.add("played.package", dbpf::writeImage(imageOf(records)));
    // The target's world adds Zora 4 this run, yet she is already stored here. Her description
    // reuses zora, so instance 4 holds neighborId 3.
    const std::vector<Keyed> made = {
        {{sdsc::kResourceType, kOwnGroup, 4, 0}, sdsc::writeRecord(zora)},
        {{srel::kResourceType, kOwnGroup, 0x40003, 0}, srel::writeRecord({})},
    };
    seeds.add("made-zora-saved-before.package", dbpf::writeImage(imageOf(made)));
}
