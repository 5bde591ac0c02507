#include "formats/nhood/ngbh.h"
#include "seed_sink.h"

// A version-203 neighborhood record with every kind of inventory list, and a game-wide inventory.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    ngbh::Inventory inventory;
    inventory.countedTokens = {{1, 2, 3, 4, 5, {6, 7}}, {8, 0, 0, 0, 0, {}}};
    inventory.singularTokens = {{9, -1, 0, 0, 0, {1}}};
    ngbh::Record record;
    record.header = {1, 2, 3};
    record.text = "hood";
    record.inventory = inventory;
    record.firstKeyed = {{1, inventory}, {1, {}}};
    record.thirdKeyed = {{-32768, inventory}};
    record.endByte = 1;
    record.endValue = 2;
    seeds.add("record-203", ngbh::writeRecord(record));
    seeds.add("game-wide", ngbh::writeGameWideRecord(inventory));
}
