#include "formats/nhood/sdsc.h"
#include "seed_sink.h"

// The newest layout, and an older one whose person data is shorter.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    sdsc::Record record;
    record.personData[0] = 1;
    record.neighborId = 3;
    record.zoraId = 0x1234;
    record.list = {1, 2};
    std::vector<std::uint8_t> newest = sdsc::writeRecord(record);
    seeds.add("record-113", newest);
    // Version 30 with person-data version 3: 80 values.
    std::vector<std::uint8_t> old{30, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0};
    old.resize(old.size() + 2 * 80 + 6, 0);
    seeds.add("version-30", old);
}
