#include "seed_sink.h"
#include "support/archive_builder.h"

#include <cstdint>
#include <vector>

// Archives of the fixture's types: a plain object, a person, a two-part object whose parts hold each other and a
// plain object, and one whose first type is missing.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using wrn::test::archiveBytes;
    using wrn::test::archivedObject;
    using wrn::test::archivedPart;
    seeds.add("plain.archive", archiveBytes({archivedObject(0x600, {archivedPart(10, {11, 0})})}));
    seeds.add("person.archive", archiveBytes({archivedObject(0x800, {archivedPart(10)})}));
    wrn::xobj::SavedObject lead = archivedPart(40, {41, 50});
    lead.data[1] = 6;
    lead.data[90] = 41;
    wrn::xobj::SavedObject part = archivedPart(41, {40});
    part.data[1] = 7;
    seeds.add("two_parts_and_plate.archive",
              archiveBytes({archivedObject(0x500, {lead, part}), archivedObject(0x600, {archivedPart(50)})}));
    seeds.add("missing_first.archive",
              archiveBytes({archivedObject(0x999, {archivedPart(10)}), archivedObject(0x600, {archivedPart(11)})}));
}
