#include "seed_sink.h"
#include "sim/saving/lot/lot_records_fixture.h"

// Played lots' packages: with and without a type table, a map listing objects that go on and one that doesn't, a
// relationship record to replace, and compressed records.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using namespace sim::savefixture;
    seeds.add("played-lot.package", playedLotPackage({}).build());
    seeds.add("without-types.package", playedLotPackage({.types = false}).build());
    PlayedLotRecords gone;
    gone.listing.emplace_back(12, kGone);
    test::LotPackageBuilder builder = playedLotPackage(gone);
    builder.savedObject(12, lotRecord(12, RecordKind::Object), RecordKind::Object)
        .compressed()
        .relationship(kLampPlace << 16 | 3, {4, 5});
    seeds.add("gone-object-and-relationship.package", builder.build());
}
