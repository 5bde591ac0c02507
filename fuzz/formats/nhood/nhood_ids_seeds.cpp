#include "formats/nhood/srel.h"
#include "seed_sink.h"
#include "support/byte_builder.h"

// A relationship, a remap of version 2, a version-10 neighborhood id record and a version-3 weather record.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("relationship", srel::writeRecord({{1, 2, 3}}));
    test::ByteBuilder remap;
    remap.u32(2);
    for (int list = 0; list < 6; ++list)
        remap.u32(list == 5 ? 2 : 0);
    remap.u32(7).u32(1).u32(8).u32(2).u32(0);
    seeds.add("remap", remap.bytes);
    test::ByteBuilder id;
    id.u32(10).text32("Pleasant").u32(1).u32(3).text32("Downtown").u32(6).u32(7).u32(8).u32(9).u32(0x00030201);
    seeds.add("neighborhood-id", id.bytes);
    test::ByteBuilder weather;
    weather.u32(3).text32("sunny");
    for (int value = 0; value < 11; ++value)
        weather.u32(static_cast<std::uint32_t>(value));
    seeds.add("weather", weather.bytes);
}
