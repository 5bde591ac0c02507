/*
 * Writes current records with the library's writers, then turns one of them into an older form by
 * editing its bytes.
 */
#include "formats/objects/object_map.h"
#include "formats/objects/object_type_table.h"
#include "seed_sink.h"

// An object map with subscriptions, an old one without, object groups and a type table.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    objm::MapRecord map;
    map.objects = {{1, 10}, {2, 11}, {1, 12}};
    map.waits = {0x0001FFFF, 3};
    map.waitWord = 5;
    map.values = {7};
    map.text = "lot";
    map.subscriptions = {{0x44, {{1, "a"}, {2, ""}}}};
    seeds.add("map-216", objm::writeMapRecord(map));
    // Must come after the first write, which needs the subscriptions, and before the second, whose
    // end is cut.
    map.subscriptions.clear();
    std::vector<std::uint8_t> old = objm::writeMapRecord(map);
    // The writer puts version 216 in every map, so 190 is patched in afterwards; both fit in one
    // byte.
    old[68] = 190;
    // With the subscriptions already cleared, dropping four bytes is enough to remove their list.
    old.resize(old.size() - 4);
    seeds.add("map-190", old);
    seeds.add("groups-2", objm::writeGroupsRecord({{}, {{9, {1, -2}}, {3, {}}}}));
    objt::ObjectTypeTable table;
    table.header1 = 2;
    table.entries = {{0xAAAA0001, {}, 4, objt::kPersonKind, "person", 0, 1},
                     {0, {}, 5, 1, "table", objt::kXmtoFlag, 0}};
    seeds.add("types", objt::write(table));
}
