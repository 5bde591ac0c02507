#include "formats/nhood/swaf.h"
#include "seed_sink.h"
#include "support/byte_builder.h"

// A version-6 record with every argument type, and a version-2 record with an old type-6 want.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    swaf::Record record;
    record.firstWant = swaf::Want{10, 1, 2, 2, 3, 4, {1, 2, 3}, 0};
    for (std::uint8_t type = 0; type <= 6; ++type)
        record.wants.push_back({10, 1, 2, type, 5, 6, {7, 8, 9}, 1});
    record.fears = {record.wants[1]};
    record.slotValue = 2;
    record.history = {{7, {record.wants[2]}}, {7, {}}};
    seeds.add("record-6", swaf::writeRecord(record));
    test::ByteBuilder old;
    old.u32(2).u32(4).u32(1);
    old.u32(4).u16(1).u32(2).u8(6).u16(3).u16(1).u32(5); // a version-4 want of type 6, index 3
    old.u32(3).u32(0).u32(0).u32(0);
    seeds.add("version-2", old.bytes);
}
