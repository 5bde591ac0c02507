#include "seed_sink.h"
#include "support/lot_package_builder.h"
#include "support/saved_lot_builder.h"

// Saved lots of objects and Zora with stacks, queues, overlays, relationships, groups and the room and platform
// arrays, and the lot target's object package, whose records hold values no rebuild expects.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("small-lot.package", test::savedLotPackage({4, 1, 2, 1}).build());
    seeds.add("zora-only.package", test::savedLotPackage({2, 2, 1, 0}).build());

    using xobj::RecordKind;
    test::LotPackageBuilder odd;
    odd.objectTypes({85, 0, {test::sampleTypeEntry(1), test::sampleTypeEntry(2, objt::kPersonKind)}})
        .objectMap(test::sampleObjectMap({{3, 1}, {4, 2}}))
        .savedObject(3, test::sampleLotObject(3, RecordKind::Object), RecordKind::Object)
        .savedObject(4, test::sampleLotObject(4, RecordKind::Person), RecordKind::Person);
    seeds.add("sample-records.package", odd.build());
}
