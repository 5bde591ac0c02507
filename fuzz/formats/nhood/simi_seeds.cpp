#include "formats/nhood/simi.h"
#include "seed_sink.h"
#include "support/build_record_builder.h"

// A current record, and an old one of version 150 with kind-1 blocks.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    simi::Record record;
    record.globals[21] = 5;
    record.lotValues = {1, 2, 3, 4, 5};
    seeds.add("version-216", simi::writeRecord(record));

    test::BuildRecordBuilder old;
    old.prefix().u32(simi::kMagic).u32(150).u32(0).zeros(2 * 46).zeros(10).u32(1).u32(2);
    old.u32(10).u32(20).u32(30).u32(40);
    for (int block = 0; block < 6; ++block)
        old.u32(1).zeros(32);
    seeds.add("version-150", old.bytes());
}
