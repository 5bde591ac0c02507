/*
 * Builds valid inputs by filling the record structs and passing them through the library's own
 * writers, so they follow the current layout. The old lot description and the camera are put
 * together byte by byte instead.
 */
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/nhood_objects.h"
#include "formats/nhood/nhood_terrain.h"
#include "seed_sink.h"
#include "support/build_record_builder.h"

#include <vector>

// The current form of each neighborhood record, an old lot description, and a saved camera.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    nhood::LotDescriptionRecord lot;
    lot.info.width = 3;
    lot.info.depth = 4;
    lot.info.name = "Corner";
    lot.info.infoList = {1, 2};
    lot.extraText = "x";
    lot.tenants = {{1, 2, 3, 4}};
    lot.roomLights = {{1, 50}, {3, 20}};
    seeds.add("lot-description-18", nhood::writeLotDescriptionRecord(lot));
    seeds.add("lot-info", nhood::writeLotInfo(lot.info));
    test::BuildRecordBuilder old;
    // The first value, 7, is the version in the seed's name.
    old.u16(7).u16(3).u32(2).u32(2).u8(0).u8(1).u8(0).u32(0).countedText("old").u32(1).u32(2).f32(0).u32(0).u32(5);
    seeds.add("lot-description-7", old.bytes());

    // Each pair of dimensions fits the list after it: 2 by 2 takes four values, 3 by 1 takes
    // three.
    seeds.add("terrain", nhood::writeTerrainRecord({1, 2, 3, "Temperate", 2, 2, {1, 2, 3, 4}, 3, 1, {5, 6, 7}}));

    nhood::ObjectsRecord objects;
    objects.plants.resize(1);
    objects.roads.resize(2);
    objects.roads[0].parts.resize(1);
    objects.bridges.resize(1);
    objects.decorations.resize(1);
    seeds.add("objects", nhood::writeObjectsRecord(objects));

    std::vector<std::uint8_t> camera(115, 0);
    // Bytes 72 to 75 become the little-endian float 0x42000000, which is 32.
    camera[75] = 0x42; // a distance of 32
    seeds.add("saved-camera", camera);
}
