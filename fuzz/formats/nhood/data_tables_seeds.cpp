/*
 * Spells out two resources field by field, so every count must agree with what is appended after
 * it.
 */
#include "seed_sink.h"
#include "support/build_record_builder.h"

// Tables holding each value type, a nested table, and an empty resource.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("empty", test::BuildRecordBuilder().u32(1).u32(0).bytes());
    // The 4 after the table's name counts pairs, each value being a tag byte and its data: 1.5
    // with 0xFFFFFFFF, 9 with 1, "key" with a nested table, and 2 with an empty nested table. The
    // first nested table has one pair, 3 with "v".
    seeds.add("every-type", test::BuildRecordBuilder()
                                .u32(1)
                                .u32(1)
                                .u32(2)
                                .countedText("tbl")
                                .u32(4)
                                .u8(0)
                                .f32(1.5f)
                                .u8(1)
                                .u32(0xFFFFFFFF)
                                .u8(2)
                                .u32(9)
                                .u8(3)
                                .u32(1)
                                .u8(4)
                                .countedText("key")
                                .u8(5)
                                .u32(1)
                                .u8(1)
                                .u32(3)
                                .u8(4)
                                .countedText("v")
                                .u8(1)
                                .u32(2)
                                .u8(5)
                                .u32(0)
                                .bytes());
}
