/*
 * Combines a container and a routing entry into full-form tables at five versions, then adds a
 * moved magic, a table of raw rows and a table from an empty spec.
 */
#include "seed_sink.h"
#include "support/object_code_builder.h"

#include <string>

// Full-form tables at each scaling step, one with the magic 8 bytes later, and short-form tables.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    test::SlotEntrySpec container{.x = 16.0f, .height = 2.5f, .range1 = 1.5f, .stored18 = 2.0f, .bone = 3};
    test::SlotEntrySpec routing{.type = 3, .x = -8.0f, .y = 4.0f, .routeFlags = 0x0F, .range2 = 0.5f};
    // The version goes into the name in decimal, so 0x41 gives full-65.slot.
    for (std::uint32_t version : {0x41u, 0x42u, 0x43u, 0x46u, 0x47u})
        seeds.add("full-" + std::to_string(version) + ".slot",
                  test::slotResource({.version = version, .entries = {container, routing}}).bytes);
    seeds.add("late-magic.slot", test::slotResource({.magicAt = 72, .entries = {container}}).bytes);
    seeds.add("short.slot", test::slotResource({.version = 0x40, .rawEntries = {{0, 0, 1, 2}, {3, 0, 4, 5}}}).bytes);
    seeds.add("empty.slot", test::slotResource({}).bytes);
}
