/*
 * Writes two neighborhood packages: one of people, family and neighborhood-wide records, and one
 * of lots. Most payloads come from the format modules' own writers, while the others are put
 * together field by field with ByteBuilder. The numbers are shared between records, so neighbor 3
 * is described, belongs to the family and appears in the family ties.
 */
#include "formats/code/propset.h"
#include "formats/lot/lot_counters.h"
#include "formats/nhood/data_tables.h"
#include "formats/nhood/fami.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/ngbh.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/nhoodid.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/srel.h"
#include "formats/nhood/swaf.h"
#include "formats/nhood/weather.h"
#include "seed_sink.h"
#include "support/byte_builder.h"
#include "support/lot_package_builder.h"

// Neighborhood packages holding every record kind the reader takes, lots of the current and an older layout.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::ByteBuilder;
    sdsc::Record zora;
    zora.neighborId = 3;
    zora.zoraId = 0x1234;
    zora.list = {7, 8};
    fami::Family family;
    family.members = {3};
    famt::FamilyTies ties;
    ties.zora = {{3, 0, {{1, 4}}}};
    propset::Property hair;
    hair.type = propset::AnyString;
    hair.key = "hair";
    hair.text = "brown";
    ngbh::Record record;
    record.text = "hood";
    // Twelve words, 48 bytes in all: a leading 2, then the values 0 to 10. Because each value is
    // different, a field read from the wrong place shows up as a wrong number.
    ByteBuilder weather;
    weather.u32(2);
    for (std::uint32_t value = 0; value < 11; ++value)
        weather.u32(value);
    test::LotPackageBuilder zoraRecords;
    // Neighbor 3 comes from the writer, and record 4 is a hand-made one of 14 bytes (4 + 4 + 2 +
    // 4). The srel instance 0x00030004 has 3 in its upper half and 4 in its lower half, the
    // instances of these two records, so renumbering either one means changing it too.
    zoraRecords.raw(sdsc::kResourceType, 3, sdsc::writeRecord(zora))
        .raw(sdsc::kResourceType, 4, ByteBuilder{}.u32(40).u32(0).u16(4).u32(9).bytes)
        .raw(fami::kResourceType, 1, fami::write(family))
        .raw(famt::kResourceType, 1, famt::write(ties))
        .raw(srel::kResourceType, 0x00030004, srel::writeRecord({{1, 2}}))
        .compressed()
        .raw(swaf::kResourceType, 3, swaf::writeRecord({}))
        .raw(0xEBFEE33F, 3, propset::writeBinary({hair}))
        .raw(ngbh::kResourceType, 1, ngbh::writeRecord(record))
        .raw(datatables::kResourceType, 3, ByteBuilder{}.u32(7).u32(1).u32(3).text32("t").u32(0).bytes)
        .raw(lotrecords::kNeighborCounterType, 1, lotrecords::writeShortRecord(42))
        .raw(weather::kResourceType, 1, weather.bytes);
    seeds.add("zora.package", zoraRecords.build());

    // The tenants, room lights and apartment base are filled in so that these parts of the record
    // aren't left at their defaults. The base is 2, which is also the instance of the older lot
    // added below.
    nhood::LotDescriptionRecord lot;
    lot.info.width = 3;
    lot.info.depth = 4;
    lot.info.lotType = 8;
    lot.info.infoWord = 0x80;
    lot.apartmentBase = 2;
    lot.tenants = {{20, 30, 4, 5}};
    lot.roomLights = {{2, 40}};
    // The call order and widths are the layout: one call of the wrong width moves every field
    // after it. The text is followed by one more byte, so the record doesn't end with the string.
    std::vector<std::uint8_t> older = ByteBuilder{}
                                          .u16(13)
                                          .u16(5)
                                          .u32(6)
                                          .u32(7)
                                          .u8(1)
                                          .u8(0)
                                          .u8(2)
                                          .u32(0x80)
                                          .u32(0)
                                          .u32(8)
                                          .u32(9)
                                          .u32(0)
                                          .u32(77)
                                          .u8(1)
                                          .text32("old")
                                          .u8(0)
                                          .bytes;
    // Both layouts share one resource type and differ by instance, 1 and 2, so a single read of
    // the package meets both.
    test::LotPackageBuilder lots;
    lots.raw(nhood::kLotDescriptionType, 1, nhood::writeLotDescriptionRecord(lot))
        .raw(nhood::kLotDescriptionType, 2, older)
        .raw(nhoodid::kResourceType, 1, ByteBuilder{}.u32(3).text32("Oak").u32(0x55).bytes);
    seeds.add("lots.package", lots.build());
}
